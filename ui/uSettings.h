#pragma once
#include "core/uConfig.h"

#include <QDialog>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QScrollArea;

// The settings dialog: connection, tool folder, backup folder, ZIP choice, the proof
// after each backup, the
// settings password, and who hears of the headless backups (mail, heartbeat URL), with a
// test mail. It never writes the settings file: after "Kaydet" (exec()
// gives Accepted) Ayar() holds the edited record and the opener saves it.
class TfrmSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget* owner = nullptr);

    void SetAyar(const TKelmorAyar& ayar) { FAyar = ayar; }
    TKelmorAyar Ayar() const { return FAyar; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormShow();
    void btnTestClick();
    void btnBinSecClick();
    void btnKlasorSecClick();
    void btnKaydetClick();
    void btnIptalClick();
    void btnDenemeEpostaClick();
    // The groups, each into `gruplar` in turn.
    void BaglantiGrubu(QWidget* ust, QBoxLayout* gruplar);
    void YedekGrubu(QWidget* ust, QBoxLayout* gruplar);
    void GuvenlikGrubu(QWidget* ust, QBoxLayout* gruplar);
    void BildirimGrubu(QWidget* ust, QBoxLayout* duzen);
    void BoyutuAyarla(QWidget* owner, QWidget* pnlBaslik, QScrollArea* scrIcerik, QWidget* pnlIcerik, QWidget* pnlAlt);
    QWidget* AltDugmeler();
    TKelmorAyar AyarlariFormdanAl() const;
    void KlasorSec(QLineEdit* edit, const QString& baslik, bool yeniKlasor);
    void BinAdaylariniGoster();

    TKelmorAyar FAyar;
    QLineEdit* edtHost = nullptr;
    QLineEdit* edtPort = nullptr;
    QLineEdit* edtKullanici = nullptr;
    QLineEdit* edtSifre = nullptr;
    QLineEdit* edtBin = nullptr;
    QComboBox* cbBinAdaylari = nullptr; // tool folders found on the machine
    QLineEdit* edtKlasor = nullptr;
    QCheckBox* chkZip = nullptr;
    QComboBox* cbDogrulama = nullptr;
    QLineEdit* edtAyarSifre = nullptr;
    QLineEdit* edtSmtpSunucu = nullptr;
    QLineEdit* edtSmtpPort = nullptr;
    QComboBox* cbSmtpGuvenlik = nullptr;
    QLineEdit* edtSmtpKullanici = nullptr;
    QLineEdit* edtSmtpSifre = nullptr;
    QLineEdit* edtKimden = nullptr;
    QLineEdit* edtKime = nullptr;
    QComboBox* cbGonder = nullptr;
    QLineEdit* edtNabizAdresi = nullptr;
};

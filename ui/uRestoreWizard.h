#pragma once
#include "restore/uRestoreLogic.h"
#include "ui/SihirbazPenceresi.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The restore wizard: mode, source file (and tables), target database, then the
// run with its live log. It never saves its copy of the settings (SetAyar).
class TfrmRestoreWizard : public TSihirbazPenceresi {
    Q_OBJECT
public:
    explicit TfrmRestoreWizard(QWidget* owner = nullptr);

private:
    QWidget* Adim1Kur();
    QWidget* Adim2Kur();
    QWidget* Adim3Kur();

    void FormShow() override;
    void btnIleriClick() override;
    void btnDosyaSecClick();
    // The chosen file's proof: its summary and the verdict in a message box.
    void btnDogrulaClick();

    void DosyadanTablolariYukle();
    void DosyaOkundu(const QStringList& tablolar, const QString& kacanHata);
    void OkurkenKilitle(bool kilitli);
    TRestoreMod SeciliMod() const;
    void HedefleriDoldur();
    void OzetiHazirla();
    void RestoreYap();
    void RestoreBitti(const TRestoreSonuc& sonuc, const QString& kacanHata);

    Sihirbaz::ModSecimi FMod;
    QLineEdit* edtDosya = nullptr;
    QPushButton* btnDosyaSec = nullptr;
    QPushButton* btnDogrula = nullptr;
    QComboBox* cbHedef = nullptr;
    QCheckBox* chkOlustur = nullptr;
    QPlainTextEdit* memOzet = nullptr;
};

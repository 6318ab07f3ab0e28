#pragma once
#include "core/uConfig.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QTimeEdit;

// The "Zamanlama" dialog: the nightly backup's schedule as the system's scheduler keeps it
// (the same code as "KelmorBackup /zamanla"), its next run, how the last headless backup
// went (from the logs), and setting or removing it: a time and the databases, listed from
// the server as the backup wizard lists them. Like the settings, the opener asks for the
// settings password first.
class TfrmZamanlama : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZamanlama(QWidget* owner = nullptr);

    void SetAyar(const TKelmorAyar& ayar) { FAyar = ayar; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    void DurumuGoster();
    void btnKurClick();
    void btnKaldirClick();

    TKelmorAyar FAyar;
    QLabel* lblZamanlama = nullptr;
    QLabel* lblSonraki = nullptr;
    QLabel* lblSonCalisma = nullptr;
    QLabel* lblListeHatasi = nullptr;
    QTimeEdit* edtSaat = nullptr;
    QListWidget* lstVeritabanlari = nullptr;
};

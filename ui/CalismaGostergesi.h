#pragma once
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// What the result page shows while a run goes on, refreshed twice a second: the
// elapsed time; for a backup the size the new backup file has reached so far and how
// much of it is packed; for a restore the check of the backup and then how much of
// the script the client has read, with a percentage and an estimate of the time left.
class TCalismaGostergesi : public QWidget {
    Q_OBJECT
public:
    explicit TCalismaGostergesi(QWidget* ust = nullptr);

    // Starts the clock and shows itself. With a folder, the newest .sql or .zip
    // written there since the start is watched and its size shown.
    void Baslat(const QString& izlenenKlasor = QString());
    void Durdur();

    // What the run reports (TIlerleme: the step, bytes done, bytes in all or 0).
    void IlerlemeGoster(int adim, qint64 yapilan, qint64 toplam);

    QString DurumMetni() const;

private:
    void Guncelle();

    QProgressBar* m_bar;
    QLabel* m_durum;
    QTimer* m_zamanlayici;
    QElapsedTimer m_sure;
    QDateTime m_baslangic;
    QString m_klasor;

    // The last report, and where its step began (for the rate and the time left).
    int m_adim = -1;
    qint64 m_yapilan = 0;
    qint64 m_toplam = 0;
    qint64 m_adimBasiMs = 0;
    qint64 m_adimBasiYapilan = 0;
};

#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// The user's one nightly schedule of the program, kept by the system's own scheduler so
// that it runs without the program: a Task Scheduler task named "KelmorBackup" on Windows
// (a start missed while the machine was off runs when it is back); elsewhere a systemd
// user timer (kelmor-yedek.service and .timer, Persistent=true) when the user's service
// manager answers, otherwise one line in the user's crontab, every other line of which is
// kept as it was. The scheduled command is the program's full path with "/yedek" and the
// database names, so it reads the settings the window uses from whatever folder it starts
// in. Tests put stand-ins for crontab, systemctl and loginctl first on PATH.

struct TZamanlama {
    int Saat = -1; // -1: no schedule
    int Dakika = 0;
    QStringList Veritabanlari;
    QString Yontem; // what keeps it: "systemd", "crontab", "Task Scheduler"

    bool Var() const { return Saat >= 0; }
};

struct TZamanlamaSonucu {
    bool Basarili = false;
    QString Hata;
    QStringList Notlar; // what the user should know (a user timer that runs only while logged in)
    TZamanlama Zamanlama;
};

// Sets the schedule, replacing any earlier one of the program (wherever it was kept).
TZamanlamaSonucu ZamanlamaKur(const QString& program, int saat, int dakika, const QStringList& veritabanlari);
// Removes the schedule; no schedule is no error.
TZamanlamaSonucu ZamanlamaKaldir();
// The schedule as the scheduler keeps it (Zamanlama.Var() false when there is none).
TZamanlamaSonucu ZamanlamaOku();

// The next start of a daily schedule after `simdi` (local time).
QDateTime SonrakiCalisma(const TZamanlama& z, const QDateTime& simdi);

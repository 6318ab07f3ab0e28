#pragma once
// What the scheduler's two ways (Zamanlayici.cpp: systemd and cron; ZamanlayiciWindows.cpp:
// Task Scheduler) share: running the scheduler's own tools, the time text, taking a command
// line apart, replacing a small file.
#include <QByteArray>
#include <QString>
#include <QStringList>

// One run of a scheduler's command-line tool, bounded in time: a tool that hangs must not
// hang the window or the command.
struct TZamanlayiciCiktisi {
    bool Basladi = false;
    int Kod = -1; // -1: ended by a signal or by the time limit
    QByteArray Cikti;
    QByteArray Hata;
};
TZamanlayiciCiktisi ZamanlayiciAraci(const QString& program, const QStringList& argumanlar,
                                     const QByteArray& giris = {});
// "<ne> basarisiz (cikis kodu: N): <its first error line>", or "<ne>: calistirilamadi".
QString ZamanlayiciHatasi(const QString& ne, const TZamanlayiciCiktisi& c);
// "HH:MM".
QString SaatMetni(int saat, int dakika);
// Writes the file anew in one step (written aside, then renamed).
bool DosyayiYenile(const QString& yol, const QByteArray& icerik, QString& hata);

// The words of a command line as one of the quoting rules takes it apart: what the
// rule lets through goes in with Ekle, an unquoted blank ends a word, and a pair of quotes
// alone still makes a (empty) word.
class TKelimeler {
public:
    void Ekle(const QString& s)
    {
        m_kelime += s;
        m_var = true;
    }
    void Tirnak() { m_var = true; }
    void Bosluk()
    {
        if (m_var)
            m_liste << m_kelime;
        m_kelime.clear();
        m_var = false;
    }
    QStringList Bitir()
    {
        Bosluk();
        return m_liste;
    }

private:
    QStringList m_liste;
    QString m_kelime;
    bool m_var = false;
};

/*
 * Installs, removes and reads back the program's nightly backup schedule on Unix-like systems. It
 * uses a systemd user timer when `systemctl --user` answers and the user's crontab otherwise.
 * ZamanlamaKur first clears the other keeper's copy, then either writes two unit files and enables
 * the timer, or appends a marker line and a command line to the crontab. Reading reverses this:
 * the unit files, or the line after the marker, are parsed back into a TZamanlama. Each keeper's
 * quoting (SystemdTirnakla/SystemdParcala, KabukTirnakla/KabukParcala) is undone exactly as it was
 * applied. SonrakiCalisma is outside the Unix block and serves every platform.
 */
#include "platform/Zamanlayici.h"

#include "platform/GuvenliDosya.h"
#include "platform/Yollar.h"
#include "platform/ZamanlayiciAraclari.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifndef _WIN32
#include <unistd.h>
#endif

// Puts the schedule's time on simdi's date and moves one day ahead when that moment is not
// strictly after simdi. With 02:30 and simdi 01:00, the result is today at 02:30; with simdi
// exactly 02:30, it is tomorrow at 02:30.
QDateTime SonrakiCalisma(const TZamanlama& z, const QDateTime& simdi)
{
    // Saat -1 means no schedule and gives a null QDateTime.
    if (!z.Var())
        return QDateTime();
    QDateTime t(simdi.date(), QTime(z.Saat, z.Dakika));
    if (t <= simdi)
        t = QDateTime(simdi.date().addDays(1), QTime(z.Saat, z.Dakika));
    return t;
}

#ifndef _WIN32
// ---- Linux and other Unix systems: a systemd user timer, or the user's crontab ----
namespace {

// Base name of both unit files (.service and .timer) and the name passed to systemctl enable and
// disable.
const QString kBirim = QStringLiteral("kelmor-yedek");
// The line before ours in a crontab: how the program finds its own line again.
const QString kCronIsareti = QStringLiteral("# KelmorBackup: gece yedegi (KelmorBackup /zamanla)");

// $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user when the variable is unset or empty:
// the folder the user's systemd manager loads unit files from.
QString BirimKlasoru()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return (xdg.isEmpty() ? EvKlasoru() + QStringLiteral("/.config") : xdg) + QStringLiteral("/systemd/user");
}
QString ServisDosyasi() { return BirimKlasoru() + QLatin1Char('/') + kBirim + QStringLiteral(".service"); }
QString ZamanlayiciDosyasi() { return BirimKlasoru() + QLatin1Char('/') + kBirim + QStringLiteral(".timer"); }

// The settings folders a schedule must see as the window does: a run from cron or the
// service manager starts without the session's XDG variables.
QStringList OrtamDegiskenleri()
{
    QStringList s;
    // Only variables that are set and non-empty are passed, each as NAME=value with the raw value;
    // each caller applies its own keeper's quoting.
    for (const char* ad : {"XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
        const QString deger = qEnvironmentVariable(ad);
        if (!deger.isEmpty())
            s << QString::fromLatin1(ad) + QLatin1Char('=') + deger;
    }
    return s;
}

TZamanlayiciCiktisi Systemctl(const QStringList& argumanlar)
{
    // Every call goes to the per-user manager, never the system one.
    return ZamanlayiciAraci(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + argumanlar);
}

// Exit code 0 from show-environment is taken as proof that a user manager answers; a systemctl
// that cannot start leaves Kod at -1 and so gives false.
bool SystemdVar() { return Systemctl({QStringLiteral("show-environment")}).Kod == 0; }

// ---- systemd's quoting: every word in double quotes; % and $ would be expanded ----
QString SystemdTirnakla(const QString& s)
{
    // A backslash or double quote gets a leading backslash, a newline becomes \n, and % and $ are
    // doubled so systemd expands neither specifiers nor variables. For example, a"b%c becomes
    // "a\"b%%c". SystemdParcala reverses exactly this.
    QString t;
    for (const QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            t += QLatin1Char('\\');
        if (c == QLatin1Char('\n')) {
            t += QStringLiteral("\\n");
            continue;
        }
        t += c;
        if (c == QLatin1Char('%') || c == QLatin1Char('$'))
            t += c;
    }
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QStringList SystemdParcala(const QString& satir)
{
    // Reverses SystemdTirnakla. Inside quotes a backslash takes the next character literally (\n
    // as a newline), a doubled % or $ becomes one, and unquoted blanks end words. "a\"b%%c" /yedek
    // comes back as a"b%c and /yedek.
    TKelimeler k;
    bool tirnakta = false;
    for (qsizetype i = 0; i < satir.size(); ++i) {
        const QChar c = satir.at(i);
        // At the end of the line sonraki is a null QChar, so the checks below cannot read past the
        // string.
        const QChar sonraki = i + 1 < satir.size() ? satir.at(i + 1) : QChar();
        if (c == QLatin1Char('"')) {
            tirnakta = !tirnakta;
            k.Tirnak();
        } else if (c == QLatin1Char('\\') && tirnakta) {
            k.Ekle(sonraki == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : sonraki);
            ++i;
        } else if ((c == QLatin1Char('%') || c == QLatin1Char('$')) && sonraki == c) {
            k.Ekle(c);
            ++i;
        } else if (c.isSpace() && !tirnakta) {
            k.Bosluk();
        } else {
            k.Ekle(c);
        }
    }
    return k.Bitir();
}

// ---- the shell's quoting for cron: every word in single quotes; cron turns % into a newline ----
QString KabukTirnakla(const QString& s)
{
    // Single quotes stop all shell expansion. An embedded ' becomes '\'' (close, escaped quote,
    // reopen), and % gets a backslash because cron would otherwise turn it into a newline. For
    // example, it's 5% becomes 'it'\''s 5\%'.
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Splits a line the way sh treats KabukTirnakla's output: a single quote toggles literal mode, a
// backslash outside quotes takes the next character, and unquoted blanks end words. 'it'\''s'
// comes back as it's.
QStringList KabukParcala(QString satir)
{
    satir.replace(QStringLiteral("\\%"), QStringLiteral("%")); // as cron hands it to the shell
    TKelimeler k;
    bool tek = false;
    for (qsizetype i = 0; i < satir.size(); ++i) {
        const QChar c = satir.at(i);
        if (c == QLatin1Char('\'')) {
            tek = !tek;
            k.Tirnak();
        } else if (c == QLatin1Char('\\') && !tek && i + 1 < satir.size()) {
            k.Ekle(satir.at(++i));
        } else if (c.isSpace() && !tek) {
            k.Bosluk();
        } else {
            k.Ekle(c);
        }
    }
    return k.Bitir();
}

// The words of a scheduled command back into a schedule: [NAME=value ...] program /yedek db...
bool KomuttanOku(QStringList kelimeler, TZamanlama& z)
{
    // Drops leading NAME=value words, the environment prefix written by CronSatiri or by a
    // shell-style command. A word starting with / is kept even if it contains =, because that is
    // the program path.
    while (!kelimeler.isEmpty() && kelimeler.first().contains(QLatin1Char('=')) &&
           !kelimeler.first().startsWith(QLatin1Char('/')))
        kelimeler.removeFirst();
    // Requires the program, /yedek and at least one database name, so a command naming no database
    // is not read back as a schedule. Only Veritabanlari is filled here; the time comes from the
    // caller.
    if (kelimeler.size() < 3 || kelimeler.at(1).compare(QStringLiteral("/yedek"), Qt::CaseInsensitive) != 0)
        return false;
    z.Veritabanlari = kelimeler.mid(2);
    return true;
}

// ---- the crontab ----
// How reading the user's crontab went: a machine without cron (no crontab program) has
// nothing of ours in one, which is not the same as a crontab that refuses to be read.
enum class CrontabOkuma { Okundu, ProgramYok, Hata };

CrontabOkuma CrontabOkumasi(QString& icerik, QString& hata)
{
    // Exit 0 gives the crontab text. Exit 1 with "no crontab" on stderr counts as read, with empty
    // content. Any other outcome sets hata, and Basladi separates a crontab that refused (Hata)
    // from one that could not be started at all (ProgramYok).
    const TZamanlayiciCiktisi c = ZamanlayiciAraci(QStringLiteral("crontab"), {QStringLiteral("-l")});
    icerik.clear();
    if (c.Kod == 0)
        icerik = QString::fromLocal8Bit(c.Cikti);
    // "no crontab for <user>": an empty one.
    if (c.Kod == 0 || (c.Kod == 1 && c.Hata.contains("no crontab")))
        return CrontabOkuma::Okundu;
    hata = ZamanlayiciHatasi(QStringLiteral("crontab -l"), c);
    return c.Basladi ? CrontabOkuma::Hata : CrontabOkuma::ProgramYok;
}

bool CrontabOku(QString& icerik, QString& hata) { return CrontabOkumasi(icerik, hata) == CrontabOkuma::Okundu; }

bool CrontabYaz(const QString& icerik, QString& hata)
{
    // `crontab -` replaces the whole crontab with standard input, so callers must pass every line
    // they want to keep.
    const TZamanlayiciCiktisi c =
        ZamanlayiciAraci(QStringLiteral("crontab"), {QStringLiteral("-")}, icerik.toLocal8Bit());
    if (c.Kod == 0)
        return true;
    hata = ZamanlayiciHatasi(QStringLiteral("crontab"), c);
    return false;
}

// The user's crontab without the program's line (and its marker); every other line as it was.
QString CrontabTemizle(const QString& icerik, QString* bizimki = nullptr)
{
    // Each marker line goes together with the line after it, and --i re-examines the slot that
    // moved up, so repeated pairs are all removed. bizimki receives the line after the last marker
    // found. A marker on the final line removes only itself. For example, lines A, marker, cmd, B
    // become A, B.
    QStringList satirlar = icerik.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < satirlar.size(); ++i) {
        if (satirlar.at(i) != kCronIsareti)
            continue;
        if (bizimki && i + 1 < satirlar.size())
            *bizimki = satirlar.at(i + 1);
        satirlar.remove(i, qMin<qsizetype>(2, satirlar.size() - i));
        --i;
    }
    return satirlar.join(QLatin1Char('\n'));
}

// Fields are minute, hour, then * * * for every day, followed by single-space-separated words. For
// example, 2:05 with database x gives 5 2 * * * 'prog' /yedek 'x', with any NAME='value' words
// before the program. Only the value after = is quoted.
QString CronSatiri(const QString& program, int saat, int dakika, const QStringList& veritabanlari)
{
    QStringList kelimeler;
    for (const QString& d : OrtamDegiskenleri()) {
        const qsizetype esit = d.indexOf(QLatin1Char('='));
        kelimeler << d.left(esit + 1) + KabukTirnakla(d.mid(esit + 1));
    }
    kelimeler << KabukTirnakla(program) << QStringLiteral("/yedek");
    for (const QString& v : veritabanlari)
        kelimeler << KabukTirnakla(v);
    return QStringLiteral("%1 %2 * * * ").arg(dakika).arg(saat) + kelimeler.join(QLatin1Char(' '));
}

// Reads the line after the marker: field 0 is the minute, field 1 the hour, and everything after
// the fifth single space is the command, split as the shell would. This relies on CronSatiri's
// single-space layout. Fewer than six fields, non-numeric times or an unrecognised command give
// false.
bool CrontabtanOku(TZamanlama& z)
{
    QString icerik, hata, satir;
    if (!CrontabOku(icerik, hata))
        return false;
    CrontabTemizle(icerik, &satir);
    const QStringList alanlar = satir.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (alanlar.size() < 6)
        return false;
    bool s = false, d = false;
    z.Dakika = alanlar.at(0).toInt(&d);
    const int saat = alanlar.at(1).toInt(&s);
    if (!s || !d || !KomuttanOku(KabukParcala(satir.section(QLatin1Char(' '), 5)), z))
        return false;
    z.Saat = saat;
    z.Yontem = QStringLiteral("crontab");
    return true;
}

// Our line out of the crontab. Without cron there is none to remove; a crontab that cannot
// be read counts as done only when `okunamayaniGec` (it then cannot hold a schedule that runs).
bool CrontabtanKaldir(QString& hata, bool okunamayaniGec)
{
    QString icerik;
    // Without a crontab program there is nothing to remove, which is success. An unreadable
    // crontab succeeds only when okunamayaniGec is set.
    const CrontabOkuma o = CrontabOkumasi(icerik, hata);
    if (o != CrontabOkuma::Okundu)
        return o == CrontabOkuma::ProgramYok || okunamayaniGec;
    const QString temiz = CrontabTemizle(icerik);
    // Writes back only when the cleaned text differs, so a crontab without our line is never
    // rewritten.
    return temiz == icerik || CrontabYaz(temiz, hata);
}

// ---- the systemd user timer ----
QByteArray ServisMetni(const QString& program, const QStringList& veritabanlari)
{
    // Builds a oneshot service whose ExecStart is the quoted program, /yedek and the quoted
    // database names. Each XDG variable becomes an Environment= line quoted as one NAME=value
    // word.
    QStringList komut{SystemdTirnakla(program), QStringLiteral("/yedek")};
    for (const QString& v : veritabanlari)
        komut << SystemdTirnakla(v);
    QString t = QStringLiteral("[Unit]\nDescription=KelmorBackup: nightly backup (set by KelmorBackup /zamanla)\n\n"
                               "[Service]\nType=oneshot\n");
    for (const QString& d : OrtamDegiskenleri())
        t += QStringLiteral("Environment=") + SystemdTirnakla(d) + QLatin1Char('\n');
    t += QStringLiteral("ExecStart=") + komut.join(QLatin1Char(' ')) + QLatin1Char('\n');
    return t.toUtf8();
}

// OnCalendar *-*-* HH:MM:00 fires every day, for example *-*-* 02:05:00 for 2:05. Persistent=true
// makes systemd start a run missed while the machine was off. The Install section is what lets
// `enable` hook the timer into timers.target.
QByteArray ZamanlayiciMetni(int saat, int dakika)
{
    return QStringLiteral("[Unit]\nDescription=KelmorBackup: nightly backup at %1\n\n"
                          "[Timer]\nOnCalendar=*-*-* %1:00\nPersistent=true\n\n"
                          "[Install]\nWantedBy=timers.target\n")
        .arg(SaatMetni(saat, dakika))
        .toUtf8();
}

// Returns the rest of the first line that begins with key=, or an empty string when the file
// cannot be opened or the key is absent. Nothing is trimmed, so only the exact layout this file
// writes is recognised.
QString DosyadakiDeger(const QString& yol, const QString& anahtar)
{
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    for (const QString& satir : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (satir.startsWith(anahtar + QLatin1Char('=')))
            return satir.mid(anahtar.size() + 1);
    return QString();
}

bool SystemddenOku(TZamanlama& z)
{
    // Accepts only *-*-* HH:MM, with an optional :00, as ZamanlayiciMetni writes it; any other
    // calendar expression is not read as the program's schedule.
    static const QRegularExpression saatDeseni(QStringLiteral("^\\*-\\*-\\* (\\d\\d):(\\d\\d)(:00)?$"));
    const QRegularExpressionMatch m =
        saatDeseni.match(DosyadakiDeger(ZamanlayiciDosyasi(), QStringLiteral("OnCalendar")));
    if (!m.hasMatch() || !KomuttanOku(SystemdParcala(DosyadakiDeger(ServisDosyasi(), QStringLiteral("ExecStart"))), z))
        return false;
    z.Saat = m.captured(1).toInt();
    z.Dakika = m.captured(2).toInt();
    z.Yontem = QStringLiteral("systemd");
    return true;
}

// The unit files go, and the manager forgets the timer when it answers.
bool SystemddenKaldir(QString& hata)
{
    // When neither unit file exists, no systemctl call is made at all.
    if (!QFileInfo::exists(ZamanlayiciDosyasi()) && !QFileInfo::exists(ServisDosyasi()))
        return true;
    // `disable --now` stops and unhooks the timer before its files go. Its result is not checked;
    // only a file that cannot be deleted is an error.
    if (SystemdVar())
        Systemctl({QStringLiteral("disable"), QStringLiteral("--now"), kBirim + QStringLiteral(".timer")});
    for (const QString& yol : {ZamanlayiciDosyasi(), ServisDosyasi()})
        if (QFileInfo::exists(yol) && !QFile::remove(yol)) {
            hata = yol + QStringLiteral(": silinemedi");
            return false;
        }
    if (SystemdVar())
        Systemctl({QStringLiteral("daemon-reload")});
    return true;
}

// Without lingering the user's manager, and so the timer, runs only while the user is logged in.
QString LingerNotu()
{
    // Asks loginctl for the user's Linger property. Only an explicit "no" produces the warning, so
    // a missing loginctl or any other answer gives an empty note.
    const QString uid = QString::number(getuid());
    const TZamanlayiciCiktisi c =
        ZamanlayiciAraci(QStringLiteral("loginctl"), {QStringLiteral("show-user"), uid,
                                                      QStringLiteral("--property=Linger"), QStringLiteral("--value")});
    if (c.Kod != 0 || QString::fromLatin1(c.Cikti).trimmed() != QLatin1String("no"))
        return QString();
    // When USER is unset, the numeric uid stands in for the name in the suggested command.
    const QString kullanici = qEnvironmentVariable("USER", uid);
    return QStringLiteral("UYARI: bu kullanici icin lingering kapali: zamanlayici yalnizca oturum acikken calisir. "
                          "Acmak icin: sudo loginctl enable-linger ") +
           kullanici;
}

bool SystemdKur(const QString& program, int saat, int dakika, const QStringList& vt, QString& hata)
{
    QString klasorHatasi;
    if (!OzelKlasorOlustur(BirimKlasoru(), klasorHatasi)) {
        hata = klasorHatasi;
        return false;
    }
    // Each unit file is replaced in one step, and the service is written before the timer that
    // starts it.
    if (!DosyayiYenile(ServisDosyasi(), ServisMetni(program, vt), hata) ||
        !DosyayiYenile(ZamanlayiciDosyasi(), ZamanlayiciMetni(saat, dakika), hata))
        return false;
    // The reload must come before enable so the manager picks up the new unit text. The first step
    // that fails stops the loop and reports its own command line.
    for (const QStringList& adim :
         {QStringList{QStringLiteral("daemon-reload")},
          QStringList{QStringLiteral("enable"), QStringLiteral("--now"), kBirim + QStringLiteral(".timer")}}) {
        const TZamanlayiciCiktisi c = Systemctl(adim);
        if (c.Kod != 0) {
            hata = ZamanlayiciHatasi(QStringLiteral("systemctl --user ") + adim.join(QLatin1Char(' ')), c);
            return false;
        }
    }
    return true;
}

bool CrontabKur(const QString& program, int saat, int dakika, const QStringList& vt, QString& hata)
{
    QString icerik;
    // A crontab that cannot be read is never written, so a failed read cannot wipe the user's
    // other lines.
    if (!CrontabOku(icerik, hata))
        return false;
    QString temiz = CrontabTemizle(icerik);
    // Adds a newline when the kept text lacks one, so the marker starts on its own line.
    if (!temiz.isEmpty() && !temiz.endsWith(QLatin1Char('\n')))
        temiz += QLatin1Char('\n');
    return CrontabYaz(
        temiz + kCronIsareti + QLatin1Char('\n') + CronSatiri(program, saat, dakika, vt) + QLatin1Char('\n'), hata);
}

} // namespace

TZamanlamaSonucu ZamanlamaKur(const QString& program, int saat, int dakika, const QStringList& veritabanlari)
{
    TZamanlamaSonucu s;
    const bool systemd = SystemdVar();
    // One schedule: the other keeper's copy goes first (a crontab the user may not read,
    // cron.deny, is no reason to refuse a timer; one that cannot be written back is).
    QString hata;
    const bool eskisiGitti = systemd ? CrontabtanKaldir(hata, true) : SystemddenKaldir(hata);
    if (!eskisiGitti || !(systemd ? SystemdKur(program, saat, dakika, veritabanlari, hata)
                                  : CrontabKur(program, saat, dakika, veritabanlari, hata))) {
        s.Hata = hata;
        return s;
    }
    s.Basarili = true;
    // On success the result records what was asked and which keeper now holds it; the linger
    // warning applies only to the systemd timer.
    s.Zamanlama = {saat, dakika, veritabanlari, systemd ? QStringLiteral("systemd") : QStringLiteral("crontab")};
    if (systemd) {
        const QString not_ = LingerNotu();
        if (!not_.isEmpty())
            s.Notlar << not_;
    }
    return s;
}

TZamanlamaSonucu ZamanlamaKaldir()
{
    TZamanlamaSonucu s;
    QString hata;
    // Both keepers are cleared, whichever one is active. A systemd failure returns before the
    // crontab is touched, and here an unreadable crontab counts as an error.
    if (!SystemddenKaldir(hata)) {
        s.Hata = hata;
        return s;
    }
    if (!CrontabtanKaldir(hata, false)) {
        s.Hata = hata;
        return s;
    }
    s.Basarili = true;
    return s;
}

TZamanlamaSonucu ZamanlamaOku()
{
    TZamanlamaSonucu s;
    TZamanlama z;
    // The systemd files are checked first and the crontab only when they hold no schedule. Finding
    // neither still counts as success, with Saat left at -1.
    if (SystemddenOku(z) || CrontabtanOku(z))
        s.Zamanlama = z;
    s.Basarili = true;
    return s;
}
#endif

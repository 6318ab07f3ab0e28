#include "platform/Zamanlayici.h"

#include "platform/GuvenliDosya.h"
#include "platform/Surec.h"
#include "platform/Yollar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef _WIN32
#include <QTemporaryDir>
#include <QXmlStreamReader>
#else
#include <unistd.h>
#endif

namespace {

// One run of a scheduler's command-line tool, bounded in time: a tool that hangs must not
// hang the window or the command.
struct AracCiktisi {
    bool Basladi = false;
    int Kod = -1; // -1: ended by a signal or by the time limit
    QByteArray Cikti;
    QByteArray Hata;
};

AracCiktisi AracCalistir(const QString& program, const QStringList& argumanlar, const QByteArray& giris = {})
{
    constexpr int kSureMs = 30000;
    AracCiktisi s;
    QProcess p;
    p.start(program, argumanlar);
    if (!p.waitForStarted(kSureMs))
        return s;
    s.Basladi = true;
    p.write(giris);
    p.closeWriteChannel();
    if (!p.waitForFinished(kSureMs)) {
        p.kill();
        p.waitForFinished();
    }
    if (p.exitStatus() == QProcess::NormalExit)
        s.Kod = p.exitCode();
    s.Cikti = p.readAllStandardOutput();
    s.Hata = p.readAllStandardError();
    return s;
}

QString AracHatasi(const QString& ne, const AracCiktisi& c)
{
    if (!c.Basladi)
        return ne + QStringLiteral(": calistirilamadi");
    const QString neden = QString::fromLocal8Bit(c.Hata).trimmed().section(QLatin1Char('\n'), 0, 0);
    return ne + QStringLiteral(" basarisiz (cikis kodu: ") + QString::number(c.Kod) + QLatin1Char(')') +
           (neden.isEmpty() ? QString() : QStringLiteral(": ") + neden);
}

QString SaatMetni(int saat, int dakika)
{
    return QStringLiteral("%1:%2").arg(saat, 2, 10, QLatin1Char('0')).arg(dakika, 2, 10, QLatin1Char('0'));
}

// The words of a command line as one of the quoting rules below takes it apart: what the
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

bool DosyaYaz(const QString& yol, const QByteArray& icerik, QString& hata)
{
    QSaveFile f(yol);
    if (!f.open(QIODevice::WriteOnly) || f.write(icerik) != icerik.size() || !f.commit()) {
        hata = yol + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

} // namespace

QDateTime SonrakiCalisma(const TZamanlama& z, const QDateTime& simdi)
{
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

const QString kBirim = QStringLiteral("kelmor-yedek");
// The line before ours in a crontab: how the program finds its own line again.
const QString kCronIsareti = QStringLiteral("# KelmorBackup: gece yedegi (KelmorBackup /zamanla)");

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
    for (const char* ad : {"XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
        const QString deger = qEnvironmentVariable(ad);
        if (!deger.isEmpty())
            s << QString::fromLatin1(ad) + QLatin1Char('=') + deger;
    }
    return s;
}

AracCiktisi Systemctl(const QStringList& argumanlar)
{
    return AracCalistir(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + argumanlar);
}

bool SystemdVar() { return Systemctl({QStringLiteral("show-environment")}).Kod == 0; }

// ---- systemd's quoting: every word in double quotes; % and $ would be expanded ----
QString SystemdTirnakla(const QString& s)
{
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
    TKelimeler k;
    bool tirnakta = false;
    for (qsizetype i = 0; i < satir.size(); ++i) {
        const QChar c = satir.at(i);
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
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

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
    while (!kelimeler.isEmpty() && kelimeler.first().contains(QLatin1Char('=')) &&
           !kelimeler.first().startsWith(QLatin1Char('/')))
        kelimeler.removeFirst();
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
    const AracCiktisi c = AracCalistir(QStringLiteral("crontab"), {QStringLiteral("-l")});
    icerik.clear();
    if (c.Kod == 0)
        icerik = QString::fromLocal8Bit(c.Cikti);
    // "no crontab for <user>": an empty one.
    if (c.Kod == 0 || (c.Kod == 1 && c.Hata.contains("no crontab")))
        return CrontabOkuma::Okundu;
    hata = AracHatasi(QStringLiteral("crontab -l"), c);
    return c.Basladi ? CrontabOkuma::Hata : CrontabOkuma::ProgramYok;
}

bool CrontabOku(QString& icerik, QString& hata) { return CrontabOkumasi(icerik, hata) == CrontabOkuma::Okundu; }

bool CrontabYaz(const QString& icerik, QString& hata)
{
    const AracCiktisi c = AracCalistir(QStringLiteral("crontab"), {QStringLiteral("-")}, icerik.toLocal8Bit());
    if (c.Kod == 0)
        return true;
    hata = AracHatasi(QStringLiteral("crontab"), c);
    return false;
}

// The user's crontab without the program's line (and its marker); every other line as it was.
QString CrontabTemizle(const QString& icerik, QString* bizimki = nullptr)
{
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
    const CrontabOkuma o = CrontabOkumasi(icerik, hata);
    if (o != CrontabOkuma::Okundu)
        return o == CrontabOkuma::ProgramYok || okunamayaniGec;
    const QString temiz = CrontabTemizle(icerik);
    return temiz == icerik || CrontabYaz(temiz, hata);
}

// ---- the systemd user timer ----
QByteArray ServisMetni(const QString& program, const QStringList& veritabanlari)
{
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

QByteArray ZamanlayiciMetni(int saat, int dakika)
{
    return QStringLiteral("[Unit]\nDescription=KelmorBackup: nightly backup at %1\n\n"
                          "[Timer]\nOnCalendar=*-*-* %1:00\nPersistent=true\n\n"
                          "[Install]\nWantedBy=timers.target\n")
        .arg(SaatMetni(saat, dakika))
        .toUtf8();
}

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
    if (!QFileInfo::exists(ZamanlayiciDosyasi()) && !QFileInfo::exists(ServisDosyasi()))
        return true;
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
    const QString uid = QString::number(getuid());
    const AracCiktisi c =
        AracCalistir(QStringLiteral("loginctl"), {QStringLiteral("show-user"), uid, QStringLiteral("--property=Linger"),
                                                  QStringLiteral("--value")});
    if (c.Kod != 0 || QString::fromLatin1(c.Cikti).trimmed() != QLatin1String("no"))
        return QString();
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
    if (!DosyaYaz(ServisDosyasi(), ServisMetni(program, vt), hata) ||
        !DosyaYaz(ZamanlayiciDosyasi(), ZamanlayiciMetni(saat, dakika), hata))
        return false;
    for (const QStringList& adim :
         {QStringList{QStringLiteral("daemon-reload")},
          QStringList{QStringLiteral("enable"), QStringLiteral("--now"), kBirim + QStringLiteral(".timer")}}) {
        const AracCiktisi c = Systemctl(adim);
        if (c.Kod != 0) {
            hata = AracHatasi(QStringLiteral("systemctl --user ") + adim.join(QLatin1Char(' ')), c);
            return false;
        }
    }
    return true;
}

bool CrontabKur(const QString& program, int saat, int dakika, const QStringList& vt, QString& hata)
{
    QString icerik;
    if (!CrontabOku(icerik, hata))
        return false;
    QString temiz = CrontabTemizle(icerik);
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
    if (SystemddenOku(z) || CrontabtanOku(z))
        s.Zamanlama = z;
    s.Basarili = true;
    return s;
}

#else
// ---- Windows: a Task Scheduler task of the user's, through schtasks.exe ----
namespace {

const QString kGorev = QStringLiteral("KelmorBackup");

// The same rules backwards, for the arguments the task keeps.
QStringList ArgumanlariParcala(const QString& satir)
{
    TKelimeler k;
    bool tirnakta = false;
    for (qsizetype i = 0; i < satir.size(); ++i) {
        const QChar c = satir.at(i);
        if (c == QLatin1Char('\\')) {
            // Backslashes count only before a quote: two stand for one, an odd one quotes it.
            qsizetype n = 0;
            while (i < satir.size() && satir.at(i) == QLatin1Char('\\'))
                ++n, ++i;
            const bool tirnakOnunde = i < satir.size() && satir.at(i) == QLatin1Char('"');
            k.Ekle(QString(tirnakOnunde ? n / 2 : n, QLatin1Char('\\')));
            if (tirnakOnunde && n % 2)
                k.Ekle(QStringLiteral("\""));
            else
                --i;
        } else if (c == QLatin1Char('"')) {
            tirnakta = !tirnakta;
            k.Tirnak();
        } else if (c.isSpace() && !tirnakta) {
            k.Bosluk();
        } else {
            k.Ekle(c);
        }
    }
    return k.Bitir();
}

QByteArray GorevXml(const QString& program, int saat, int dakika, const QStringList& vt)
{
    QStringList argumanlar{QStringLiteral("/yedek")};
    for (const QString& v : vt)
        argumanlar << WindowsTirnakla(v);
    const QString baslangic = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
                              SaatMetni(saat, dakika) + QStringLiteral(":00");
    const QString xml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
            "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
            "  <RegistrationInfo><Description>KelmorBackup: nightly backup</Description></RegistrationInfo>\n"
            "  <Triggers><CalendarTrigger><StartBoundary>%1</StartBoundary><Enabled>true</Enabled>"
            "<ScheduleByDay><DaysInterval>1</DaysInterval></ScheduleByDay></CalendarTrigger></Triggers>\n"
            "  <Principals><Principal id=\"Author\"><LogonType>InteractiveToken</LogonType>"
            "<RunLevel>LeastPrivilege</RunLevel></Principal></Principals>\n"
            "  <Settings><StartWhenAvailable>true</StartWhenAvailable>"
            "<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>"
            "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>"
            "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>"
            "<ExecutionTimeLimit>PT0S</ExecutionTimeLimit><Enabled>true</Enabled></Settings>\n"
            "  <Actions Context=\"Author\"><Exec><Command>%2</Command><Arguments>%3</Arguments></Exec></Actions>\n"
            "</Task>\n")
            .arg(baslangic, QDir::toNativeSeparators(program).toHtmlEscaped(),
                 argumanlar.join(QLatin1Char(' ')).toHtmlEscaped());
    // Task Scheduler reads the file as UTF-16, as its declaration says.
    QByteArray b("\xff\xfe", 2);
    b.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    return b;
}

// The text of the task's first element named `ad`; the reader finds the encoding itself
// (schtasks writes UTF-16 with a byte-order mark).
QString XmlAlani(const QByteArray& xml, QStringView ad)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == ad)
            return r.readElementText();
    return QString();
}

} // namespace

TZamanlamaSonucu ZamanlamaKur(const QString& program, int saat, int dakika, const QStringList& veritabanlari)
{
    TZamanlamaSonucu s;
    QTemporaryDir klasor;
    const QString xml = klasor.filePath(QStringLiteral("gorev.xml"));
    QString hata;
    if (!klasor.isValid() || !DosyaYaz(xml, GorevXml(program, saat, dakika, veritabanlari), hata)) {
        s.Hata = hata.isEmpty() ? QStringLiteral("Gecici klasor olusturulamadi") : hata;
        return s;
    }
    const AracCiktisi c = AracCalistir(QStringLiteral("schtasks.exe"),
                                       {QStringLiteral("/Create"), QStringLiteral("/TN"), kGorev,
                                        QStringLiteral("/XML"), QDir::toNativeSeparators(xml), QStringLiteral("/F")});
    if (c.Kod != 0) {
        s.Hata = AracHatasi(QStringLiteral("schtasks /Create"), c);
        return s;
    }
    s.Basarili = true;
    s.Zamanlama = {saat, dakika, veritabanlari, QStringLiteral("Task Scheduler")};
    return s;
}

TZamanlamaSonucu ZamanlamaKaldir()
{
    TZamanlamaSonucu s;
    const AracCiktisi c =
        AracCalistir(QStringLiteral("schtasks.exe"),
                     {QStringLiteral("/Delete"), QStringLiteral("/TN"), kGorev, QStringLiteral("/F")});
    // A refusal for a task that is not there is no error: there was no schedule.
    const bool yok =
        c.Kod != 0 &&
        AracCalistir(QStringLiteral("schtasks.exe"), {QStringLiteral("/Query"), QStringLiteral("/TN"), kGorev}).Kod !=
            0;
    s.Basarili = c.Kod == 0 || yok;
    if (!s.Basarili)
        s.Hata = AracHatasi(QStringLiteral("schtasks /Delete"), c);
    return s;
}

TZamanlamaSonucu ZamanlamaOku()
{
    TZamanlamaSonucu s;
    s.Basarili = true;
    const AracCiktisi c = AracCalistir(QStringLiteral("schtasks.exe"), {QStringLiteral("/Query"), QStringLiteral("/TN"),
                                                                        kGorev, QStringLiteral("/XML")});
    if (c.Kod != 0)
        return s; // no such task
    static const QRegularExpression saatDeseni(QStringLiteral("T(\\d\\d):(\\d\\d)"));
    const QRegularExpressionMatch m = saatDeseni.match(XmlAlani(c.Cikti, u"StartBoundary"));
    const QStringList argumanlar = ArgumanlariParcala(XmlAlani(c.Cikti, u"Arguments"));
    if (!m.hasMatch() || argumanlar.value(0).compare(QStringLiteral("/yedek"), Qt::CaseInsensitive) != 0)
        return s;
    s.Zamanlama = {m.captured(1).toInt(), m.captured(2).toInt(), argumanlar.mid(1), QStringLiteral("Task Scheduler")};
    return s;
}
#endif

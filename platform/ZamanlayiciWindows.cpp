// The user's nightly schedule on Windows (see Zamanlayici.h).
#include "platform/Zamanlayici.h"

#ifdef _WIN32
#include "platform/Surec.h"
#include "platform/ZamanlayiciAraclari.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

// ---- Windows: a Task Scheduler task of the user's, through schtasks.exe ----
namespace {

// One fixed task name for create, delete and query, so a new task replaces the earlier one.
const QString kGorev = QStringLiteral("KelmorBackup");

// The same rules backwards, for the arguments the task keeps.
QStringList ArgumanlariParcala(const QString& satir)
{
    // Follows the Windows command-line rules. Backslashes are literal unless a double quote
    // follows; then 2n backslashes give n, and an odd count also yields a literal quote. For
    // example, a\\\"b gives a\"b, while a\b stays a\b.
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
            // For an even count, --i steps back so the next pass sees the quote and toggles
            // quoting; when no quote follows, it lands on the next ordinary character.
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

// Builds a Task Scheduler definition: a daily calendar trigger, run as the logged-on user without
// elevation, started later when its time was missed, with no time limit, and skipped while a run
// is still going. The command is the native program path; the arguments are /yedek plus database
// names quoted by WindowsTirnakla, both HTML-escaped for the XML text.
QByteArray GorevXml(const QString& program, int saat, int dakika, const QStringList& vt)
{
    QStringList argumanlar{QStringLiteral("/yedek")};
    for (const QString& v : vt)
        argumanlar << WindowsTirnakla(v);
    // Today's date, then T, then the time with seconds, for example THH:MM:00 for 02:05 gives
    // T02:05:00; only the time part matters for a daily trigger.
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
    // QString's UTF-16 code units are copied as bytes after the byte-order mark, matching the
    // encoding the declaration names.
    b.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    return b;
}

// The text of the task's first element named `ad`; the reader finds the encoding itself
// (schtasks writes UTF-16 with a byte-order mark).
QString XmlAlani(const QByteArray& xml, QStringView ad)
{
    // Returns the first element with that name anywhere in the document, or an empty string when
    // there is none or the XML cannot be read.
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
    // The XML file lives in a temporary folder that is deleted when klasor goes out of scope,
    // after schtasks has read it.
    QTemporaryDir klasor;
    const QString xml = klasor.filePath(QStringLiteral("gorev.xml"));
    QString hata;
    if (!klasor.isValid() || !DosyayiYenile(xml, GorevXml(program, saat, dakika, veritabanlari), hata)) {
        // An invalid temporary folder leaves hata empty, so the fixed message is used in that
        // case.
        s.Hata = hata.isEmpty() ? QStringLiteral("Gecici klasor olusturulamadi") : hata;
        return s;
    }
    // /F overwrites an existing task with the same name; that is how an earlier schedule gets
    // replaced.
    const TZamanlayiciCiktisi c = ZamanlayiciAraci(
        QStringLiteral("schtasks.exe"), {QStringLiteral("/Create"), QStringLiteral("/TN"), kGorev,
                                         QStringLiteral("/XML"), QDir::toNativeSeparators(xml), QStringLiteral("/F")});
    if (c.Kod != 0) {
        s.Hata = ZamanlayiciHatasi(QStringLiteral("schtasks /Create"), c);
        return s;
    }
    s.Basarili = true;
    s.Zamanlama = {saat, dakika, veritabanlari, QStringLiteral("Task Scheduler")};
    return s;
}

TZamanlamaSonucu ZamanlamaKaldir()
{
    TZamanlamaSonucu s;
    const TZamanlayiciCiktisi c =
        ZamanlayiciAraci(QStringLiteral("schtasks.exe"),
                         {QStringLiteral("/Delete"), QStringLiteral("/TN"), kGorev, QStringLiteral("/F")});
    // A refusal for a task that is not there is no error: there was no schedule.
    const bool yok = c.Kod != 0 && ZamanlayiciAraci(QStringLiteral("schtasks.exe"),
                                                    {QStringLiteral("/Query"), QStringLiteral("/TN"), kGorev})
                                           .Kod != 0;
    // A failed delete followed by a failed query is taken to mean the task never existed, so
    // success is reported.
    s.Basarili = c.Kod == 0 || yok;
    if (!s.Basarili)
        s.Hata = ZamanlayiciHatasi(QStringLiteral("schtasks /Delete"), c);
    return s;
}

TZamanlamaSonucu ZamanlamaOku()
{
    TZamanlamaSonucu s;
    s.Basarili = true;
    const TZamanlayiciCiktisi c =
        ZamanlayiciAraci(QStringLiteral("schtasks.exe"),
                         {QStringLiteral("/Query"), QStringLiteral("/TN"), kGorev, QStringLiteral("/XML")});
    // Any failed query, not only a missing task, is reported as no schedule.
    if (c.Kod != 0)
        return s; // no such task
    static const QRegularExpression saatDeseni(QStringLiteral("T(\\d\\d):(\\d\\d)"));
    // Takes the first THH:MM in StartBoundary as the time, for example T02:05 gives hour 2 and
    // minute 5.
    const QRegularExpressionMatch m = saatDeseni.match(XmlAlani(c.Cikti, u"StartBoundary"));
    const QStringList argumanlar = ArgumanlariParcala(XmlAlani(c.Cikti, u"Arguments"));
    // A task without a time, or whose first argument is not /yedek, is reported as no schedule.
    // The words after /yedek become the database names, and here an empty list is accepted.
    if (!m.hasMatch() || argumanlar.value(0).compare(QStringLiteral("/yedek"), Qt::CaseInsensitive) != 0)
        return s;
    s.Zamanlama = {m.captured(1).toInt(), m.captured(2).toInt(), argumanlar.mid(1), QStringLiteral("Task Scheduler")};
    return s;
}
#endif

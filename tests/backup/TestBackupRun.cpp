// The backup run: the real dump tool against the suite's server for the main path,
// a scripted stand-in (tests/fake-tools/dump) for what a real tool cannot be made to
// do. Both channels are checked line by line: the debug log and the callback.
#include "backup/DumpKomutu.h"
#include "backup/uBackupLogic.h"
#include "core/uLog.h"
#include "db/VeritabaniKilidi.h"
#include "platform/Sinyaller.h"
#include "platform/Yollar.h"
#include "tests/common/LogSatirlari.h"
#include "tests/common/PythonZip.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tools/SecenekDosyasi.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <mutex>
#include <sys/stat.h>

namespace {

// The password holds a double quote and a backslash, so it only reaches the tool intact if the
// option file quotes and escapes it. Several tests also check that these exact bytes appear in no
// log, argument list or environment.
const QString kSifre = QStringLiteral("Gizli\"Sifre\\42");
// Fifty '=' characters. realDumpBothChannelsInOrder expects this line both first and last in the
// callback of a successful run, and failureRows expects it first once the opening lines have been
// sent.
const QString kAyirici(50, QLatin1Char('='));
// The folder of the scripted dump tool, which SahteIstek puts into BinYolu. What that tool writes
// and how it exits is set per test through the KELMOR_FAKE_* variables that Sahte and Ortam set.
const QString kSahteBin = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/dump");
// Pattern for the time stamp in backup names, in the same shape as the format yyyy-MM-dd_HH-mm-ss
// that takenNamesAreNeverShared uses to build names. It is exactly 19 characters long.
const QString kZaman = QStringLiteral("\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d");

// Debug-log lines after the header, without their time stamps.
QStringList LogSatirlari() { return LogOlaylari(DosyaOku(LogDosyasi())); }

// Lists every entry of QDir::tempPath() whose name starts with kelmor_, hidden and system entries
// included. cleanup uses it, so a leftover option file of any kind fails the test.
QStringList CnfDosyalari()
{
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("kelmor_*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Lists a folder's entries sorted by name, hidden ones included and "." and ".." left out. A
// folder that does not exist gives an empty list, which the tests read as "nothing was left
// behind".
QStringList Yedekler(const QString& klasor)
{
    return QDir(klasor).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Returns the permission bits of a path from stat(). The 07777 mask keeps the setuid, setgid and
// sticky bits along with rwx, so 0600 only matches if no extra bit is set. Returns -1 when stat
// fails.
int Kip(const QString& yol)
{
    struct stat st {};
    return ::stat(QFile::encodeName(yol).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A null QByteArray removes the variable. An empty but non-null one sets it to empty text, so
// callers pass QByteArray() only to mean "unset".
void Ortam(const char* ad, const QByteArray& deger)
{
    if (deger.isNull())
        qunsetenv(ad);
    else
        qputenv(ad, deger);
}

} // namespace

// Each test builds a backup request, points the tool at fixed output through environment
// variables, runs YedekAl, and then checks the result, the callback lines, the debug log and the
// target folder. m_dir holds every file the suite makes and is deleted with the object.
class TestBackupRun : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The folder that option files go to. init points the platform's temp folder at it before
    // every test, and failureRows points it back right after its run.
    QString m_tmp;
    // Counter behind YeniKlasor. It only grows, so "hedef" becomes hedef1, then hedef2 and so on,
    // and no two requests in one run share a target.
    int m_sayac = 0;

    // Returns a path only; nothing is created. A run given this folder therefore has to make it
    // itself, which is why the logs expect "Hedef klasor yok, olusturuluyor".
    QString YeniKlasor(const QString& ad) { return m_dir.filePath(ad + QString::number(++m_sayac)); }

    // A request aimed at the scripted tool: full mode, no archive, and a new target folder that
    // does not exist yet. Tests change single fields of it before running.
    TYedekIstegi SahteIstek()
    {
        TYedekIstegi i;
        // Defaults are filled in first, so only the fields set below differ from a normally
        // configured run.
        VarsayilanAyar(i.Ayar);
        i.Ayar.Host = QStringLiteral("127.0.0.1");
        i.Ayar.Port = 3307;
        i.Ayar.Kullanici = QStringLiteral("root");
        i.Ayar.Sifre = kSifre;
        i.Ayar.BinYolu = kSahteBin;
        i.Veritabani = QStringLiteral("shop");
        i.YedekMod = bmTam;
        // A fresh folder for each request, so Yedekler on it sees only what this one run wrote.
        i.HedefKlasor = YeniKlasor(QStringLiteral("hedef"));
        i.ZipYap = false;
        return i;
    }

    // Writes the content under m_dir and returns the path. The same name is overwritten on every
    // call, so the latest Sahte in a test wins.
    QString Dosya(const QString& ad, const QByteArray& icerik)
    {
        const QString yol = m_dir.filePath(ad);
        DosyaYaz(yol, icerik);
        return yol;
    }

    // The dump the stand-in writes, the error stream it writes and its exit code.
    void Sahte(const QByteArray& dump, const QByteArray& stderrMetni = QByteArray(), int kod = 0)
    {
        // The tool's standard output and error stream come from files whose paths are passed in
        // the environment. Because the names are fixed, a second Sahte call (as in failureRows'
        // kod2 row) replaces the first one completely.
        Ortam("KELMOR_FAKE_STDOUT", QFile::encodeName(Dosya(QStringLiteral("dump.out"), dump)));
        Ortam("KELMOR_FAKE_STDERR", QFile::encodeName(Dosya(QStringLiteral("dump.err"), stderrMetni)));
        // The exit code is passed as decimal text, e.g. 255 becomes "255".
        Ortam("KELMOR_FAKE_EXIT", QByteArray::number(kod));
    }

    // Collects every callback line into satirlar in the order it arrives. It is static because it
    // needs no member.
    static TYedekSonuc Calistir(const TYedekIstegi& i, QStringList& satirlar)
    {
        return YedekAl(i, [&](const QString& s) { satirlar << s; });
    }

private Q_SLOTS:
    // Runs once before all tests: makes the temp folder the runs will use and points the
    // executable folder at m_dir.
    void initTestCase()
    {
        m_tmp = m_dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(m_tmp));
        TestPlatformu::GeciciKlasoruAyarla(m_tmp);
        ExeKlasoruAyarla(m_dir.path());
    }

    // Clears every variable that drives the scripted tool, so one test's settings cannot reach the
    // next. It also restarts the log, so LogSatirlari sees only this test's lines.
    void init()
    {
        for (const char* ad : {"KELMOR_FAKE_KAYIT", "KELMOR_FAKE_STDERR", "KELMOR_FAKE_STDOUT", "KELMOR_FAKE_ZIP_ENGEL",
                               "KELMOR_FAKE_CNF_KILITLE", "KELMOR_FAKE_EXIT", "KELMOR_FAKE_BEKLE", "KELMOR_FAKE_UYKU"})
            qunsetenv(ad);
        // Set again before every test, in case an earlier one left the temp folder pointing
        // elsewhere.
        TestPlatformu::GeciciKlasoruAyarla(m_tmp);
        QVERIFY(LogBaslat());
    }

    // Whatever happened, no option file may be left behind.
    void cleanup() { QVERIFY2(CnfDosyalari().isEmpty(), qPrintable(CnfDosyalari().join(u' '))); }

    // The main path against the real tool and server. It checks the archive's format, the callback
    // lines and the debug log, line by line.
    void realDumpBothChannelsInOrder()
    {
        ARACLAR_GEREKLI();
        const QString db = TestSunucu::YeniAd(QStringLiteral("run"));
        // Turkish letters in a utf8mb4 column check the character set end to end: the dump must
        // contain their exact UTF-8 bytes.
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.t (id INT PRIMARY KEY, ad VARCHAR(40)) "
                                       "CHARSET utf8mb4; INSERT INTO %1.t VALUES (1, 'çalışkan öğrenci');")
                            .arg(db));
        TYedekIstegi i;
        i.Ayar = TestSunucu::Ayar();
        i.Veritabani = db;
        i.YedekMod = bmTam;
        // The target is two levels below a folder that does not exist yet, so the run has to make
        // the whole path.
        i.HedefKlasor = YeniKlasor(QStringLiteral("yeni")) + QStringLiteral("/alt/klasor");
        i.ZipYap = true;
        QStringList cb;
        // Taken just before the run. The stamp in the file name has to fall between one second
        // before this moment and five seconds after it.
        const QDateTime once = QDateTime::currentDateTime();
        const TYedekSonuc s = Calistir(i, cb);
        // On failure the message carries the error and the whole log, so the reason shows without
        // a rerun.
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('\n') + LogSatirlari().join(QLatin1Char('\n'))));
        QVERIFY(s.Hata.isEmpty());

        const QStringList dosyalar = Yedekler(i.HedefKlasor);
        QCOMPARE(dosyalar.size(), 1);
        const QString zipAdi = dosyalar.first();
        // The whole name must match: database name, "_tam_", time stamp, ".zip".
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(L(db) + "_tam_" + kZaman + "\\.zip"))
                     .match(zipAdi)
                     .hasMatch(),
                 qPrintable(zipAdi));
        // The stamp starts right after the database name plus "_tam_" (5 characters) and runs 19
        // characters. For a 10-character name it starts at offset 15.
        const QDateTime damga =
            QDateTime::fromString(zipAdi.mid(db.size() + 5, 19), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        QVERIFY(damga.isValid());
        // The first bound allows the stamp's seconds to be truncated to before "once". The second
        // allows up to five seconds for the run to reach naming.
        QVERIFY(damga.secsTo(once) <= 1 && once.secsTo(damga) <= 5);
        const QString zipYolu = i.HedefKlasor + QLatin1Char('/') + zipAdi;
        // chopped(4) drops ".zip", so the entry inside is the same name ending in ".sql".
        const QString sqlAdi = zipAdi.chopped(4) + QStringLiteral(".sql");
        QCOMPARE(s.DosyaYolu, zipYolu);
        // Boyut reports the archive's size, not the size of the SQL inside it.
        QCOMPARE(s.Boyut, QFileInfo(zipYolu).size());

        // The archive, packed while the dump ran: one deflated entry under the bare .sql
        // name, UTF-8 flag set, as Python reads it (CRC checked) and as unzip tests it.
        QString pyHata;
        // Python reads the archive on its own and checks the CRC. Any problem comes back in
        // pyHata.
        const QList<PyZipGirdi> girdiler = PythonZipOku(zipYolu, pyHata);
        QVERIFY2(pyHata.isEmpty(), qPrintable(pyHata));
        QCOMPARE(girdiler.size(), 1);
        QCOMPARE(girdiler.first().Ad, sqlAdi);
        // Method 8 is deflate, and flag bit 0x0800 marks the entry name as UTF-8 in the ZIP
        // format.
        QCOMPARE(girdiler.first().Yontem, 8);
        QVERIFY(girdiler.first().Bayraklar & 0x0800);
        const QByteArray sql = girdiler.first().Icerik;
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zipYolu});
        // -1 means no time-out: the test waits for unzip however long it takes.
        QVERIFY(unzip.waitForFinished(-1));
        QVERIFY2(unzip.exitCode() == 0, unzip.readAll().constData());
        QVERIFY(sql.contains("çalışkan öğrenci"));
        // The command passes --no-create-db, so the dump holds the tables but no CREATE DATABASE.
        QVERIFY(!sql.contains("CREATE DATABASE"));

        // Option files are named kelmor_<digits>, optionally followed by _<digits>, with .cnf, and
        // they live in m_tmp.
        const QString cnfDesen = L(m_tmp) + "/kelmor_\\d+(_\\d+)?\\.cnf";
        // The KB figures are integer divisions by 1024, as warningsAndNotesPassAndSizesRoundDown
        // checks. The empty QString() is the blank line before "YEDEK TAMAM".
        QString hata =
            Uyusmazlik(cb, {L(kAyirici), L("Yedekleme basliyor: " + db), L("  Mod: tam"), L("  Hedef: " + sqlAdi),
                            L(QStringLiteral("  SQL tamam: %1 KB").arg(sql.size() / 1024)), L("  ZIP olusturuluyor..."),
                            L(QStringLiteral("  ZIP tamam: %1 KB").arg(s.Boyut / 1024)), QString(), L("YEDEK TAMAM"),
                            L("  Dosya: " + zipAdi), L("  Konum: " + i.HedefKlasor), L(kAyirici)});
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        const QStringList log = LogSatirlari();
        // The full log in order, from the tool search through folder creation, option file,
        // command, exit code and result, to the deletion of the option file. The command puts "--"
        // before the database name, so a name cannot be read as an option.
        hata = Uyusmazlik(
            log, {L("---------- YedekAl baslatildi ----------"),
                  L("Veritabani: " + db + ", Mod: tam, Hedef: " + i.HedefKlasor),
                  L(QStringLiteral("Host: 127.0.0.1:%1, Kullanici: root, Bin: /usr/bin").arg(i.Ayar.Port)),
                  L("DumpExeBul -> \"/usr/bin/mariadb-dump\""), L("Hedef klasor yok, olusturuluyor: " + i.HedefKlasor),
                  L("Cikti SQL: " + i.HedefKlasor + "/" + sqlAdi), "CNF olusturuldu: (" + cnfDesen + ")",
                  L("Komut: /usr/bin/mariadb-dump --defaults-extra-file=") + cnfDesen +
                      L(" --single-transaction --quick --no-create-db --default-character-set=utf8mb4 --set-charset "
                        "--routines --triggers --events -- " +
                        db),
                  L("Process bitti, exit code: 0"),
                  L(QStringLiteral("YedekAl BASARILI: %1 (%2 bytes)").arg(zipYolu).arg(s.Boyut)),
                  "CNF silindi: " + cnfDesen, L("---------- YedekAl bitti ----------")});
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        // The password must not appear anywhere in the raw log file, not just in the parsed lines.
        QVERIFY(!DosyaOku(LogDosyasi()).contains(i.Ayar.Sifre.toUtf8()));
        // Reached only when every check above passed, since each QVERIFY returns early on failure.
        TestSunucu::Sql(QStringLiteral("DROP DATABASE %1").arg(db));
    }

    // A name is taken while its .sql, its .zip or its unfinished archive is there (another
    // run in the same second): the run waits for the next second and takes that name,
    // and never opens, truncates or replaces the files that were there.
    void takenNamesAreNeverShared()
    {
        // Names for this database are planted for the coming seconds before the run starts.
        ARACLAR_GEREKLI();
        const QString db = TestSunucu::YeniAd(QStringLiteral("ayni"));
        TestSunucu::Sql(
            QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.t (id INT); INSERT INTO %1.t VALUES (7);").arg(db));
        TYedekIstegi i;
        i.Ayar = TestSunucu::Ayar();
        i.Veritabani = db;
        i.HedefKlasor = YeniKlasor(QStringLiteral("ayni"));
        i.ZipYap = true;
        QVERIFY(QDir().mkpath(i.HedefKlasor));
        // The base second for the planted names; entry k is this second plus k.
        const QDateTime simdi = QDateTime::currentDateTime();
        QMap<QString, QByteArray> dikilen;
        // Five seconds ahead: a slow start (a sanitizer build) may miss the first names,
        // yet still meets the later ones.
        const QStringList uzantilar = {QStringLiteral(".sql"), QStringLiteral(".zip"), QStringLiteral(".sql"),
                                       QStringLiteral(".zip"), QStringLiteral(".sql")};
        for (int k = 0; k < uzantilar.size(); ++k) {
            const QString ad = db + QStringLiteral("_tam_") +
                               simdi.addSecs(k).toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + uzantilar.at(k);
            // Each planted file holds text with its own name in it, so an unchanged file proves
            // the run neither opened it for writing nor replaced it.
            dikilen.insert(ad, "baska bir calismanin dosyasi " + ad.toUtf8());
            DosyaYaz(i.HedefKlasor + QLatin1Char('/') + ad, dikilen.value(ad));
        }
        QStringList cb;
        const TYedekSonuc s = Calistir(i, cb);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        // Every planted file must still be byte for byte what was written.
        for (auto it = dikilen.cbegin(); it != dikilen.cend(); ++it)
            QCOMPARE(DosyaOku(i.HedefKlasor + QLatin1Char('/') + it.key()), it.value());
        const QString ad = QFileInfo(s.DosyaYolu).fileName();
        // Neither the chosen archive name nor its .sql twin was planted.
        QVERIFY2(!dikilen.contains(ad) && !dikilen.contains(ad.chopped(4) + QStringLiteral(".sql")), qPrintable(ad));
        // The stamp format sorts the same way as time, and lastKey is the largest planted name. A
        // greater name therefore means a later second than any planted one.
        QVERIFY(ad > dikilen.lastKey());
        // Exactly one new entry: no unfinished archive or leftover .sql remains beside the
        // archive.
        QCOMPARE(Yedekler(i.HedefKlasor).size(), dikilen.size() + 1);
        QString pyHata;
        // value(0) gives an empty entry when the list is empty, so a broken archive fails the
        // check rather than indexing out of range.
        QVERIFY(PythonZipOku(s.DosyaYolu, pyHata).value(0).Icerik.contains("(7)"));
        // The names it met were the planted seconds, in turn, up to the last (named by
        // their .sql, whichever file held the second).
        const QString alinmis = QStringLiteral("Ad alinmis, sonraki saniye: ");
        // karsilasilan holds what the run reported as taken, in order; beklenen holds every
        // planted second named by its .sql.
        QStringList karsilasilan, beklenen;
        for (const QString& satir : LogSatirlari())
            if (satir.startsWith(alinmis))
                karsilasilan << satir.mid(alinmis.size());
        // QMap keys come sorted, and with the stamp format that is time order.
        for (const QString& dikili : dikilen.keys())
            beklenen << dikili.chopped(4) + QStringLiteral(".sql");
        QVERIFY(!karsilasilan.isEmpty());
        // Only a tail is compared, because a run that starts late skips the earlier seconds. A run
        // starting at the third planted second meets three names, which must equal the last three
        // expected.
        QCOMPARE(karsilasilan, beklenen.mid(beklenen.size() - karsilasilan.size()));
        TestSunucu::Sql(QStringLiteral("DROP DATABASE %1").arg(db));
    }

    // One run per database: while another run holds the database's lock on the server,
    // a backup waits up to the stall limit, then fails with a line naming the database
    // and the wait, and leaves nothing behind. Once the lock is free it runs.
    void anotherRunOfTheDatabaseIsWaitedFor()
    {
        // A second holder takes the database's lock first, so the backup has to wait for it.
        ARACLAR_GEREKLI();
        const QString db = TestSunucu::YeniAd(QStringLiteral("kilit"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.t (id INT);").arg(db));
        TYedekIstegi i;
        i.Ayar = TestSunucu::Ayar();
        // A two-second limit keeps the wait short. The expected error names that same number.
        i.Ayar.BeklemeSiniri = 2;
        i.Veritabani = db;
        i.HedefKlasor = YeniKlasor(QStringLiteral("kilit"));
        // Kept in a unique_ptr so the lock can be dropped in the middle of the test with reset().
        auto baskasi = std::make_unique<TVeritabaniKilidi>();
        QString hata;
        // The lock must really be held before the backup starts; otherwise the run would not wait.
        QCOMPARE(baskasi->Al(i.Ayar, db, 5, {}, hata), TVeritabaniKilidi::Durum::Alindi);
        QStringList cb;
        QElapsedTimer saat;
        saat.start();
        TYedekSonuc s = Calistir(i, cb);
        QVERIFY(!s.Basarili);
        // At least 2000 ms: the run waited out the whole limit before failing.
        QVERIFY(saat.elapsed() >= 2000);
        QCOMPARE(s.Hata, QStringLiteral("Veritabani baska bir calismada kullaniliyor: %1 (2 sn beklendi)").arg(db));
        QCOMPARE(cb.last(), QStringLiteral("HATA: ") + s.Hata);
        // An empty list covers both cases: the folder was never made, or it is empty.
        QCOMPARE(Yedekler(i.HedefKlasor), QStringList());
        // Destroying the holder frees the lock; the second run below must then succeed.
        baskasi.reset();
        // cb keeps the lines of the first run too; only the result is checked here.
        s = Calistir(i, cb);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        TestSunucu::Sql(QStringLiteral("DROP DATABASE %1").arg(db));
    }

    // The stall limit: a dump with no byte moving for BeklemeSiniri seconds makes the run
    // ask the server over a new connection. A busy server answers and the dump goes on; a
    // server that does not answer makes the run stop the tool as a stop signal does (no
    // partial file left) and fail with a line naming the server and the time waited.
    void stallAsksTheServer_data()
    {
        // Whether the run's server answers: in one row it is the suite's server, in the other the
        // port of a KapaliPort.
        QTest::addColumn<bool>("sunucuVar");
        QTest::newRow("busy server answers") << true;
        QTest::newRow("server does not answer") << false;
    }
    void stallAsksTheServer()
    {
        QFETCH(bool, sunucuVar);
        SUNUCU_GEREKLI();
        // In the row where nothing answers, kapali's port becomes the server address.
        TestPlatformu::KapaliPort kapali;
        TYedekIstegi i = SahteIstek();
        const QString bin = i.Ayar.BinYolu;
        // A name of its own: another test's run of "shop" may hold that lock on the server.
        i.Veritabani = TestSunucu::YeniAd(QStringLiteral("takilma"));
        if (sunucuVar)
            i.Ayar = TestSunucu::Ayar();
        else
            i.Ayar.Port = kapali.Port();
        i.Ayar.BinYolu = bin;
        // One second without output is enough to make the run ask the server.
        i.Ayar.BeklemeSiniri = 1;
        i.ZipYap = true;
        Sahte("-- part of a dump\n");
        // The tool writes one line and then sleeps. Three seconds outlasts the limit but ends by
        // itself; thirty seconds has to be cut short.
        Ortam("KELMOR_FAKE_UYKU", sunucuVar ? "3" : "30");
        QStringList cb;
        QElapsedTimer saat;
        saat.start();
        const TYedekSonuc s = Calistir(i, cb);
        // Both rows finish within 15 seconds, which the thirty-second sleep only allows if it was
        // cut.
        QVERIFY(saat.elapsed() < 15000);
        if (sunucuVar) {
            QVERIFY2(s.Basarili, qPrintable(s.Hata));
            // At least 3000 ms: the run let the sleeping tool finish instead of stopping it.
            QVERIFY(saat.elapsed() >= 3000);
            return;
        }
        QVERIFY(!s.Basarili);
        // The error names the host, the port and the one-second limit.
        const QString hata = QStringLiteral("Sunucu yanit vermiyor: 127.0.0.1:%1, 1 sn beklendi").arg(kapali.Port());
        QCOMPARE(s.Hata, hata);
        QCOMPARE(cb.last(), QStringLiteral("HATA: ") + hata);
        QVERIFY(LogSatirlari().contains(QStringLiteral("HATA: ") + hata));
        QCOMPARE(Yedekler(i.HedefKlasor), QStringList());
    }

    // Names with quotes, blanks and backslashes reach the tool as they are, one argument
    // each, on Windows too (its C runtime splits the one command line again); the logged
    // line stays the one DumpKomutuOlustur writes.
    void argumentsReachTheToolUnchanged()
    {
        TYedekIstegi i = SahteIstek();
        // A blank and a double quote in the database name. The tables add quotes, a blank,
        // trailing backslashes, and backslashes directly before a quote.
        i.Veritabani = QStringLiteral("x y\"z");
        i.YedekMod = bmTablolar;
        i.Tablolar = {QStringLiteral("a\"b"), QStringLiteral("c d"), QStringLiteral("e\\"),
                      QStringLiteral("f\\\"g h\\"), QStringLiteral("C:\\a b\\")};
        const QString kayit = m_dir.filePath(QStringLiteral("argv"));
        // With this variable set, the tool records what it received: the .args file holds one
        // argument per line.
        Ortam("KELMOR_FAKE_KAYIT", QFile::encodeName(kayit));
        Sahte("-- dump\n");
        QStringList cb;
        const TYedekSonuc s = Calistir(i, cb);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        QStringList args = QString::fromUtf8(DosyaOku(kayit + QStringLiteral(".args"))).split(u'\n');
        // The file ends with a newline, so the last piece after splitting is empty. takeLast
        // removes it and checks that it is empty.
        QCOMPARE(args.takeLast(), QString());
        const QString onEk = QStringLiteral("--defaults-extra-file=");
        QVERIFY(args.value(0).startsWith(onEk));
        // The option file's path is taken from the first argument, so the expected list can be
        // rebuilt with the same path.
        const QString cnf = args.value(0).mid(onEk.size());
        // An equal list means no argument was split, joined or altered on its way to the tool.
        QCOMPARE(args, DumpArgumanlari(i, cnf));
        // The logged command must still be exactly the text DumpKomutuOlustur builds for this tool
        // path.
        QVERIFY(LogSatirlari().contains(
            QStringLiteral("Komut: ") +
            DumpKomutuOlustur(i, cnf, kSahteBin + QStringLiteral("/mariadb-dump") + TestPlatformu::ExeUzantisi())));
    }

    // The option file says protocol=TCP, so "localhost" with a port reaches that port
    // and not the local socket of some other server.
    void localhostMeansTheConfiguredPort()
    {
        // Uses the suite's server with the host written as "localhost" and its configured port.
        ARACLAR_GEREKLI();
        TYedekIstegi i;
        i.Ayar = TestSunucu::Ayar();
        i.Ayar.Host = QStringLiteral("localhost");
        // A system database with a table named db, so nothing has to be created or dropped.
        i.Veritabani = QStringLiteral("mysql");
        i.YedekMod = bmTablolar;
        i.Tablolar = {QStringLiteral("db")};
        i.HedefKlasor = YeniKlasor(QStringLiteral("lh"));
        // A default-constructed TLogProc: the run has to work without a callback.
        const TYedekSonuc s = YedekAl(i, TLogProc());
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('\n') + LogSatirlari().join(QLatin1Char('\n'))));
        QVERIFY(QFileInfo(s.DosyaYolu).fileName().startsWith(QStringLiteral("mysql_tablolar_")));
        // No archive was asked for, so the result is the .sql itself.
        QVERIFY(s.DosyaYolu.endsWith(QStringLiteral(".sql")));
        QVERIFY(DosyaOku(s.DosyaYolu).contains("CREATE TABLE `db`"));
    }

    void failureRows_data()
    {
        QTest::addColumn<QString>("durum");
        QTest::addColumn<QString>("hata");       // pattern of TYedekSonuc::Hata
        QTest::addColumn<QStringList>("logSon"); // log lines after "Host: ...", patterns
        QTest::addColumn<bool>("basladi");       // the callback had its four opening lines

        // Captures the option file's path; .* also allows a temp folder other than m_tmp.
        const QString cnf = QStringLiteral("(.*/kelmor_\\d+(_\\d+)?\\.cnf)");
        // The closing log line. It ends every row that got as far as the opening callback lines.
        const QString son = L("---------- YedekAl bitti ----------");
        // An empty BinYolu: the tool search returns an empty path, and the error text ends right
        // after the colon.
        QTest::newRow("no tool folder") << "bin-bos" << L("mysqldump.exe veya mariadb-dump.exe bulunamadi: ")
                                        << QStringList{L("DumpExeBul -> \"\""),
                                                       L("HATA: mysqldump.exe veya mariadb-dump.exe bulunamadi: ")}
                                        << false;
        // A folder holding only mariadb.exe, which is not the dump tool. The error names the
        // folder, e.g. ".../aracsiz3".
        QTest::newRow("no tool in the folder")
            << "bin-aracsiz" << L("mysqldump.exe veya mariadb-dump.exe bulunamadi: ") + ".*/aracsiz\\d+"
            << QStringList{L("DumpExeBul -> \"\""), L("HATA: mysqldump.exe veya mariadb-dump.exe bulunamadi: ") + ".*"}
            << false;
        // A file sits where a parent folder should be, so the target cannot be made.
        QTest::newRow("target blocked by a file")
            << "hedef-dosya" << L("Hedef klasor olusturulamadi: ") + ".+"
            << QStringList{"DumpExeBul -> .*", L("Hedef klasor yok, olusturuluyor: ") + ".*/engel/alt",
                           L("HATA: Hedef klasor olusturulamadi: ") + ".+"}
            << false;
        // A target of two blanks: the log shows it unchanged, and the run fails with the creation
        // error.
        QTest::newRow("blank target") << "hedef-bos" << L("Hedef klasor olusturulamadi: ") + ".+"
                                      << QStringList{"DumpExeBul -> .*", L("Hedef klasor yok, olusturuluyor:   "),
                                                     L("HATA: Hedef klasor olusturulamadi: ") + ".+"}
                                      << false;
        // /proc already exists, so there is no "Hedef klasor yok" line. The error names the .sql
        // file it failed to create, with its time stamp.
        QTest::newRow("no file can be created in the target folder")
            << "hedef-yazilamaz" << L("Yedek dosyasi olusturulamadi: /proc/shop_tam_") + kZaman + L(".sql: ") + ".+"
            << QStringList{"DumpExeBul -> .*", L("HATA: Yedek dosyasi olusturulamadi: /proc/shop_tam_") + ".+"}
            << false;
        // The option file cannot be written. The opening callback lines have already gone out, but
        // no option file line follows.
        QTest::newRow("option file cannot be written")
            << "tmp-yok" << L("Gecici config olusturulamadi: ") + ".+"
            << QStringList{"DumpExeBul -> .*", "Hedef klasor yok.*", "Cikti SQL: .*",
                           L("HATA: Gecici config olusturulamadi: ") + ".+", son}
            << true;
        // The tool file is not executable. Hata carries the system's message, while the log adds
        // the error number. The option file is still deleted.
        QTest::newRow("tool cannot be started")
            << "calismaz" << L("mysqldump baslatilamadi (CreateProcess hatasi): Permission denied")
            << QStringList{"DumpExeBul -> .*",
                           "Hedef klasor yok.*",
                           "Cikti SQL: .*",
                           "CNF olusturuldu: " + cnf,
                           "Komut: .*",
                           L("HATA: mysqldump baslatilamadi (CreateProcess hatasi) GetLastError=13 (Permission "
                             "denied)"),
                           "CNF silindi: " + cnf,
                           son}
            << true;
        // Exit code 2 with an empty error stream is enough to fail.
        QTest::newRow("exit code 2, silent") << "kod2" << L("Dump basarisiz (cikis kodu: 2)")
                                             << QStringList{"DumpExeBul -> .*",    "Hedef klasor yok.*",
                                                            "Cikti SQL: .*",       "CNF olusturuldu: " + cnf,
                                                            "Komut: .*",           L("Process bitti, exit code: 2"),
                                                            "CNF silindi: " + cnf, son}
                                             << true;
        // Exit code 0, yet a "Got error" line in the error stream makes the run fail. The log
        // joins the lines with " | ", with one after the last line too.
        QTest::newRow("exit code 0 with an error line")
            << "stderr-hata" << L("Dump basarisiz (cikis kodu: 0)")
            << QStringList{"DumpExeBul -> .*",
                           "Hedef klasor yok.*",
                           "Cikti SQL: .*",
                           "CNF olusturuldu: " + cnf,
                           "Komut: .*",
                           L("Process bitti, exit code: 0"),
                           L("STDERR: mariadb-dump: Got error: 1045: Access denied | [Warning] x | "),
                           "CNF silindi: " + cnf,
                           son}
            << true;
        // 255 must appear as 255 in both Hata and the log.
        QTest::newRow("exit code 255 shown signed in the log")
            << "kod255" << L("Dump basarisiz (cikis kodu: 255)")
            << QStringList{"DumpExeBul -> .*",    "Hedef klasor yok.*",
                           "Cikti SQL: .*",       "CNF olusturuldu: " + cnf,
                           "Komut: .*",           L("Process bitti, exit code: 255"),
                           "CNF silindi: " + cnf, son}
            << true;
        // Exit code 0 with nothing written counts as a failed backup.
        QTest::newRow("empty dump") << "bos" << L("Yedek dosyasi olusmadi veya bos")
                                    << QStringList{"DumpExeBul -> .*",    "Hedef klasor yok.*",
                                                   "Cikti SQL: .*",       "CNF olusturuldu: " + cnf,
                                                   "Komut: .*",           L("Process bitti, exit code: 0"),
                                                   "CNF silindi: " + cnf, son}
                                    << true;
    }

    // One failing run per data row. Each checks the result, the log's tail, the callback, and that
    // no backup file and no password were left behind.
    void failureRows()
    {
        QFETCH(QString, durum);
        QFETCH(QString, hata);
        QFETCH(QStringList, logSon);
        QFETCH(bool, basladi);
        TYedekIstegi i = SahteIstek();
        // Every row starts from a normal dump; the exit code rows then replace it.
        Sahte("-- dump\n");
        if (durum == QLatin1String("bin-bos")) {
            i.Ayar.BinYolu.clear();
        } else if (durum == QLatin1String("bin-aracsiz")) {
            i.Ayar.BinYolu = YeniKlasor(QStringLiteral("aracsiz"));
            QDir().mkpath(i.Ayar.BinYolu);
            // A file by a name other than the tool's, so the folder is not empty but still holds
            // no tool.
            DosyaYaz(i.Ayar.BinYolu + QStringLiteral("/mariadb.exe"), "x");
        } else if (durum == QLatin1String("hedef-dosya")) {
            // A file named engel blocks the folder of the same name that the target needs.
            DosyaYaz(m_dir.filePath(QStringLiteral("engel")), "file in the way");
            i.HedefKlasor = m_dir.filePath(QStringLiteral("engel/alt"));
        } else if (durum == QLatin1String("hedef-bos")) {
            i.HedefKlasor = QStringLiteral("  ");
        } else if (durum == QLatin1String("hedef-yazilamaz")) {
            YALNIZ_POSIX("a folder in which nobody, root included, can create a file: Linux's /proc");
            i.HedefKlasor = QStringLiteral("/proc");
        } else if (durum == QLatin1String("tmp-yok")) {
            // The temp folder points at a folder that does not exist, so the option file cannot be
            // created.
            TestPlatformu::GeciciKlasoruAyarla(m_dir.filePath(QStringLiteral("tmp-yok")));
        } else if (durum == QLatin1String("calismaz")) {
            YALNIZ_POSIX("a tool file without the execute bit (under Wine a file that is no Windows program starts "
                         "as a Linux one: TestPlatform covers that)");
            i.Ayar.BinYolu = YeniKlasor(QStringLiteral("calismaz"));
            // The contents would exit 0, but without the execute bit the tool cannot be started.
            DosyaYaz(i.Ayar.BinYolu + QStringLiteral("/mariadb-dump") + TestPlatformu::ExeUzantisi(),
                     "#!/bin/sh\nexit 0\n"); // not executable, and no program of Windows
        } else if (durum == QLatin1String("kod2")) {
            Sahte("-- dump\n", QByteArray(), 2);
        } else if (durum == QLatin1String("kod255")) {
            Sahte("-- dump\n", QByteArray(), 255);
        } else if (durum == QLatin1String("stderr-hata")) {
            Sahte("-- dump\n", "mariadb-dump: Got error: 1045: Access denied\n[Warning] x\n", 0);
        } else if (durum == QLatin1String("bos")) {
            Sahte(QByteArray());
        }

        QStringList cb;
        const TYedekSonuc s = Calistir(i, cb);
        // Restored right after the run, before any check can return early, so cleanup and later
        // tests use m_tmp again.
        TestPlatformu::GeciciKlasoruAyarla(m_tmp);
        QVERIFY(!s.Basarili);
        // A failed run reports no path and a size of zero.
        QVERIFY(s.DosyaYolu.isEmpty());
        QCOMPARE(s.Boyut, 0);
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(hata)).match(s.Hata).hasMatch(),
                 qPrintable(s.Hata));
        const QStringList log = LogSatirlari();
        // Three fixed opening log lines, then the row's own tail, all matched as patterns.
        const QString uyusmazlik = Uyusmazlik(
            log, QStringList{L("---------- YedekAl baslatildi ----------"), "Veritabani: .*", "Host: .*"} + logSon);
        QVERIFY2(uyusmazlik.isEmpty(), qPrintable(uyusmazlik));

        // Callback: the opening lines once the file name is known, the tool's lines, then the error.
        QCOMPARE(cb.last(), QStringLiteral("HATA: ") + s.Hata);
        // Rows that got past naming the file open with the separator and the start line naming the
        // database.
        if (basladi) {
            QCOMPARE(cb.value(0), kAyirici);
            QCOMPARE(cb.value(1), QStringLiteral("Yedekleme basliyor: shop"));
        } else {
            // Otherwise the error line is the only callback line.
            QCOMPARE(cb.size(), 1);
        }
        // After the four opening lines, each error-stream line is repeated indented by five
        // spaces, then the error follows.
        if (durum == QLatin1String("stderr-hata"))
            QCOMPARE(cb.mid(4), (QStringList{QStringLiteral("     mariadb-dump: Got error: 1045: Access denied"),
                                             QStringLiteral("     [Warning] x"), QStringLiteral("HATA: ") + s.Hata}));
        // No backup file stays, not even an empty one.
        if (QFileInfo(i.HedefKlasor).isDir() && durum != QLatin1String("hedef-yazilamaz"))
            QCOMPARE(Yedekler(i.HedefKlasor), QStringList());
        // Holds for every row, including those that failed before the option file existed.
        QVERIFY(!DosyaOku(LogDosyasi()).contains(kSifre.toUtf8()));
    }

    void warningsAndNotesPassAndSizesRoundDown_data()
    {
        // Sizes are floored to whole KB: 1000/1024 gives 0, and 2047/1024 gives 1 rather than a
        // rounded 2.
        QTest::addColumn<int>("bayt");
        QTest::addColumn<QString>("kb");
        QTest::newRow("1000 bytes") << 1000 << "  SQL tamam: 0 KB";
        QTest::newRow("2047 bytes") << 2047 << "  SQL tamam: 1 KB";
    }

    void warningsAndNotesPassAndSizesRoundDown()
    {
        QFETCH(int, bayt);
        QFETCH(QString, kb);
        TYedekIstegi i = SahteIstek();
        // CRLF line ends, an empty line, a note padded with blanks and a deprecation line. "ERROR"
        // and "Error" inside warnings and notes must not fail the run.
        Sahte(QByteArray(bayt, 'x'), "Warning: ERROR ignored\r\n\r\n  [Note] Error log  \r\nmariadb-dump: Deprecated "
                                     "program name. Using a password on the command line may be insecure\r\n");
        QStringList cb;
        const TYedekSonuc s = Calistir(i, cb);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        QVERIFY(s.DosyaYolu.endsWith(QStringLiteral(".sql")));
        // Without an archive, Boyut is the exact byte count of the .sql.
        QCOMPARE(s.Boyut, bayt);
        QCOMPARE(DosyaOku(s.DosyaYolu).size(), bayt);
        // The callback shows the first two lines trimmed and drops the empty line; the deprecation
        // line does not reach it, since the size line comes next.
        QCOMPARE(cb.mid(4, 3), (QStringList{QStringLiteral("     Warning: ERROR ignored"),
                                            QStringLiteral("     [Note] Error log"), kb}));
        // The log keeps the lines untrimmed, padding and the empty line included, with the
        // carriage returns gone.
        QVERIFY(LogSatirlari().contains(
            QStringLiteral("STDERR: Warning: ERROR ignored |  |   [Note] Error log   | mariadb-dump: Deprecated "
                           "program name. Using a password on the command line may be insecure | ")));
    }

    // Over 3 MiB of error output must not stall the tool while it also writes the dump.
    void hugeErrorStreamDoesNotBlock()
    {
        TYedekIstegi i = SahteIstek();
        QByteArray err;
        int n = 0;
        // Note lines of roughly 85 bytes each, until the total passes 3 MiB; n counts them for the
        // size check below.
        while (err.size() < 3 * 1024 * 1024)
            err += "mariadb-dump: [Note] line " + QByteArray::number(++n) + " " + QByteArray(60, '.') + "\n";
        // A single error line at the very end still makes an exit code of 0 a failure.
        err += "mariadb-dump: Got error: 2013: Lost connection to server during query\n";
        Sahte(QByteArray(100000, 'x'), err, 0);
        QStringList cb;
        const TYedekSonuc s = Calistir(i, cb);
        QCOMPARE(s.Hata, QStringLiteral("Dump basarisiz (cikis kodu: 0)"));
        // Four opening lines, n note lines, the error line and the final HATA line, so none was
        // lost or merged.
        QCOMPARE(cb.size(), 4 + n + 1 + 1);
        QCOMPARE(cb.at(4 + n),
                 QStringLiteral("     mariadb-dump: Got error: 2013: Lost connection to server during query"));
        QCOMPARE(Yedekler(i.HedefKlasor), QStringList());
    }

    void noPasswordOnTheCommandLineOrInTheEnvironment()
    {
        TYedekIstegi i = SahteIstek();
        // Leading and trailing blanks and quotes. The file name trims the blanks and turns each
        // quote into "_": `my "db"` becomes "my _db_", and then "_tam_" follows.
        i.Veritabani = QStringLiteral(" my \"db\" ");
        const QString kayit = m_dir.filePath(QStringLiteral("kayit"));
        Ortam("KELMOR_FAKE_KAYIT", QFile::encodeName(kayit));
        Sahte("-- dump\n");
        QStringList cb;
        const TYedekSonuc s = Calistir(i, cb);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        QVERIFY(QFileInfo(s.DosyaYolu).fileName().startsWith(QStringLiteral("my _db__tam_")));
        const QByteArray sifre = kSifre.toUtf8();
        // Neither the arguments nor the tool's environment may hold the password, and no
        // environment variable name may contain "Sifre".
        QVERIFY(!DosyaOku(kayit + QStringLiteral(".args")).contains(sifre));
        QVERIFY(!DosyaOku(kayit + QStringLiteral(".env")).contains(sifre));
        QVERIFY(!DosyaOku(kayit + QStringLiteral(".env")).contains("Sifre"));
        QVERIFY(!DosyaOku(LogDosyasi()).contains(sifre));
        // The copy the tool took of its option file must equal CnfIcerigi for these settings.
        QCOMPARE(DosyaOku(kayit + QStringLiteral(".cnf")), CnfIcerigi(i.Ayar));

        // The tool got exactly the arguments the logged command line shows, unsplit.
        QString cnf;
        // 17 is the length of "CNF olusturuldu: ", so what remains is the option file's path.
        for (const QString& l : LogSatirlari())
            if (l.startsWith(QStringLiteral("CNF olusturuldu: ")))
                cnf = l.mid(17);
        QVERIFY(!cnf.isEmpty());
        // SkipEmptyParts drops the empty piece after the final newline.
        const QStringList args =
            QString::fromUtf8(DosyaOku(kayit + QStringLiteral(".args"))).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(args, DumpArgumanlari(i, cnf));
        // The database name arrives untrimmed, blanks and quotes included, as the last argument.
        QVERIFY(args.last() == QStringLiteral(" my \"db\" "));
        QVERIFY(LogSatirlari().contains(
            QStringLiteral("Komut: ") +
            DumpKomutuOlustur(i, cnf, kSahteBin + "/mariadb-dump" + TestPlatformu::ExeUzantisi())));
        YALNIZ_POSIX("file modes");
        // The option file was private to its owner while the tool read it.
        QCOMPARE(DosyaOku(kayit + QStringLiteral(".mode")).trimmed(), QByteArray("600"));
    }

    void withoutCallbackTheLogIsTheSame()
    {
        // Replaces what differs between two runs (the numbered target folder, the option file's
        // name and the time stamp) with "#", so the two logs can be compared.
        auto normal = [](QStringList s) {
            static const QRegularExpression degisken(
                QStringLiteral("(hedef\\d+|kelmor_\\d+(_\\d+)?|\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)"));
            for (QString& x : s)
                x.replace(degisken, QStringLiteral("#"));
            return s;
        };
        // One warning line, so both runs also log an error stream.
        Sahte("-- dump\n", "[Warning] a\n");
        TYedekIstegi i = SahteIstek();
        i.ZipYap = true;
        QStringList cb;
        QVERIFY(Calistir(i, cb).Basarili);
        const QStringList ile = normal(LogSatirlari());
        // Restarts the log, so the second run's lines stand alone.
        QVERIFY(LogBaslat());
        // A new target folder, so the second run is not pushed to another second by the first
        // run's file.
        i.HedefKlasor = SahteIstek().HedefKlasor;
        QVERIFY(YedekAl(i, TLogProc()).Basarili);
        QCOMPARE(normal(LogSatirlari()), ile);
        // The first run did use its callback, so the comparison really is with versus without one.
        QVERIFY(!cb.isEmpty());
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("db");
        QTest::addColumn<int>("mod");
        QTest::addColumn<QString>("onek");
        // Each mode gives its own word in the name. Any other value, such as 9, gives "yedek".
        QTest::newRow("full") << "shop" << int(bmTam) << "shop_tam_";
        QTest::newRow("db only") << "shop" << int(bmSadeceDB) << "shop_db_";
        QTest::newRow("tables") << "shop" << int(bmTablolar) << "shop_tablolar_";
        QTest::newRow("unknown mode") << "shop" << 9 << "shop_yedek_";
        // Blanks and tabs at the ends are trimmed, and "/" and ":" each become "_".
        QTest::newRow("solidus and colon, blanks trimmed") << "\t a/b:c " << int(bmTam) << "a_b_c_tam_";
        QTest::newRow("all nine characters") << "<>:\"/\\|?*x" << int(bmTam) << "_________x_tam_";
        // Non-ASCII letters are kept as they are.
        QTest::newRow("Turkish letters") << "şirket" << int(bmTam) << "şirket_tam_";
    }

    void fileNames()
    {
        QFETCH(QString, db);
        QFETCH(int, mod);
        QFETCH(QString, onek);
        TYedekIstegi i = SahteIstek();
        i.Veritabani = db;
        // The int is cast back, so an undefined mode value also reaches the run.
        i.YedekMod = TYedekMod(mod);
        Sahte("-- dump\n");
        QStringList cb;
        const TYedekSonuc s = Calistir(i, cb);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        const QString ad = QFileInfo(s.DosyaYolu).fileName();
        QVERIFY2(
            QRegularExpression(QRegularExpression::anchoredPattern(L(onek) + kZaman + "\\.sql")).match(ad).hasMatch(),
            qPrintable(ad));
        // The callback names the database as given, not the cleaned file name.
        QCOMPARE(cb.value(1), QStringLiteral("Yedekleme basliyor: ") + db);
    }

    void packingFailureKeepsTheSql()
    {
        TYedekIstegi i = SahteIstek();
        i.ZipYap = true;
        Sahte(QByteArray(5000, 'y'));
        // The packing step fails, but the run still succeeds with the .sql.
        Ortam("KELMOR_FAKE_ZIP_ENGEL", "1");
        QStringList cb;
        const TYedekSonuc s = Calistir(i, cb);
        QVERIFY(s.Basarili);
        QVERIFY(s.Hata.isEmpty());
        QVERIFY(s.DosyaYolu.endsWith(QStringLiteral(".sql")));
        QCOMPARE(s.Boyut, 5000);
        QVERIFY(QFileInfo(s.DosyaYolu).isFile());
        // The ZIP line comes after the opening lines, so its index is above zero.
        const qsizetype k = cb.indexOf(QStringLiteral("  ZIP olusturuluyor..."));
        QVERIFY(k > 0);
        QVERIFY2(cb.value(k + 1).startsWith(QStringLiteral("  HATA: ZIP olusturulamadi: ")),
                 qPrintable(cb.value(k + 1)));
        // The packing error is followed by a warning that the SQL was kept, then the usual closing
        // lines naming the .sql.
        QCOMPARE(cb.value(k + 2), QStringLiteral("  UYARI: ZIP olusturulamadi, SQL birakildi"));
        QCOMPARE(cb.value(k + 3), QString());
        QCOMPARE(cb.value(k + 4), QStringLiteral("YEDEK TAMAM"));
        QCOMPARE(cb.value(k + 5), QStringLiteral("  Dosya: ") + QFileInfo(s.DosyaYolu).fileName());
    }

    void optionFileThatWillNotGo()
    {
        TYedekIstegi i = SahteIstek();
        Sahte("-- dump\n");
        // The option file is made undeletable for the run.
        Ortam("KELMOR_FAKE_CNF_KILITLE", "1");
        QStringList cb;
        QVERIFY(Calistir(i, cb).Basarili);
        const QStringList log = LogSatirlari();
        // Exactly 12 lines. The failed deletion is the eleventh and is followed only by the
        // closing line; the run still succeeds.
        QCOMPARE(log.size(), 12);
        QVERIFY2(log.at(10).startsWith(QStringLiteral("CNF silinemedi: ") + m_tmp + QStringLiteral("/kelmor_")),
                 qPrintable(log.at(10)));
        QCOMPARE(log.at(11), QStringLiteral("---------- YedekAl bitti ----------"));
        // 16 is the length of "CNF silinemedi: ". The leftover is removed here, so cleanup finds
        // no kelmor_ entry.
        QVERIFY(QDir(log.at(10).mid(16)).removeRecursively());
    }

    // Names that begin with "-" reach the real dump tool as names: both tables come back
    // with their rows, and a file named after "--result-file=" is never touched.
    void namesThatLookLikeOptions_data()
    {
        QTest::addColumn<QString>("db");
        QTest::addColumn<QStringList>("tablolar"); // empty: a full backup
        // Built the same way as in namesThatLookLikeOptions, so the rows name the very file that
        // is planted there.
        const QString kurban = m_dir.filePath(QStringLiteral("kurban"));
        // The first table is called --no-data; its rows must still be in the dump.
        QTest::newRow("table --no-data") << TestSunucu::YeniAd(QStringLiteral("opt"))
                                         << QStringList{QStringLiteral("--no-data"), QStringLiteral("t")};
        QTest::newRow("table --result-file")
            << TestSunucu::YeniAd(QStringLiteral("opt"))
            << QStringList{QStringLiteral("--result-file=") + kurban, QStringLiteral("t")};
        // A database named like the option, backed up in full.
        QTest::newRow("database --result-file") << QStringLiteral("--result-file=") + kurban << QStringList{};
    }

    void namesThatLookLikeOptions()
    {
        ARACLAR_GEREKLI();
        QFETCH(QString, db);
        QFETCH(QStringList, tablolar);
        const QString kurban = m_dir.filePath(QStringLiteral("kurban"));
        DosyaYaz(kurban, "somebody else's file\n");
        // A full backup gets two ordinary tables, a and t; the other rows use the tables they
        // name.
        const QStringList hepsi = tablolar.isEmpty() ? QStringList{QStringLiteral("a"), QStringLiteral("t")} : tablolar;
        QString sql = QStringLiteral("CREATE DATABASE `%1`;").arg(db);
        // Each table gets its own value, 4200 plus its position: the second one holds 4201.
        for (int n = 0; n < hepsi.size(); ++n)
            sql += QStringLiteral("CREATE TABLE `%1`.`%2` (v INT); INSERT INTO `%1`.`%2` VALUES (%3);")
                       .arg(db, hepsi.at(n))
                       .arg(4200 + n);
        TestSunucu::Sql(sql);
        TYedekIstegi i;
        i.Ayar = TestSunucu::Ayar();
        i.Veritabani = db;
        i.YedekMod = tablolar.isEmpty() ? bmTam : bmTablolar;
        i.Tablolar = tablolar;
        i.HedefKlasor = YeniKlasor(QStringLiteral("opt"));
        const TYedekSonuc s = YedekAl(i, TLogProc());
        // Dropped before the checks, so the database goes away even if one of them fails.
        TestSunucu::Sql(QStringLiteral("DROP DATABASE `%1`").arg(db));
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('\n') + LogSatirlari().join(QLatin1Char('\n'))));
        const QString dump = QString::fromUtf8(DosyaOku(s.DosyaYolu));
        // Every table's INSERT must carry its own value, which proves it was dumped as a table.
        for (int n = 0; n < hepsi.size(); ++n)
            QVERIFY2(dump.contains(QRegularExpression(L("INSERT INTO `" + hepsi.at(n) + "` VALUES") +
                                                      QStringLiteral("\\s*\\(%1\\)").arg(4200 + n))),
                     qPrintable(hepsi.at(n)));
        // The file named after --result-file= keeps its content.
        QCOMPARE(DosyaOku(kurban), QByteArray("somebody else's file\n"));
    }

    // Host and user are quoted in the option file like the password: "#" would start a
    // comment there. The real tool logs in as the user whose name holds it.
    void userWithHashLogsIn()
    {
        ARACLAR_GEREKLI();
        const QString db = TestSunucu::YeniAd(QStringLiteral("kul"));
        // The process id makes the user name unique to this test process.
        const QString kullanici = QStringLiteral("ke#l_%1").arg(QCoreApplication::applicationPid());
        TestSunucu::Sql(
            QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.t (v INT); INSERT INTO %1.t VALUES (7);"
                           "CREATE USER '%2'@'%' IDENTIFIED BY 'p#w\\\\\"x'; GRANT ALL ON %1.* TO '%2'@'%';")
                .arg(db, kullanici));
        TYedekIstegi i;
        i.Ayar = TestSunucu::Ayar();
        i.Ayar.Kullanici = kullanici;
        // p#w\"x: a hash, a backslash and a quote, which all need quoting in the option file.
        i.Ayar.Sifre = QStringLiteral("p#w\\\"x");
        i.Veritabani = db;
        i.YedekMod = bmSadeceDB;
        i.HedefKlasor = YeniKlasor(QStringLiteral("kul"));
        const TYedekSonuc s = YedekAl(i, TLogProc());
        // Dropped before the checks, so neither the user nor the database survives a failed run.
        TestSunucu::Sql(QStringLiteral("DROP DATABASE %1; DROP USER '%2'@'%'").arg(db, kullanici));
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('\n') + LogSatirlari().join(QLatin1Char('\n'))));
        QVERIFY(
            QString::fromUtf8(DosyaOku(s.DosyaYolu)).contains(QRegularExpression("INSERT INTO `t` VALUES\\s*\\(7\\)")));
    }

    // A tool whose exit status could not be collected (here: this process ignores
    // SIGCHLD, so the system reaps it) did not succeed, whatever it wrote.
    void lostExitStatusIsAFailedRun()
    {
        // Only on POSIX, where ignoring SIGCHLD makes the system reap the child before its status
        // is collected.
        YALNIZ_POSIX("the status is lost here by ignoring SIGCHLD");
        TYedekIstegi i = SahteIstek();
        Sahte("-- a dump that may be partial\n");
        QStringList cb;
        // Switched back right after the run, before any check can return early.
        TestPlatformu::SigchldYokSay(true);
        const TYedekSonuc s = Calistir(i, cb);
        TestPlatformu::SigchldYokSay(false);
        QVERIFY(!s.Basarili);
        // Hata says the exit code could not be read, whatever the tool wrote.
        QCOMPARE(s.Hata, QStringLiteral("Dump basarisiz (cikis kodu alinamadi)"));
        QCOMPARE(cb.last(), QStringLiteral("HATA: Dump basarisiz (cikis kodu alinamadi)"));
        // The log gives the system error, number 10 with its message.
        QVERIFY(LogSatirlari().contains(
            QStringLiteral("Process bitti, exit code alinamadi GetLastError=10 (No child processes)")));
        // What the tool wrote was not kept.
        QCOMPARE(Yedekler(i.HedefKlasor), QStringList());
    }

    // A stop signal (caught as in the headless commands) that comes before the tool
    // starts, or while the dump is packed: the run fails with the signal's name and
    // leaves no partial file; a complete dump is no partial file and stays.
    void stopSignalEndsTheRun_data()
    {
        QTest::addColumn<QString>("ne");        // the progress line on which the signal comes
        QTest::addColumn<QStringList>("kalan"); // what the target folder holds afterwards (patterns)
        QTest::addColumn<bool>("aracCalisti");
        // The signal comes on the "Hedef" line, before the option file or the tool exists: nothing
        // is left and the tool never ran.
        QTest::newRow("before the tool starts") << "  Hedef: " << QStringList{} << false;
        // The signal comes as packing starts, after the complete dump: the .sql stays.
        QTest::newRow("while packing") << "  ZIP olusturuluyor..." << QStringList{"shop_tam_" + kZaman + "\\.sql"}
                                       << true;
    }

    void stopSignalEndsTheRun()
    {
        QFETCH(QString, ne);
        QFETCH(QStringList, kalan);
        QFETCH(bool, aracCalisti);
        YALNIZ_POSIX("stop signals; on Windows they are console events");
        // The stop signals are caught for this test; DurdurmaSinyaliniUnut undoes that after the
        // run.
        DurdurmaSinyalleriniYakala();
        TYedekIstegi i = SahteIstek();
        i.ZipYap = true;
        const QString kayit = m_dir.filePath(QStringLiteral("durdur"));
        // An old .args file is removed, so its existence afterwards proves this run started the
        // tool.
        QFile::remove(kayit + QStringLiteral(".args"));
        Ortam("KELMOR_FAKE_KAYIT", QFile::encodeName(kayit));
        // 3 << 20 bytes, i.e. 3 MiB, checked in full below.
        Sahte(QByteArray(3 << 20, 'd'));
        QStringList cb;
        // The callback raises SIGTERM in this process as soon as the chosen line arrives.
        const TYedekSonuc s = YedekAl(i, [&](const QString& satir) {
            cb << satir;
            if (satir.startsWith(ne))
                ::raise(SIGTERM);
        });
        DurdurmaSinyaliniUnut();
        QVERIFY(!s.Basarili);
        QCOMPARE(s.Hata, QStringLiteral("Durdurma sinyali alindi: SIGTERM"));
        QCOMPARE(cb.last(), QStringLiteral("HATA: Durdurma sinyali alindi: SIGTERM"));
        const QStringList dosyalar = Yedekler(i.HedefKlasor);
        const QString uyusmazlik = Uyusmazlik(dosyalar, kalan);
        QVERIFY2(uyusmazlik.isEmpty(), qPrintable(uyusmazlik));
        // The .args file exists only if the tool was started.
        QCOMPARE(QFileInfo::exists(kayit + QStringLiteral(".args")), aracCalisti);
        // Not even the option file is made once the stop came before it.
        QCOMPARE(LogSatirlari().join(u'\n').contains(QStringLiteral("CNF olusturuldu: ")), aracCalisti);
        // Even a stopped run ends the log with the closing line.
        QCOMPARE(LogSatirlari().last(), QStringLiteral("---------- YedekAl bitti ----------"));
        if (aracCalisti) {
            // The kept .sql is the complete dump, all 3 MiB of it.
            QCOMPARE(DosyaOku(i.HedefKlasor + QLatin1Char('/') + dosyalar.first()).size(), 3 << 20);
            // The signal's name also appears as the packing error.
            QVERIFY(cb.contains(QStringLiteral("  HATA: ZIP olusturulamadi: Durdurma sinyali alindi: SIGTERM")));
        }
    }

    // The archive grows with the dump: by the time the tool ends, all it wrote is packed
    // already (the progress says so, and the unfinished archive is there under a name
    // no backup has). A dump that fails or is stopped after that leaves no archive, no
    // unfinished one and no dump.
    void packingFollowsTheDump_data()
    {
        // How the tool ends: complete, exit code 2, an error line, or stopped by a signal.
        QTest::addColumn<QString>("nasil");
        QTest::addColumn<QString>("hata"); // empty: the backup succeeds
        // The caller proves the archive afterwards: packing reads back the compressed bytes only.
        QTest::addColumn<bool>("sonraDenetlenir");
        // The same complete dump with and without the later check, so both packing paths are
        // covered.
        QTest::newRow("complete dump") << "tamam" << QString() << false;
        QTest::newRow("complete dump, proven afterwards") << "tamam" << QString() << true;
        QTest::newRow("exit code 2 at the end") << "kod2"
                                                << "Dump basarisiz (cikis kodu: 2)" << false;
        QTest::newRow("error line in the error stream") << "stderr"
                                                        << "Dump basarisiz (cikis kodu: 0)" << true;
        QTest::newRow("stop signal while the tool runs") << "sinyal"
                                                         << "Durdurma sinyali alindi: SIGTERM" << false;
    }
    // Every row packs the dump while the tool still runs. The test sees the unfinished archive at
    // the moment all bytes are packed, then checks what is left.
    void packingFollowsTheDump()
    {
        QFETCH(QString, nasil);
        QFETCH(QString, hata);
        QFETCH(bool, sonraDenetlenir);
        QByteArray dump;
        // INSERT lines with Turkish text until the dump passes 3 MiB.
        for (int n = 0; dump.size() < (3 << 20); ++n)
            dump += "INSERT INTO `t` VALUES (" + QByteArray::number(n) + ",'çalışkan öğrenci');\n";
        // Only the stderr row gets an error line, and only the kod2 row exits with 2.
        Sahte(dump, nasil == QLatin1String("stderr") ? "mariadb-dump: Got error: 2013: Lost connection\n" : "",
              nasil == QLatin1String("kod2") ? 2 : 0);
        if (nasil == QLatin1String("sinyal")) {
            YALNIZ_POSIX("a stop signal raised in this process");
            DurdurmaSinyalleriniYakala();
            // The tool sleeps 30 seconds after writing; the signal from the progress callback has
            // to end the run first.
            Ortam("KELMOR_FAKE_UYKU", "30");
        } else {
            // The tool ends once everything it wrote is packed, as a long dump does.
            QFile::remove(m_dir.filePath(QStringLiteral("paketlendi")));
            // The tool waits until this file exists. The progress callback creates it once every
            // byte is packed, so the tool cannot end earlier. The remove before it keeps a file
            // from an earlier row from releasing it too soon.
            Ortam("KELMOR_FAKE_BEKLE", "dosya:" + QFile::encodeName(m_dir.filePath(QStringLiteral("paketlendi"))));
        }
        TYedekIstegi i = SahteIstek();
        i.ZipYap = true;
        // Dogrulanacak asks for the check after the run.
        i.Dogrulanacak = sonraDenetlenir;
        // The progress callback runs on the packer's thread and the line callback does not, so
        // both take this lock before touching olaylar or tmpVardi.
        std::mutex kilit;
        // Lines and packing reports share one list, so their relative order can be checked.
        QStringList olaylar; // callback lines and packing reports, in the order they came
        // Set from the packer's thread while it holds the lock, and read only after YedekAl has
        // returned.
        bool tmpVardi = false;
        const TYedekSonuc s = YedekAl(
            i,
            [&](const QString& satir) {
                std::lock_guard<std::mutex> k(kilit);
                olaylar << satir;
            },
            [&](const TIlerleme& il) {
                std::lock_guard<std::mutex> k(kilit);
                // Only packing progress is expected here.
                QCOMPARE(il.Adim, TIlerleme::Paketleme);
                // Acts once, on the report that counts the whole dump as packed.
                if (il.Yapilan != dump.size() || olaylar.contains(QStringLiteral("paketlendi")))
                    return;
                // The marker is recorded before the file that releases the tool is created, so it
                // always comes before the tool's end.
                olaylar << QStringLiteral("paketlendi");
                (void)QFile(m_dir.filePath(QStringLiteral("paketlendi"))).open(QIODevice::WriteOnly);
                // Names looked at one by one: a name filter would compile a regular expression on
                // the packer's thread, where PCRE2's JIT crashes under Wine.
                const QStringList adlar = QDir(i.HedefKlasor).entryList(QDir::Files);
                // While packing, the archive exists only under a name ending in .zip.tmp.
                tmpVardi = std::any_of(adlar.cbegin(), adlar.cend(),
                                       [](const QString& ad) { return ad.endsWith(QLatin1String(".zip.tmp")); });
                if (nasil == QLatin1String("sinyal"))
                    ::raise(SIGTERM);
            });
        DurdurmaSinyaliniUnut();
        QCOMPARE(s.Hata, hata);
        // Every row, failed ones included, had the unfinished archive in place while packing ran.
        QVERIFY(tmpVardi);
        const qsizetype paketlendi = olaylar.indexOf(QStringLiteral("paketlendi"));
        QVERIFY2(paketlendi >= 0, qPrintable(olaylar.join(u'|')));
        if (hata.isEmpty()) {
            // The tool ended only after everything was packed: "SQL tamam" comes later.
            QVERIFY(paketlendi < olaylar.indexOf(QRegularExpression(QStringLiteral("  SQL tamam: .*"))));
            QVERIFY2(s.DosyaYolu.endsWith(QStringLiteral(".zip")), qPrintable(olaylar.join(u'|')));
            // Only the archive is left: no .sql and no .zip.tmp.
            QCOMPARE(Yedekler(i.HedefKlasor), QStringList{QFileInfo(s.DosyaYolu).fileName()});
            QString pyHata;
            const QList<PyZipGirdi> girdiler = PythonZipOku(s.DosyaYolu, pyHata);
            QVERIFY2(pyHata.isEmpty(), qPrintable(pyHata));
            QCOMPARE(girdiler.size(), 1);
            // The single entry holds the dump byte for byte.
            QCOMPARE(girdiler.first().Icerik, dump);
        } else {
            // A failed or stopped run leaves the folder empty.
            QCOMPARE(Yedekler(i.HedefKlasor), QStringList());
            // The ZIP line never comes, since packing did not start after the dump.
            QVERIFY(!olaylar.contains(QStringLiteral("  ZIP olusturuluyor...")));
        }
    }

    // A backup is a full copy of the customer's data: whatever the umask, the folders
    // the run makes and the files it writes are the owner's only; a folder that was
    // there keeps its mode.
    void filesAndFoldersArePrivate_data()
    {
        // The same checks for a plain .sql and for an archive.
        QTest::addColumn<bool>("zip");
        QTest::newRow("dump") << false;
        QTest::newRow("archive") << true;
    }

    void filesAndFoldersArePrivate()
    {
        QFETCH(bool, zip);
        YALNIZ_POSIX("file modes");
        TYedekIstegi i = SahteIstek();
        i.ZipYap = zip;
        const QString var = i.HedefKlasor;
        QVERIFY(QDir().mkpath(var));
        // The existing folder gets 0755; it must keep that mode.
        QCOMPARE(::chmod(QFile::encodeName(var).constData(), 0755), 0);
        i.HedefKlasor = var + QStringLiteral("/yeni/alt");
        Sahte("-- dump\n");
        QStringList cb;
        // An umask of 0 would let any mode through, so the private modes must come from the run
        // itself. The old mask is restored right after the run.
        const mode_t eski = ::umask(0);
        const TYedekSonuc s = Calistir(i, cb);
        ::umask(eski);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        QCOMPARE(s.DosyaYolu.endsWith(QStringLiteral(".zip")), zip);
        // The backup file is readable and writable by its owner only.
        QCOMPARE(Kip(s.DosyaYolu), 0600);
        // Both folders the run made are 0700, the middle one as well as the target.
        QCOMPARE(Kip(var + QStringLiteral("/yeni")), 0700);
        QCOMPARE(Kip(i.HedefKlasor), 0700);
        // The folder that was already there is untouched.
        QCOMPARE(Kip(var), 0755);
    }

    // The target folder: "~/" is the home folder; a relative one is refused before
    // anything is made, wherever the program was started.
    void targetFolderAsWritten_data()
    {
        // Whether the target starts with "~/", is bare relative, or starts with "./".
        QTest::addColumn<QString>("hedef");
        QTest::addColumn<QString>("hata");
        QTest::newRow("home") << "~/yedek" << QString();
        QTest::newRow("relative") << "yedek"
                                  << "Hedef klasor tam yol olmali: yedek";
        QTest::newRow("dot") << "./yedek"
                             << "Hedef klasor tam yol olmali: ./yedek";
    }

    void targetFolderAsWritten()
    {
        QFETCH(QString, hedef);
        QFETCH(QString, hata);
        if (hedef.startsWith(u'~'))
            YALNIZ_POSIX("\"~/\" as the home folder");
        // A home folder of its own, with a working folder inside it. A relative target that
        // slipped through would land in that working folder.
        const QString ev = YeniKlasor(QStringLiteral("ev"));
        QVERIFY(QDir().mkpath(ev + QStringLiteral("/cwd")));
        // HOME and the working folder are both restored right after the run, before any check.
        const QByteArray eskiHome = qgetenv("HOME");
        const QString eskiCwd = QDir::currentPath();
        qputenv("HOME", QFile::encodeName(ev));
        QDir::setCurrent(ev + QStringLiteral("/cwd"));
        TYedekIstegi i = SahteIstek();
        i.HedefKlasor = hedef;
        Sahte("-- dump\n");
        QStringList cb;
        const TYedekSonuc s = Calistir(i, cb);
        QDir::setCurrent(eskiCwd);
        qputenv("HOME", eskiHome);
        QCOMPARE(s.Hata, hata);
        // Nothing may be written in the working folder, whether the target was accepted or
        // refused.
        QCOMPARE(Yedekler(ev + QStringLiteral("/cwd")), QStringList());
        if (hata.isEmpty()) {
            // "~/yedek" resolves to the yedek folder inside the home set above.
            QCOMPARE(QFileInfo(s.DosyaYolu).absolutePath(), ev + QStringLiteral("/yedek"));
        } else {
            // A refused target produces no opening lines: the error is the only callback line.
            QCOMPARE(cb, QStringList{QStringLiteral("HATA: ") + hata});
            QCOMPARE(LogSatirlari().last(), QStringLiteral("HATA: ") + hata);
        }
    }

    // A name that no path may hold ends the run with an error, before any option file.
    void controlCharacterInTheNameRaises()
    {
        TYedekIstegi i = SahteIstek();
        // A control character in the database name.
        i.Veritabani = QStringLiteral("sh\x01op");
        QStringList cb;
        // The run throws KelmorHata instead of returning a failed result.
        QVERIFY_THROWS_EXCEPTION(KelmorHata, Calistir(i, cb));
        // It throws before any callback line is sent.
        QVERIFY(cb.isEmpty());
        // The log never gets its closing line, because the throw leaves YedekAl early.
        QVERIFY(!LogSatirlari().contains(QStringLiteral("---------- YedekAl bitti ----------")));
    }
};

// Builds main without a GUI application and runs every test slot of TestBackupRun.
QTEST_GUILESS_MAIN(TestBackupRun)
#include "TestBackupRun.moc"

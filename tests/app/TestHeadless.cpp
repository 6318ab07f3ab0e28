// "KelmorBackup /yedek <db>" end to end: a copy of the real executable with an
// ayarlar.ini next to it that points at the suite's server, the real dump tool, and
// the archive replayed with the real client into a new database.
#include "core/uConfig.h"
#include "platform/Yollar.h"
#include "tests/common/LogSatirlari.h"
#include "tests/common/Program.h"
#include "tests/common/PythonZip.h"
#include "tests/common/SistemIzi.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

// A dump as the dump tool ends it: a backup with it is complete.
const QByteArray kTamDump = "-- MariaDB dump 10.19\n--\n-- Host: 127.0.0.1    Database: shop\n\n"
                            "CREATE TABLE `t` (`v` int);\nINSERT INTO `t` VALUES (1);\n\n"
                            "-- Dump completed on 2020-01-01 00:00:00\n";

// The archive's one entry as Python's zipfile reads it; empty when it is not one entry.
QByteArray ZipIcerigi(const QString& zip, QString& ad)
{
    // Only the entry count decides the result; the error text in `hata` is not read. When the
    // count is not 1, an empty array comes back and `ad` is left as it was, so callers compare
    // `ad` as well as the contents.
    QString hata;
    const QList<PyZipGirdi> girdiler = PythonZipOku(zip, hata);
    if (girdiler.size() != 1)
        return QByteArray();
    ad = girdiler.first().Ad;
    return girdiler.first().Icerik;
}

} // namespace

// Every test runs a private copy of the program, set up through an ayarlar.ini beside it. It
// starts the copy either to its end through Calistir or as a QProcess it can signal or kill, then
// judges the run by its exit code, its standard streams, the event lines of its log and the files
// left in the backup folder.
class TestHeadless : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // m_tmp is passed to each run as its temporary folder, and cleanup() requires it to be empty
    // after every test. m_yedek is replaced by init() before each test and each data row, so runs
    // never see one another's backups.
    QString m_exe, m_tmp, m_yedek;
    // Only grows, once per init(), so folder names never repeat within the process: the third test
    // or row run, whatever it is, gets suffix 3. ordinaryUserWithTheProgramInAFolderNotItsOwn
    // reuses the current value to name its own folders.
    int m_sayac = 0;
    QByteArray m_cikti, m_hata; // of the last Calistir

    // Writes ayarlar.ini next to the copied executable.
    void AyarYaz(const std::function<void(TKelmorAyar&)>& degistir = {})
    {
        // Starts from the suite server's settings, so a test only changes the fields it cares
        // about in `degistir`.
        TKelmorAyar a = TestSunucu::Ayar();
        a.YedekKlasoru = m_yedek;
        a.ZipYap = true;
        // The last-backup fields get fixed values, so the file already holds them before any run.
        // fullBackupReplaysToTheSameData then compares the whole file byte for byte to show that a
        // headless run rewrites none of it.
        a.SonYedek = QStringLiteral("01.02.2026 10:30");
        a.SonYedekDosya = QStringLiteral("/eski/yedek.zip");
        if (degistir)
            degistir(a);
        // The executable folder is set only for the save and cleared right after. Later settings
        // code in this test process therefore does not keep writing beside the copied program.
        ExeKlasoruAyarla(m_dir.filePath(QStringLiteral("exe")));
        AyarlariKaydet(a);
        ExeKlasoruAyarla(QString());
    }

    // How a run is started: a parent program in front of it (perl setting up signals or
    // the umask), environment variables for the stand-in tools, a working folder.
    struct Baslatma {
        // A command placed in front of the executable, which receives the executable and its
        // arguments as its own arguments, e.g. perl's "exec @ARGV".
        QStringList Onek;
        // Added last by Ortam(), so a key given here wins over the inherited environment and over
        // the temporary folder set up for every run.
        QMap<QString, QString> Ortam;
        // Empty keeps the test's own working folder.
        QString Klasor;
        // Empty means m_exe.
        QString Exe; // another copy of the program
    };

    // Builds the child's environment in a fixed order: the system's, then the display platform,
    // the temporary folder and the XDG removals, then b.Ortam. That order is why a row can still
    // point HOME and TMPDIR elsewhere.
    QProcessEnvironment Ortam(const Baslatma& b) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets a start without arguments open its window with no display,
        // as the "pencere" row of the last test needs.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        TestPlatformu::GeciciKlasoruAyarla(env, m_tmp);
        // The user's folders are the test's to choose.
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_STATE_HOME"));
        for (auto it = b.Ortam.cbegin(); it != b.Ortam.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    // For example, with Onek {perl, -e, script} and args {/yedek, db} the command is perl -e
    // script <exe> /yedek db. With Onek empty, the first word is the executable itself.
    QStringList Komut(const QStringList& args, const Baslatma& b) const
    {
        return b.Onek + QStringList{b.Exe.isEmpty() ? m_exe : b.Exe} + args;
    }

    // Used where a test must act on the running process (signal it, kill it, or start a second run
    // beside it) instead of waiting for its end. The first word of Komut becomes the program and
    // the rest its arguments.
    void Hazirla(QProcess& p, const QStringList& args, const Baslatma& b) const
    {
        const QStringList komut = Komut(args, b);
        p.setProgram(komut.first());
        p.setArguments(komut.mid(1));
        p.setProcessEnvironment(Ortam(b));
        if (!b.Klasor.isEmpty())
            p.setWorkingDirectory(b.Klasor);
    }

    // Runs the program to its end; its standard output and error land in m_cikti, m_hata.
    int Calistir(const QStringList& args, const Baslatma& b = {})
    {
        // Each call overwrites m_cikti and m_hata, so a test that needs an earlier run's streams
        // must copy them before the next call.
        const Program::Sonuc s = Program::Calistir(Komut(args, b), Ortam(b), b.Klasor);
        m_cikti = s.Cikti;
        m_hata = s.Hata;
        return s.Kod;
    }

    // A complete backup archive (another archiver's) at `yol`.
    void TamYedekYaz(const QString& yol) const
    {
        // A failing QVERIFY here returns only from this helper: the calling test is marked failed
        // but goes on running.
        QVERIFY(QDir().mkpath(QFileInfo(yol).absolutePath()));
        // QFile::copy does not overwrite, so a name that already exists fails the QVERIFY instead
        // of silently keeping the old file.
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("tam.zip")), yol));
    }

    // Old complete backups of `db` in the backup folder, oldest first.
    QStringList EskiYedekler(const QString& db, int n, const QString& klasor = QString())
    {
        // Days are counted from 10 so every day field has two digits. Sorting by name is then the
        // same as sorting by age; n = 12 gives days 10 to 21.
        QStringList s;
        for (int i = 0; i < n; ++i) {
            s << QStringLiteral("%1_tam_2020-01-%2_00-00-00.zip").arg(db).arg(i + 10);
            TamYedekYaz((klasor.isEmpty() ? m_yedek : klasor) + QLatin1Char('/') + s.last());
        }
        return s;
    }

    // A parent that ignores SIGCHLD; the setting survives exec.
    static QStringList SigchldYoksayan()
    {
        // POSIX keeps an ignored signal ignored across exec. The program therefore starts with
        // SIGCHLD ignored, a state in which the system reaps children itself and waiting for their
        // exit status can fail.
        return {QStringLiteral("perl"), QStringLiteral("-e"), QStringLiteral("$SIG{CHLD}='IGNORE'; exec @ARGV")};
    }

    // Each start of the program moves the previous log aside (concurrentRunsKeepTheirWholeStory
    // checks this), so the file holds the last run. Raw bytes are for searches such as the
    // password or a header count.
    QByteArray HamLog() const { return DosyaOku(m_dir.filePath(QStringLiteral("exe/kelmor_debug.log"))); }

    // The event texts that LogOlaylari takes from the raw log; every line comparison and
    // Log().last() work on these.
    QStringList Log() const { return LogOlaylari(HamLog()); }

    // Files only, in name order, which for these backup names is oldest first.
    QStringList Dosyalar() const { return QDir(m_yedek).entryList(QDir::Files, QDir::Name); }

    QString Ini() const { return m_dir.filePath(QStringLiteral("exe/ayarlar.ini")); }

private Q_SLOTS:
    // Needs no server. Only the folders, the program copy and the complete archive that the
    // retention tests copy as old backups are prepared here.
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("exe")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("tmp")));
        m_tmp = m_dir.filePath(QStringLiteral("tmp"));
        m_exe = Program::Kopyala(m_dir.filePath(QStringLiteral("exe")));
        QVERIFY(!m_exe.isEmpty());
        // Written with Python's zipfile, so the old backups are archives made by another archiver,
        // holding kTamDump under the name eski.sql.
        PythonZipYaz(m_dir.filePath(QStringLiteral("tam.zip")), {{QStringLiteral("eski.sql"), kTamDump}});
    }

    // A folder of its own for every test and every row of one.
    void init()
    {
        // The folder is only named here and not created, so fullBackupReplaysToTheSameData can
        // require the program to create it.
        m_yedek = m_dir.filePath(QStringLiteral("yedek_%1_%2").arg(QTest::currentTestFunction()).arg(++m_sayac));
    }

    // No option file may ever stay behind in the temporary folder.
    void cleanup()
    {
        // Hidden entries count too; any option file or work file left behind by a run fails the
        // test it belongs to.
        const QStringList kalan = QDir(m_tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY2(kalan.isEmpty(), qPrintable(kalan.join(u' ')));
    }

    void fullBackupReplaysToTheSameData()
    {
        ARACLAR_GEREKLI();
        // A fresh database name per run, so concurrent suite programs on the shared server do not
        // collide.
        const QString db = TestSunucu::YeniAd(QStringLiteral("hl"));
        // Covers non-ASCII text, quotes, backslashes, binary bytes, NULLs, a 4-byte character,
        // InnoDB and MyISAM with a foreign key, and one object of each kind but routines, of which
        // there are two. Row counts expected in the log: musteri 3, hareket 3 from the SELECT plus
        // 1 from the CALL = 4, gunluk 1. The trigger is created after the SELECT, so only the
        // CALL's insert fires it; that makes 8 rows in all.
        TestSunucu::Sql(
            QStringLiteral(
                "CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci;\n"
                "USE %1;\n"
                "CREATE TABLE musteri (id INT PRIMARY KEY AUTO_INCREMENT, ad VARCHAR(60) NOT NULL, sehir VARCHAR(40), "
                "  bakiye DECIMAL(12,2) DEFAULT 0, notlar TEXT, resim BLOB, kayit DATETIME) ENGINE=InnoDB;\n"
                "CREATE TABLE hareket (id INT PRIMARY KEY AUTO_INCREMENT, musteri_id INT NOT NULL, tutar "
                "DECIMAL(12,2), "
                "  FOREIGN KEY (musteri_id) REFERENCES musteri(id)) ENGINE=InnoDB;\n"
                "CREATE TABLE gunluk (id INT PRIMARY KEY AUTO_INCREMENT, olay VARCHAR(100)) ENGINE=MyISAM;\n"
                "INSERT INTO musteri (ad, sehir, bakiye, notlar, resim, kayit) VALUES "
                "  ('Şükrü Çağlar', 'İstanbul', 1500.75, 'ığüşöç ĞÜŞİÖÇ \\'tırnak\\' \"çift\" \\\\ ters', "
                "   0x00FF10E2, '2026-08-23 20:49:32'),"
                "  ('Ayşe Yılmaz', 'Iğdır', -20.50, NULL, NULL, NULL),"
                "  ('Emoji 😀', 'Muş', 0, 'satır1\\nsatır2\\ttab', '', '1999-12-31 23:59:59');\n"
                "INSERT INTO hareket (musteri_id, tutar) SELECT id, bakiye / 3 FROM musteri;\n"
                "CREATE VIEW v_bakiye AS SELECT m.ad, SUM(h.tutar) AS toplam FROM musteri m JOIN hareket h "
                "  ON h.musteri_id = m.id GROUP BY m.ad;\n"
                "CREATE TRIGGER trg_hareket AFTER INSERT ON hareket FOR EACH ROW "
                "  INSERT INTO gunluk (olay) VALUES (CONCAT('hareket eklendi: ', NEW.tutar));\n"
                "CREATE PROCEDURE p_ekle(IN m INT, IN t DECIMAL(12,2)) INSERT INTO hareket (musteri_id, tutar) VALUES "
                "(m, t);\n"
                "CREATE FUNCTION f_kare(x INT) RETURNS INT DETERMINISTIC RETURN x * x;\n"
                "CREATE EVENT e_temizle ON SCHEDULE EVERY 1 DAY DISABLE DO DELETE FROM gunluk WHERE id < 0;\n"
                "CALL p_ekle(1, 99.99);\n")
                .arg(db));
        AyarYaz();
        // Because the folder is absent, the log must show the program creating it ("Hedef klasor
        // yok, olusturuluyor").
        QVERIFY(!QFileInfo::exists(m_yedek));
        // Read before the run for the byte comparison after it.
        const QByteArray iniOnce = DosyaOku(Ini());

        QCOMPARE(Calistir({QStringLiteral("/yedek"), db}), 0);

        const QStringList dosyalar = Dosyalar();
        QCOMPARE(dosyalar.size(), 1);
        // The name must be the database, "_tam_" and a timestamp with nothing before or after;
        // anchoredPattern rejects extra text on either side.
        const QString zipAdi = dosyalar.first();
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(
                                        L(db) + QStringLiteral("_tam_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.zip")))
                     .match(zipAdi)
                     .hasMatch(),
                 qPrintable(zipAdi));
        const QString zipYolu = m_yedek + QLatin1Char('/') + zipAdi;
        // chopped(4) drops ".zip", so the archive's one entry must be the same name ending in
        // ".sql".
        const QString sqlAdi = zipAdi.chopped(4) + QStringLiteral(".sql");
        QString girdi;
        const QByteArray sql = ZipIcerigi(zipYolu, girdi);
        QCOMPARE(girdi, sqlAdi);

        // The log: the start line, the run's trace and its progress lines interleaved, the end line.
        const QString cnf = L(m_tmp) + QStringLiteral("/kelmor_\\d+(_\\d+)?\\.cnf");
        // An empty result means the log matched the expected lines. The option file is matched as
        // a pattern under m_tmp, since its number changes from run to run. The KB figures are
        // integer divisions: a 5000-byte dump is logged as 4 KB.
        const QString hata = Uyusmazlik(
            Log(),
            {L("Ayar dosyasi: " + Ini()), L("BASSIZ YEDEK basliyor: db=" + db),
             L("---------- YedekAl baslatildi ----------"), L("Veritabani: " + db + ", Mod: tam, Hedef: " + m_yedek),
             L(QStringLiteral("Host: 127.0.0.1:%1, Kullanici: root, Bin: /usr/bin").arg(TestSunucu::Ayar().Port)),
             L("DumpExeBul -> \"/usr/bin/mariadb-dump\""), L("Hedef klasor yok, olusturuluyor: " + m_yedek),
             L("Cikti SQL: " + m_yedek + "/" + sqlAdi), L("[yedek] " + QString(50, u'=')),
             L("[yedek] Yedekleme basliyor: " + db), L("[yedek]   Mod: tam"), L("[yedek]   Hedef: " + sqlAdi),
             "CNF olusturuldu: " + cnf, L("Komut: /usr/bin/mariadb-dump --defaults-extra-file=") + cnf + ".* " + L(db),
             L("Process bitti, exit code: 0"), L(QStringLiteral("[yedek]   SQL tamam: %1 KB").arg(sql.size() / 1024)),
             L("[yedek]   ZIP olusturuluyor..."),
             L(QStringLiteral("[yedek]   ZIP tamam: %1 KB").arg(QFileInfo(zipYolu).size() / 1024)),
             L(QStringLiteral("YedekAl BASARILI: %1 (%2 bytes)").arg(zipYolu).arg(QFileInfo(zipYolu).size())),
             L("[yedek] "), L("[yedek] YEDEK TAMAM"), L("[yedek]   Dosya: " + zipAdi), L("[yedek]   Konum: " + m_yedek),
             L("[yedek] " + QString(50, u'=')), "CNF silindi: " + cnf, L("---------- YedekAl bitti ----------"),
             // The archive check the settings ask for by default, with what the dump holds.
             L("[yedek] Dogrulama basliyor: " + zipYolu), L("[yedek]   ZIP acildi: " + sqlAdi),
             L("[yedek]   gunluk: 1 satir"), L("[yedek]   hareket: 4 satir"), L("[yedek]   musteri: 3 satir"),
             L("[yedek]   Arsiv denetimi tamam: 3 tablo, 8 satir, 1 gorunum, 2 rutin, 1 tetikleyici, 1 olay"),
             L("[yedek] DOGRULAMA TAMAM"),
             L(QStringLiteral("BASSIZ YEDEK OK: %1 (%2 bytes) (dogrulandi)")
                   .arg(zipYolu)
                   .arg(QFileInfo(zipYolu).size()))});
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        // The password from the settings must appear nowhere in the raw log, not even in the
        // option file's command line.
        QVERIFY(!HamLog().contains(TestSunucu::Ayar().Sifre.toUtf8()));
        QCOMPARE(DosyaOku(Ini()), iniOnce); // the headless run never writes the settings
        // A good run is silent: cron mails nothing.
        QCOMPARE(m_cikti, QByteArray());
        // Standard error is empty too, so the verification lines reach only the log.
        QCOMPARE(m_hata, QByteArray());

        // Replay into a new database: the same rows and the same objects.
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("hl_geri"));
        // Made with the source's character set and collation, so the replay lands in a database
        // set up like the source.
        TestSunucu::Sql(
            QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci").arg(hedef));
        QString istemciCiktisi, istemciHatasi;
        // The client replays the dump taken from the archive, not the database itself, so only
        // what the backup holds can reach the target.
        QVERIFY2(TestSunucu::IstemciyleDene(sql, hedef, istemciCiktisi, istemciHatasi),
                 qPrintable("replaying the backup failed: " + istemciHatasi));
        for (const char* t : {"musteri", "hareket", "gunluk"}) {
            // CHECKSUM TABLE answers "name<TAB>sum"; section 1 keeps the sum alone.
            const QString kaynakSum =
                TestSunucu::Sql(QStringLiteral("CHECKSUM TABLE %1.%2").arg(db, QLatin1String(t))).section(u'\t', 1);
            const QString hedefSum =
                TestSunucu::Sql(QStringLiteral("CHECKSUM TABLE %1.%2").arg(hedef, QLatin1String(t))).section(u'\t', 1);
            // An empty or NULL sum would compare equal on both sides and prove nothing, so the
            // source's must be a real value.
            QVERIFY2(!kaynakSum.trimmed().isEmpty() && kaynakSum.trimmed() != QLatin1String("NULL"), t);
            QCOMPARE(hedefSum, kaynakSum);
        }
        const QString nesneler =
            QStringLiteral("SELECT (SELECT COUNT(*) FROM information_schema.VIEWS WHERE TABLE_SCHEMA='%1'), "
                           "(SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA='%1'), "
                           "(SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA='%1'), "
                           "(SELECT COUNT(*) FROM information_schema.EVENTS WHERE EVENT_SCHEMA='%1')");
        // One view, one trigger, two routines (procedure and function) and one event, as created
        // in the source.
        QCOMPARE(TestSunucu::Sql(nesneler.arg(hedef)), QStringLiteral("1\t1\t2\t1\n"));
        // The view joins and sums two tables, so equal output shows the relations and decimals
        // came back, not just the row counts.
        QCOMPARE(TestSunucu::Sql(QStringLiteral("SELECT * FROM v_bakiye ORDER BY ad"), hedef),
                 TestSunucu::Sql(QStringLiteral("SELECT * FROM v_bakiye ORDER BY ad"), db));
        // The 4-byte character survives the dump, the archive and the replay.
        QCOMPARE(TestSunucu::Sql(QStringLiteral("SELECT ad FROM musteri WHERE id = 3"), hedef),
                 QStringLiteral("Emoji 😀\n"));
        // The trigger came back alive.
        TestSunucu::Sql(QStringLiteral("CALL p_ekle(2, 5)"), hedef);
        // The CALL runs only in the target, so the target's gunluk must hold one row more than the
        // source's: 1 in the source gives 2 in the target.
        QCOMPARE(TestSunucu::Sql(QStringLiteral("SELECT COUNT(*) FROM gunluk"), hedef),
                 TestSunucu::Sql(QStringLiteral("SELECT COUNT(*) + 1 FROM gunluk"), db));
        TestSunucu::Sql(QStringLiteral("DROP DATABASE %1; DROP DATABASE %2").arg(db, hedef));
    }

    void successKeepsTheTenNewestOwnBackups()
    {
        ARACLAR_GEREKLI();
        const QString db = TestSunucu::YeniAd(QStringLiteral("hl_ret"));
        TestSunucu::Sql(
            QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.t (a INT); INSERT INTO %1.t VALUES (1)").arg(db));
        // Without packing, the new backup is a .sql file beside the old .zip ones, and the
        // retention counts both under the same name prefix.
        AyarYaz([](TKelmorAyar& a) { a.ZipYap = false; });
        QStringList eski, baskasi;
        // Eleven old ones plus the new one make 12, so a limit of ten removes the two oldest (eski
        // 0 and 1).
        for (int i = 0; i < 11; ++i)
            eski << QStringLiteral("%1_tam_2020-01-%2_00-00-00.zip").arg(db).arg(i + 10);
        // Names that start with db + "_test" belong to another database's prefix and must not be
        // counted or removed.
        for (int i = 0; i < 3; ++i)
            baskasi << QStringLiteral("%1_test_tam_2019-01-0%2_00-00-00.zip").arg(db).arg(i + 1);
        for (const QString& f : eski + baskasi)
            TamYedekYaz(m_yedek + QLatin1Char('/') + f);

        QCOMPARE(Calistir({QStringLiteral("/yedek"), db}), 0);
        QVERIFY2(Log().last().startsWith(QStringLiteral("BASSIZ YEDEK OK: ") + m_yedek + QLatin1Char('/') + db +
                                         QStringLiteral("_tam_")),
                 qPrintable(Log().last()));
        // ".sql (" in the last line shows the reported file is the unpacked dump.
        QVERIFY(Log().last().contains(QStringLiteral(".sql (")));
        const QStringList kalan = Dosyalar();
        QCOMPARE(kalan.size(), 10 + 3);
        for (const QString& f : baskasi)
            QVERIFY(kalan.contains(f));
        QVERIFY(!kalan.contains(eski.at(0)));
        QVERIFY(!kalan.contains(eski.at(1)));
        for (const QString& f : eski.mid(2))
            QVERIFY(kalan.contains(f));
        TestSunucu::Sql(QStringLiteral("DROP DATABASE %1").arg(db));
    }

    void failedRunDeletesNothing()
    {
        ARACLAR_GEREKLI();
        // A wrong password makes the dump tool fail at login.
        AyarYaz([](TKelmorAyar& a) { a.Sifre = QStringLiteral("yanlis-sifre"); });
        QStringList eski;
        // Twelve old backups of a database every server has: two over the limit, so a retention
        // that ran anyway would visibly delete some.
        for (int i = 0; i < 12; ++i) {
            eski << QStringLiteral("mysql_tam_2020-01-%1_00-00-00.zip").arg(i + 10);
            TamYedekYaz(m_yedek + QLatin1Char('/') + eski.last());
        }
        QCOMPARE(Calistir({QStringLiteral("/yedek"), QStringLiteral("mysql")}), 1);
        // The reason reaches the admin: cron mails standard error, the journal keeps it. It
        // is the tool's own line, not only its exit code.
        const QString satir = Log().last();
        // The line carries the tool's exit code and its own error text; only the text after the
        // error number is left as a pattern.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(
                                        L("BASSIZ YEDEK HATA: Dump basarisiz (cikis kodu: 2): mariadb-dump: Got error: "
                                          "1045: ") +
                                        ".*Access denied for user.*"))
                     .match(satir)
                     .hasMatch(),
                 qPrintable(satir));
        // Standard error holds exactly the last log line and nothing else.
        QCOMPARE(QString::fromUtf8(m_hata), satir + QLatin1Char('\n'));
        QCOMPARE(m_cikti, QByteArray());
        QVERIFY(Log().contains(QStringLiteral("[yedek] HATA: Dump basarisiz (cikis kodu: 2)")));
        // All twelve are still there: a failed run deletes nothing.
        QCOMPARE(Dosyalar(), eski);
        // The wrong password must not leak into the log either.
        QVERIFY(!HamLog().contains("yanlis-sifre"));
    }

    // Started by a parent that ignores SIGCHLD, a run still sees how its tool ended: a
    // failed dump is a failed run (and the retention deletes nothing), a good one is
    // a good one; the restore likewise.
    void parentIgnoringSigchld_data()
    {
        QTest::addColumn<QString>("durum");
        QTest::addColumn<int>("kod");
        QTest::addColumn<QString>("son"); // the last log line, a pattern
        // KELMOR_FAKE_EXIT makes the tool in KELMOR_FAKE_TOOLS_DIR print dump.out and end with
        // code 2.
        QTest::newRow("stand-in dump exits 2")
            << "sahte-2" << 1 << L("BASSIZ YEDEK HATA: Dump basarisiz (cikis kodu: 2)");
        // Dropping table b leaves view v pointing at nothing, so the real dump tool fails with a
        // message the row only requires to follow "mariadb-dump: ".
        QTest::newRow("real dump fails on a broken view, no 'error' word")
            << "bozuk-gorunum" << 1 << L("BASSIZ YEDEK HATA: Dump basarisiz (cikis kodu: 2): mariadb-dump: ") + ".+";
        // The default settings verify the archive, hence the "(dogrulandi)" ending.
        QTest::newRow("real dump, all well")
            << "iyi" << 0 << L("BASSIZ YEDEK OK: ") + ".*\\.zip \\(\\d+ bytes\\) \\(dogrulandi\\)";
        // A restore instead of a backup; KELMOR_FAKE_CIKIS makes the client from
        // KELMOR_FAKE_TOOLS_DIR end with 1.
        QTest::newRow("stand-in client exits 1")
            << "geri-1" << 1 << L("BASSIZ GERI YUKLEME HATA: Geri yukleme basarisiz (cikis kodu 1)");
    }

    void parentIgnoringSigchld()
    {
        YALNIZ_POSIX("a parent that ignores SIGCHLD");
        SUNUCU_GEREKLI();
        QFETCH(QString, durum);
        QFETCH(int, kod);
        QFETCH(QString, son);
        const QString db = TestSunucu::YeniAd(QStringLiteral("chld"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.a (x INT); INSERT INTO %1.a VALUES (1);"
                                       "CREATE TABLE %1.b (y INT); CREATE VIEW %1.v AS SELECT y FROM %1.b;")
                            .arg(db));
        // Dropping b after creating the view breaks it.
        if (durum == QLatin1String("bozuk-gorunum"))
            TestSunucu::Sql(QStringLiteral("DROP TABLE %1.b").arg(db));
        Baslatma b;
        b.Onek = SigchldYoksayan();
        QStringList args{QStringLiteral("/yedek"), db};
        if (durum == QLatin1String("sahte-2")) {
            AyarYaz([](TKelmorAyar& a) { a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/dump"); });
            DosyaYaz(m_dir.filePath(QStringLiteral("dump.out")), "-- partial\n");
            b.Ortam = {{QStringLiteral("KELMOR_FAKE_STDOUT"), m_dir.filePath(QStringLiteral("dump.out"))},
                       {QStringLiteral("KELMOR_FAKE_EXIT"), QStringLiteral("2")}};
        } else if (durum == QLatin1String("geri-1")) {
            AyarYaz([](TKelmorAyar& a) { a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/client"); });
            DosyaYaz(m_dir.filePath(QStringLiteral("geri.sql")), "SELECT 1;\n");
            args = {QStringLiteral("/geriyukle"), m_dir.filePath(QStringLiteral("geri.sql")), db};
            b.Ortam = {{QStringLiteral("KELMOR_FAKE_CIKIS"), QStringLiteral("1")}};
        } else {
            AyarYaz();
        }
        // Twelve old backups: a good run leaves exactly ten, a failed one all twelve.
        const QStringList eski = EskiYedekler(db, 12);
        const int sonuc = Calistir(args, b);
        // The database is dropped before the checks, so a failing QCOMPARE does not leave it on
        // the server.
        TestSunucu::Sql(QStringLiteral("DROP DATABASE %1").arg(db));
        QCOMPARE(sonuc, kod);
        const QStringList log = Log();
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(son)).match(log.last()).hasMatch(),
                 qPrintable(log.join(u'\n')));
        if (kod != 0)
            QCOMPARE(Dosyalar(), eski);
        else
            QCOMPARE(Dosyalar().size(), 10);
    }

    // SIGTERM (systemd, timeout), SIGINT (Ctrl-C) and SIGHUP in the middle of a dump: the
    // tool is stopped, the partial dump and the option file go, the closing lines are
    // written and the run ends with exit code 1. A tool that ignores SIGTERM is killed.
    void stopSignalInTheMiddle_data()
    {
        QTest::addColumn<int>("sinyal");
        QTest::addColumn<QString>("uyku");
        QTest::addColumn<QString>("ad");
        // The exit code the program must log for its tool. It is 143 when SIGTERM ends the tool
        // and 137 when the tool ignores SIGTERM and is killed, that is 128 plus 15 and 128 plus 9.
        // The SIGINT and SIGHUP rows also expect 143.
        QTest::addColumn<int>("aracKodu");
        const auto sinyal = [](const char* ad) { return TestPlatformu::Sinyal(ad); };
        QTest::newRow("SIGTERM") << sinyal("SIGTERM") << "30"
                                 << "SIGTERM" << 143;
        QTest::newRow("SIGINT") << sinyal("SIGINT") << "30"
                                << "SIGINT" << 143;
        QTest::newRow("SIGHUP") << sinyal("SIGHUP") << "30"
                                << "SIGHUP" << 143;
        // The "inat30" value keeps the tool running through SIGTERM, so only a kill can end it.
        QTest::newRow("SIGTERM, the tool ignores it") << sinyal("SIGTERM") << "inat30"
                                                      << "SIGTERM" << 137;
    }

    void stopSignalInTheMiddle()
    {
        QFETCH(int, sinyal);
        QFETCH(QString, uyku);
        QFETCH(QString, ad);
        QFETCH(int, aracKodu);
        YALNIZ_POSIX("stop signals; Windows stops a console program with console events");
        AyarYaz([](TKelmorAyar& a) { a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/dump"); });
        // Twelve old backups of "shop": equal afterwards, so the retention did not run after the
        // stop.
        const QStringList eski = EskiYedekler(QStringLiteral("shop"), 12);
        // 100000 bytes: once a .sql of exactly that size exists, the tool has written all its
        // output and is sleeping, so the signal comes in the middle of the dump.
        DosyaYaz(m_dir.filePath(QStringLiteral("dump.out")), QByteArray(100000, 'd'));
        Baslatma b;
        b.Ortam = {{QStringLiteral("KELMOR_FAKE_STDOUT"), m_dir.filePath(QStringLiteral("dump.out"))},
                   {QStringLiteral("KELMOR_FAKE_UYKU"), uyku}};
        QProcess p;
        Hazirla(p, {QStringLiteral("/yedek"), QStringLiteral("shop")}, b);
        p.start();
        QVERIFY(p.waitForStarted());
        // Once the tool has written its part of the dump, the signal goes to the process this test started.
        QElapsedTimer t;
        t.start();
        auto yazildi = [&] {
            for (const QFileInfo& f : QDir(m_yedek).entryInfoList({QStringLiteral("*.sql")}, QDir::Files))
                if (f.size() == 100000)
                    return true;
            return false;
        };
        while (!yazildi() && t.elapsed() < 20000)
            QTest::qWait(20);
        QVERIFY(yazildi());
        // Without Onek, the started process is the program itself, not the tool.
        QVERIFY(TestPlatformu::SinyalGonder(p.processId(), sinyal));
        QVERIFY(p.waitForFinished(30000));
        // NormalExit with code 1: the program handled the signal and ended itself rather than
        // being ended by it.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString hata = QStringLiteral("Durdurma sinyali alindi: ") + ad;
        const QString cnf = L(m_tmp) + QStringLiteral("/kelmor_\\d+(_\\d+)?\\.cnf");
        const QString uyusmazlik =
            Uyusmazlik(Log().mid(13), {L(QStringLiteral("Process bitti, exit code: %1").arg(aracKodu)),
                                       L("[yedek] HATA: " + hata), "CNF silindi: " + cnf,
                                       L("---------- YedekAl bitti ----------"), L("BASSIZ YEDEK HATA: " + hata)});
        QVERIFY2(uyusmazlik.isEmpty(), qPrintable(uyusmazlik));
        QCOMPARE(Dosyalar(), eski);
        // Standard error carries only the one failure line, newline included.
        QCOMPARE(p.readAllStandardError(), ("BASSIZ YEDEK HATA: " + hata + u'\n').toUtf8());
    }

    // A run that is killed outright (the OOM killer, kill -9) cannot clean up: its tool
    // dies with it instead of finishing a dump nobody reports, and the next run of the
    // database removes the unfinished archive and the option file (password and all)
    // that it left. Partial dumps are the retention's; the old backups stay.
    void killedRunLeavesNothingTheNextRunKeeps()
    {
        SUNUCU_GEREKLI();
        // The stand-in's output is no dump: the proof after the backup is not what is tested.
        AyarYaz([](TKelmorAyar& a) {
            a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/dump");
            a.Dogrulama = 0;
        });
        // Three old backups are under the limit of ten, so the retention would delete none of them
        // in any case.
        const QStringList eski = EskiYedekler(QStringLiteral("shop"), 3);
        DosyaYaz(m_dir.filePath(QStringLiteral("dump.out")), QByteArray(100000, 'd'));
        // The tool writes its process number to this path plus ".pid", which is how the test finds
        // it after the program is killed.
        const QString kayit = m_dir.filePath(QStringLiteral("olduruldu"));
        // A .pid left from an earlier run would end the wait below before this run's tool exists.
        QFile::remove(kayit + QStringLiteral(".pid"));
        Baslatma b;
        b.Ortam = {{QStringLiteral("KELMOR_FAKE_STDOUT"), m_dir.filePath(QStringLiteral("dump.out"))},
                   {QStringLiteral("KELMOR_FAKE_KAYIT"), kayit},
                   {QStringLiteral("KELMOR_FAKE_UYKU"), QStringLiteral("60")}};
        QProcess p;
        Hazirla(p, {QStringLiteral("/yedek"), QStringLiteral("shop")}, b);
        p.start();
        QVERIFY(p.waitForStarted());
        // The archive has begun and the tool runs (it sleeps once its dump is written).
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(m_yedek).entryList({QStringLiteral("*.zip.tmp")}, QDir::Files).isEmpty() &&
                                     QFileInfo::exists(kayit + QStringLiteral(".pid")),
                                 20000);
        QTest::qWait(300); // the packer has the dump's bytes
        // The tool's own process number; it must still run, so the kill below hits a program that
        // has a live child.
        const qint64 arac = DosyaOku(kayit + QStringLiteral(".pid")).toLongLong();
        QVERIFY(TestPlatformu::SurecCalisiyor(arac));
        p.kill(); // the process this test started
        QVERIFY(p.waitForFinished(10000));
        // The tool must end after its program is killed with SIGKILL, within ten seconds.
        QTRY_VERIFY2_WITH_TIMEOUT(!TestPlatformu::SurecCalisiyor(arac), "the dump tool outlived its program", 10000);
        // Exactly one option file is left, the killed run's. cleanup() fails unless the next run
        // of the database removes it.
        QCOMPARE(QDir(m_tmp).entryList({QStringLiteral("kelmor_*.cnf")}, QDir::Files).size(), 1);

        // The next run of the database: the stand-in now ends at once, with a dump.
        b.Ortam.remove(QStringLiteral("KELMOR_FAKE_UYKU"));
        b.Ortam.remove(QStringLiteral("KELMOR_FAKE_KAYIT"));
        QCOMPARE(Calistir({QStringLiteral("/yedek"), QStringLiteral("shop")}, b), 0);
        // The killed run's unfinished archive is gone.
        QCOMPARE(QDir(m_yedek).entryList({QStringLiteral("*.zip.tmp")}, QDir::Files), QStringList());
        for (const QString& f : eski)
            QVERIFY(QFileInfo::exists(m_yedek + QLatin1Char('/') + f));
        // The temporary folder is empty again: cleanup() checks it.
    }

    // With the umask at 0, what a run makes is still its owner's only: the dump and the
    // archive are created 0600, the log too; a folder that was there keeps its mode. The
    // creation modes come from an strace of the run.
    void runFilesArePrivate_data()
    {
        QTest::addColumn<bool>("zip");
        QTest::newRow("archive") << true;
        QTest::newRow("dump only") << false;
    }

    void runFilesArePrivate()
    {
        YALNIZ_POSIX("file modes, traced with strace");
        SUNUCU_GEREKLI();
        QFETCH(bool, zip);
        const QString db = TestSunucu::YeniAd(QStringLiteral("iz"));
        TestSunucu::Sql(
            QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.t (v INT); INSERT INTO %1.t VALUES (1)").arg(db));
        AyarYaz([&](TKelmorAyar& a) { a.ZipYap = zip; });
        QVERIFY(QDir().mkpath(m_yedek));
        // Owner rwx and group r-x, that is 0750. The last check requires the run to keep these
        // group bits and to add no read for others.
        QVERIFY(QFile::setPermissions(m_yedek, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                   QFileDevice::ExeGroup));
        Baslatma b;
        // With umask 0, a file created without an explicit mode would be readable by all, so only
        // a 0600 in the open call keeps it private.
        b.Onek = {QStringLiteral("perl"), QStringLiteral("-e"), QStringLiteral("umask 0; exec @ARGV")};
        // Traces only openat, so each creation and its mode can be found in order.
        const SistemIzi iz = StraceIle(b.Onek.first(), b.Onek.mid(1) + QStringList{m_exe, QStringLiteral("/yedek"), db},
                                       QStringLiteral("openat"), Ortam(b));
        TestSunucu::Sql(QStringLiteral("DROP DATABASE %1").arg(db));
        QVERIFY2(iz.Cikis == 0, qPrintable(iz.Hata + Log().join(u'\n')));

        const QString tum = iz.Satirlar.join(u'\n');
        const QString y = QRegularExpression::escape(m_yedek);
        const QString ad = y + "/" + QRegularExpression::escape(db) + "_tam_[-_0-9]+";
        // The dump's creation: write-only, created, mode 0600. The index is kept so the archive
        // search starts after it.
        const qsizetype sqlAcildi =
            IzdeBul(iz.Satirlar, "openat\\(.*\"" + ad + "\\.sql\", O_WRONLY\\|O_CREAT[^)]*, 0600\\)");
        QVERIFY2(sqlAcildi >= 0, qPrintable(tum));
        // The archive's temporary file must be created with 0600 and only after the dump was
        // opened.
        if (zip)
            QVERIFY2(IzdeBul(iz.Satirlar, "openat\\(.*\"" + ad + "\\.zip\\.tmp\", [^)]*O_CREAT[^)]*, 0600\\)",
                             sqlAcildi) > sqlAcildi,
                     qPrintable(tum));

        const QStringList dosyalar = Dosyalar();
        QCOMPARE(dosyalar.size(), 1);
        // Qt reports the current user's bits beside the owner's, so a 0600 file owned by this user
        // shows both pairs.
        const auto sahibi =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
        QCOMPARE(QFile::permissions(m_yedek + "/" + dosyalar.first()), sahibi);
        // The log is private too, under umask 0.
        QCOMPARE(QFile::permissions(m_dir.filePath(QStringLiteral("exe/kelmor_debug.log"))), sahibi);
        QCOMPARE(QFile::permissions(m_yedek) &
                     (QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther),
                 QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    }

    // The backup that is reported is on disk: the archive (or the dump) flushed, then
    // the folder's entry, and only then the dump deleted and older backups removed.
    // Traced with strace on the real run.
    void reportedBackupIsOnDiskFirst_data()
    {
        QTest::addColumn<bool>("zip");
        QTest::newRow("archive") << true;
        QTest::newRow("dump only") << false;
    }

    void reportedBackupIsOnDiskFirst()
    {
        YALNIZ_POSIX("the flushes are traced with strace");
        SUNUCU_GEREKLI();
        QFETCH(bool, zip);
        const QString db = TestSunucu::YeniAd(QStringLiteral("disk"));
        TestSunucu::Sql(
            QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.t (v INT); INSERT INTO %1.t VALUES (1)").arg(db));
        AyarYaz([&](TKelmorAyar& a) { a.ZipYap = zip; });
        // Eleven old plus the new one is twelve, so the retention removes eski 0 and 1.
        const QStringList eski = EskiYedekler(db, 11);
        const SistemIzi iz =
            StraceIle(m_exe, {QStringLiteral("/yedek"), db},
                      QStringLiteral("fsync,fdatasync,unlink,unlinkat,rename,renameat,renameat2"), Ortam({}));
        TestSunucu::Sql(QStringLiteral("DROP DATABASE %1").arg(db));
        QVERIFY2(iz.Cikis == 0, qPrintable(iz.Hata + Log().join(u'\n')));

        const QString tum = iz.Satirlar.join(u'\n');
        const QString y = QRegularExpression::escape(m_yedek);
        const QString ad = y + "/" + QRegularExpression::escape(db) + "_tam_[-_0-9]+";
        qsizetype kalici = -1; // the last step before anything may be deleted
        if (zip) {
            // The order required: the archive flushed, renamed to its final name, the folder
            // flushed from the rename on, then the dump deleted.
            const qsizetype zipDiskte = IzdeBul(iz.Satirlar, "fsync\\(\\d+<" + ad + "\\.zip\\.tmp>\\)");
            const qsizetype adVerildi =
                IzdeBul(iz.Satirlar, "rename(at2?)?\\(.*\"" + ad + "\\.zip\\.tmp\".*\"" + ad + "\\.zip\"");
            // Searched from the rename on, so an earlier flush of the folder does not count.
            const qsizetype klasorDiskte = IzdeBul(iz.Satirlar, "fsync\\(\\d+<" + y + ">\\)", adVerildi);
            const qsizetype sqlSilindi = IzdeBul(iz.Satirlar, "unlink(at)?\\(.*\"" + ad + "\\.sql\"");
            QVERIFY2(zipDiskte >= 0 && adVerildi > zipDiskte && klasorDiskte > adVerildi && sqlSilindi > klasorDiskte,
                     qPrintable(tum));
            kalici = sqlSilindi;
        } else {
            // Without packing, the dump itself is flushed, then the folder, and the dump must
            // never be deleted.
            const qsizetype sqlDiskte = IzdeBul(iz.Satirlar, "fsync\\(\\d+<" + ad + "\\.sql>\\)");
            const qsizetype klasorDiskte = IzdeBul(iz.Satirlar, "fsync\\(\\d+<" + y + ">\\)", sqlDiskte);
            QVERIFY2(sqlDiskte >= 0 && klasorDiskte > sqlDiskte, qPrintable(tum));
            QCOMPARE(IzdeBul(iz.Satirlar, "unlink(at)?\\(.*\"" + ad + "\\.sql\""), -1);
            kalici = klasorDiskte;
        }
        // The retention deletes the two oldest, and only after all of that.
        for (qsizetype i = 0; i < eski.size(); ++i) {
            // Each of the two oldest must be deleted after the last flush step; every other old
            // one must not be deleted at all.
            const qsizetype silindi =
                IzdeBul(iz.Satirlar, "unlink(at)?\\(.*\"" + y + "/" + QRegularExpression::escape(eski.at(i)));
            if (i < 2)
                QVERIFY2(silindi > kalici, qPrintable(eski.at(i) + u'\n' + tum));
            else
                QCOMPARE(silindi, -1);
        }
        // The nine old ones left are eski 2 to 10, and the new backup sorts after them, making
        // ten.
        QCOMPARE(Dosyalar().mid(0, 9), eski.mid(2));
        QCOMPARE(Dosyalar().size(), 10);
    }

    // "~/yedek" in the settings is the home folder's, for the run and the retention
    // alike; a relative folder is refused, wherever cron or systemd started the program.
    void backupFolderFromTheSettings_data()
    {
        QTest::addColumn<QString>("klasor");
        QTest::addColumn<int>("kod");
        QTest::newRow("home") << "~/yedek" << 0;
        QTest::newRow("relative") << "yedek" << 1;
    }

    void backupFolderFromTheSettings()
    {
        QFETCH(QString, klasor);
        QFETCH(int, kod);
        // Only the "~" row needs a POSIX home folder; the relative row runs everywhere.
        if (klasor.startsWith(u'~'))
            YALNIZ_POSIX("\"~/\" as the home folder");
        const QString ev = m_dir.filePath(QStringLiteral("ev_%1").arg(QTest::currentDataTag()));
        const QString cwd = m_dir.filePath(QStringLiteral("cwd_%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(cwd));
        AyarYaz([&](TKelmorAyar& a) {
            a.YedekKlasoru = klasor;
            a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/dump");
        });
        // Ten old backups under the fake home: the home row's new one makes 11, so the oldest
        // goes.
        const QStringList eski = EskiYedekler(QStringLiteral("shop"), 10, ev + QStringLiteral("/yedek"));
        DosyaYaz(m_dir.filePath(QStringLiteral("dump.out")), kTamDump);
        Baslatma b;
        b.Ortam = {{QStringLiteral("HOME"), ev},
                   {QStringLiteral("KELMOR_FAKE_STDOUT"), m_dir.filePath(QStringLiteral("dump.out"))}};
        // The working folder differs from the home, so a relative folder taken against it would
        // show up there; both rows require it to stay empty.
        b.Klasor = cwd;
        QCOMPARE(Calistir({QStringLiteral("/yedek"), QStringLiteral("shop")}, b), kod);
        QCOMPARE(QDir(cwd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        const QStringList kalan = QDir(ev + QStringLiteral("/yedek")).entryList(QDir::Files, QDir::Name);
        if (kod == 0) {
            QCOMPARE(kalan.size(), 10);
            // eski 0 was removed, and the retention worked in the same expanded folder as the
            // backup.
            QCOMPARE(kalan.mid(0, 9), eski.mid(1));
            QVERIFY(
                Log().last().startsWith(QStringLiteral("BASSIZ YEDEK OK: ") + ev + QStringLiteral("/yedek/shop_tam_")));
        } else {
            QCOMPARE(kalan, eski);
            // Refused before any file is touched: all ten old ones stay.
            QCOMPARE(Log().last(), QStringLiteral("BASSIZ YEDEK HATA: Hedef klasor tam yol olmali: yedek"));
        }
    }

    // A clock that was once years ahead left backups dated ahead: tonight's backup stays,
    // so do they, and each is named once in the log and on standard error.
    void namesDatedAheadKeepTonightsBackup()
    {
        AyarYaz([](TKelmorAyar& a) { a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/dump"); });
        // Five years ahead, so every old name sorts after any name the run gives tonight.
        const int yil = QDate::currentDate().year() + 5;
        QStringList ileri, uyarilar;
        for (int i = 0; i < 10; ++i) {
            ileri << QStringLiteral("shop_tam_%1-01-%2_00-00-00.zip").arg(yil).arg(i + 10);
            TamYedekYaz(m_yedek + QLatin1Char('/') + ileri.last());
            uyarilar << QStringLiteral("UYARI: ileri tarihli yedek: ") + ileri.last();
        }
        DosyaYaz(m_dir.filePath(QStringLiteral("dump.out")), kTamDump);
        Baslatma b;
        b.Ortam = {{QStringLiteral("KELMOR_FAKE_STDOUT"), m_dir.filePath(QStringLiteral("dump.out"))}};
        QCOMPARE(Calistir({QStringLiteral("/yedek"), QStringLiteral("shop")}, b), 0);

        const QStringList dosyalar = Dosyalar();
        // The new backup sorts first and the ten dated ahead follow unchanged. A retention that
        // kept the ten highest names would have dropped tonight's backup, yet all eleven stay.
        QCOMPARE(dosyalar.mid(1), ileri);
        const QString yeni = m_yedek + QLatin1Char('/') + dosyalar.value(0);
        QVERIFY2(Log().last().startsWith(QStringLiteral("BASSIZ YEDEK OK: ") + yeni), qPrintable(Log().last()));
        QStringList hata = TestPlatformu::ProgramCiktisi(m_hata).split(u'\n', Qt::SkipEmptyParts);
        QStringList log = Log().filter(QStringLiteral("UYARI: ileri"));
        // The order of the warnings is not fixed, so both lists are sorted before comparing.
        hata.sort();
        log.sort();
        QCOMPARE(hata, uyarilar);
        QCOMPARE(log, uyarilar);
    }

    // Packing that fails leaves the dump, still a success; its warning reaches cron's
    // mail too, naming the database when there are several.
    void packingFailureWarnsOnStandardError_data()
    {
        QTest::addColumn<QStringList>("adlar");
        QTest::addColumn<QString>("hata");
        QTest::newRow("one database") << QStringList{QStringLiteral("shop")}
                                      << "UYARI: ZIP olusturulamadi, SQL birakildi\n";
        QTest::newRow("several") << QStringList{QStringLiteral("shop"), QStringLiteral("stok")}
                                 << "UYARI: db=shop: ZIP olusturulamadi, SQL birakildi\n"
                                    "UYARI: db=stok: ZIP olusturulamadi, SQL birakildi\n";
    }

    void packingFailureWarnsOnStandardError()
    {
        QFETCH(QStringList, adlar);
        QFETCH(QString, hata);
        AyarYaz([](TKelmorAyar& a) { a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/dump"); });
        DosyaYaz(m_dir.filePath(QStringLiteral("dump.out")), kTamDump);
        Baslatma b;
        // KELMOR_FAKE_ZIP_ENGEL makes packing fail while the dump succeeds.
        b.Ortam = {{QStringLiteral("KELMOR_FAKE_STDOUT"), m_dir.filePath(QStringLiteral("dump.out"))},
                   {QStringLiteral("KELMOR_FAKE_ZIP_ENGEL"), QStringLiteral("1")}};
        // Packing failed, yet the exit code is 0: the dump is kept as the backup.
        QCOMPARE(Calistir(QStringList{QStringLiteral("/yedek")} + adlar, b), 0);
        QCOMPARE(TestPlatformu::ProgramCiktisi(m_hata), hata);
        QCOMPARE(m_cikti, QByteArray());
        const QStringList log = Log();
        // One log warning per database, with or without the db= prefix that standard error adds
        // for several.
        QCOMPARE(log.filter(QStringLiteral("[yedek]   UYARI: ZIP olusturulamadi, SQL birakildi")).size(), adlar.size());
        QVERIFY2(log.last().startsWith(QStringLiteral("BASSIZ YEDEK OK: ")) &&
                     log.last().contains(QStringLiteral(".sql (")),
                 qPrintable(log.last()));
    }

    void errorsEscapingTheRunEndAsFailure_data()
    {
        QTest::addColumn<QString>("db");
        QTest::addColumn<QString>("binYolu");
        QTest::addColumn<QString>("son");
        // A control character in the name fails on the dump's path, which the pattern takes up to
        // ".sql".
        QTest::newRow("control character in the name")
            << "sh\x01op" << KELMOR_FAKE_TOOLS_DIR "/dump"
            << "BASSIZ YEDEK HATA: Yolda gecersiz karakter var: sh\x01op_tam_.*\\.sql";
        // A quote in the tool folder fails on that folder's path itself.
        QTest::newRow("quote in the tool folder") << "shop"
                                                  << "/usr/\"bin"
                                                  << "BASSIZ YEDEK HATA: Yolda gecersiz karakter var: /usr/\"bin";
        // A folder without either dump tool names both tool names the program looks for.
        QTest::newRow("no dump tool")
            << "shop"
            << "/yok/bin"
            << "BASSIZ YEDEK HATA: mysqldump\\.exe veya mariadb-dump\\.exe bulunamadi: /yok/bin";
    }

    void errorsEscapingTheRunEndAsFailure()
    {
        QFETCH(QString, db);
        QFETCH(QString, binYolu);
        QFETCH(QString, son);
        AyarYaz([&](TKelmorAyar& a) { a.BinYolu = binYolu; });
        QCOMPARE(Calistir({QStringLiteral("/yedek"), db}), 1);
        const QStringList log = Log();
        // The second event line: the start was logged before the error.
        QCOMPARE(log.value(1), QStringLiteral("BASSIZ YEDEK basliyor: db=") + db);
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(son)).match(log.last()).hasMatch(),
                 qPrintable(log.last()));
        // No "YedekAl bitti" line: the error left the backup routine before its closing line and
        // was still reported as a failure with exit code 1.
        QVERIFY(!log.contains(QStringLiteral("---------- YedekAl bitti ----------")));
    }

    // "/yedek a b c" backs each up in turn with its own retention; one that fails does not
    // stop the others, the exit code says so, and standard error names it.
    void severalDatabasesOneFailing()
    {
        ARACLAR_GEREKLI();
        const QString a = TestSunucu::YeniAd(QStringLiteral("cok"));
        // This name is never created, so its dump fails with an unknown database between the two
        // good ones.
        const QString yok = TestSunucu::YeniAd(QStringLiteral("cok_yok"));
        const QString b = TestSunucu::YeniAd(QStringLiteral("cok"));
        for (const QString& db : {a, b})
            TestSunucu::Sql(
                QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.t (v INT); INSERT INTO %1.t VALUES (1)").arg(db));
        AyarYaz([](TKelmorAyar& x) { x.ZipYap = false; });
        // a has ten old ones, so its new backup pushes out the oldest; b has three, so none of b's
        // goes.
        const QStringList eskiA = EskiYedekler(a, 10);
        const QStringList eskiB = EskiYedekler(b, 3);
        const int kod = Calistir({QStringLiteral("/yedek"), a, yok, b});
        TestSunucu::Sql(QStringLiteral("DROP DATABASE %1; DROP DATABASE %2").arg(a, b));
        QCOMPARE(kod, 1);
        QCOMPARE(m_cikti, QByteArray());
        // With several databases, the failure line is prefixed with db=<name>.
        const QString yokSatiri = QStringLiteral("BASSIZ YEDEK HATA: db=%1: Dump basarisiz (cikis kodu: 2): "
                                                 "mariadb-dump: Got error: 1049: \"Unknown database '%1'\" when "
                                                 "selecting the database")
                                      .arg(yok);
        QCOMPARE(QString::fromUtf8(m_hata), yokSatiri + QLatin1Char('\n'));

        // Both good ones are there; each database kept its own ten newest.
        const QStringList dosyalar = Dosyalar();
        const QStringList yeniA =
            dosyalar.filter(QRegularExpression(L(a) + QStringLiteral("_tam_2\\d\\d\\d-.*\\.sql")));
        const QStringList yeniB = dosyalar.filter(QRegularExpression(L(b) + QStringLiteral("_tam_.*\\.sql")));
        QCOMPARE(yeniA.size(), 1);
        QCOMPARE(yeniB.size(), 1);
        // The failed database left no file behind.
        QCOMPARE(dosyalar.filter(yok), QStringList());
        QCOMPARE(dosyalar, (eskiA.mid(1) + yeniA + eskiB + yeniB));

        // The log tells the three runs in order, each as a run of one would.
        const QStringList log = Log();
        // Six summary lines: a start line and a result line for each of the three databases.
        const QStringList ozet = log.filter(QRegularExpression(QStringLiteral("^BASSIZ YEDEK ")));
        QCOMPARE(ozet.size(), 6);
        QCOMPARE(ozet.at(0), QStringLiteral("BASSIZ YEDEK basliyor: db=") + a);
        QVERIFY2(ozet.at(1).startsWith(QStringLiteral("BASSIZ YEDEK OK: ") + m_yedek + u'/' + a),
                 qPrintable(ozet.at(1)));
        QCOMPARE(ozet.at(2), QStringLiteral("BASSIZ YEDEK basliyor: db=") + yok);
        QCOMPARE(ozet.at(3), yokSatiri);
        QCOMPARE(ozet.at(4), QStringLiteral("BASSIZ YEDEK basliyor: db=") + b);
        QVERIFY2(ozet.at(5).startsWith(QStringLiteral("BASSIZ YEDEK OK: ") + m_yedek + u'/' + b),
                 qPrintable(ozet.at(5)));
    }

    // Two runs at the same time (two cron lines in the same minute): each keeps its whole
    // story in a file of its own, and the next start moves the first one's aside intact.
    void concurrentRunsKeepTheirWholeStory()
    {
        QDir exe(m_dir.filePath(QStringLiteral("exe")));
        // Every log from earlier tests is removed, so the .log.1 and per-process log checked below
        // come from this test alone.
        for (const QString& f : exe.entryList({QStringLiteral("kelmor_debug*")}, QDir::Files))
            QVERIFY(exe.remove(f));
        AyarYaz([](TKelmorAyar& a) {
            a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/dump");
            a.ZipYap = false;
            a.Dogrulama = 0; // the stand-in's output is no dump
        });
        DosyaYaz(m_dir.filePath(QStringLiteral("dump.out")), "-- dump\n");
        Baslatma yavas;
        // This tool sleeps 3 seconds after its output, long enough for the second run to start and
        // end meanwhile.
        yavas.Ortam = {{QStringLiteral("KELMOR_FAKE_STDOUT"), m_dir.filePath(QStringLiteral("dump.out"))},
                       {QStringLiteral("KELMOR_FAKE_UYKU"), QStringLiteral("3")}};
        Baslatma hizli;
        hizli.Ortam = {{QStringLiteral("KELMOR_FAKE_STDOUT"), m_dir.filePath(QStringLiteral("dump.out"))}};

        QProcess ilk;
        Hazirla(ilk, {QStringLiteral("/yedek"), QStringLiteral("shop")}, yavas);
        ilk.start();
        QVERIFY(ilk.waitForStarted());
        // The second one starts while the first one's tool runs.
        QTRY_VERIFY_WITH_TIMEOUT(HamLog().contains(" | Komut: "), 30000);
        QProcess ikinci;
        Hazirla(ikinci, {QStringLiteral("/yedek"), QStringLiteral("stok")}, hizli);
        ikinci.start();
        QVERIFY(ikinci.waitForStarted());
        const qint64 ikinciPid = ikinci.processId();
        QVERIFY(ikinci.waitForFinished(60000));
        // The first run is still running when the second ends, so the runs truly overlapped.
        QCOMPARE(ilk.state(), QProcess::Running);
        QVERIFY(ilk.waitForFinished(60000));
        QCOMPARE(ikinci.exitCode(), 0);
        QCOMPARE(ilk.exitCode(), 0);

        // One story per file: a single header, the start line of its own database second, an OK
        // line naming its backup last, and no word of the other database.
        const auto tekHikaye = [](const QByteArray& ham, const QString& db, const QString& oteki) {
            const QStringList l = LogOlaylari(ham);
            return QString(ham).count(QStringLiteral("KELMOR DEBUG LOG")) == 1 &&
                   l.value(1) == QStringLiteral("BASSIZ YEDEK basliyor: db=") + db &&
                   l.last().startsWith(QStringLiteral("BASSIZ YEDEK OK: ")) &&
                   l.last().contains(u'/' + db + QStringLiteral("_tam_")) && !ham.contains(oteki.toUtf8());
        };
        const QByteArray ilkLog = HamLog();
        QVERIFY2(tekHikaye(ilkLog, QStringLiteral("shop"), QStringLiteral("stok")), ilkLog.constData());
        // The second run writes to a log named with its process number, beside the main log that
        // the first run holds.
        const QString yanAd = QStringLiteral("kelmor_debug.%1.log").arg(ikinciPid);
        QCOMPARE(exe.entryList({QStringLiteral("kelmor_debug.*.log")}, QDir::Files), QStringList{yanAd});
        const QByteArray ikinciLog = DosyaOku(exe.filePath(yanAd));
        QVERIFY2(tekHikaye(ikinciLog, QStringLiteral("stok"), QStringLiteral("shop")), ikinciLog.constData());

        // The next start keeps both.
        QCOMPARE(Calistir({QStringLiteral("/yedek")}), 2);
        QCOMPARE(DosyaOku(exe.filePath(QStringLiteral("kelmor_debug.log.1"))), ilkLog);
        QCOMPARE(DosyaOku(exe.filePath(yanAd)), ikinciLog);
        QVERIFY(Log().last().startsWith(QStringLiteral("BASSIZ YEDEK HATA: DB adi bos.")));
    }

    // Installed where this user may not write (a package's /usr/bin, or /usr/local/bin by
    // root), the program keeps this user's settings and log in the user's own folders. Runs
    // as an ordinary user: as root, the program is started as "nobody".
    void ordinaryUserWithTheProgramInAFolderNotItsOwn_data()
    {
        QTest::addColumn<QString>("durum");
        QTest::newRow("headless backup, settings in ~/.config") << "xdg";
        QTest::newRow("settings beside the program are read") << "yaninda";
        QTest::newRow("first window start writes ~/.config") << "pencere";
    }

    void ordinaryUserWithTheProgramInAFolderNotItsOwn()
    {
        QFETCH(QString, durum);
        const bool pencere = durum == QLatin1String("pencere");
        // The window start saves settings without talking to the server.
        if (!pencere)
            SUNUCU_GEREKLI();
        YALNIZ_POSIX("the XDG places and folders a user cannot write are Linux's; on Windows settings live beside "
                     "the program");
        // True when running as root; the program is then started as user 65534 ("nobody").
        const bool root = TestPlatformu::HerYereYazar();
        const QString etiket = QStringLiteral("%1_%2").arg(durum).arg(m_sayac);
        const QString program = m_dir.filePath(QStringLiteral("prog_") + etiket);
        const QString ev = m_dir.filePath(QStringLiteral("ev_") + etiket);
        QVERIFY(QDir().mkpath(program));
        QVERIFY(QDir().mkpath(ev + QStringLiteral("/tmp")));
        const QString exe = program + QStringLiteral("/KelmorBackup");
        QVERIFY(QFile::copy(m_exe, exe));
        // rwxr-xr-x, so the other user can reach the test's folders.
        const auto herkes = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(m_dir.path(), herkes));

        const QString db = TestSunucu::YeniAd(QStringLiteral("xdg"));
        const QString xdgIni = ev + QStringLiteral("/.config/KelmorBackup/ayarlar.ini");
        // Only the "yaninda" row puts the settings beside the program; the others use the XDG
        // place under the fake home.
        const QString ini = durum == QLatin1String("yaninda") ? program + QStringLiteral("/ayarlar.ini") : xdgIni;
        if (!pencere) {
            TestSunucu::Sql(QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.t (v INT)").arg(db));
            TKelmorAyar a = TestSunucu::Ayar();
            a.YedekKlasoru = QStringLiteral("~/yedek");
            QVERIFY(QDir().mkpath(QFileInfo(ini).absolutePath()));
            // Pointing the executable folder at the ini's folder makes AyarlariKaydet write the
            // file there.
            ExeKlasoruAyarla(QFileInfo(ini).absolutePath());
            AyarlariKaydet(a);
            ExeKlasoruAyarla(QString());
        }
        const QByteArray iniOnce = DosyaOku(ini);

        Baslatma b;
        b.Exe = exe;
        // HOME and TMPDIR point into the fake home, so every file the run writes for its user
        // lands there.
        b.Ortam = {{QStringLiteral("HOME"), ev}, {QStringLiteral("TMPDIR"), ev + QStringLiteral("/tmp")}};
        if (root) {
            // The home is nobody's; the program's folder stays root's.
            QCOMPARE(
                QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"), ev}),
                0);
            if (!pencere)
                QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("65534:65534"), ini}), 0);
            // The run drops to user and group 65534 and clears the other groups, so root's rights
            // play no part.
            b.Onek = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                      QStringLiteral("--clear-groups")};
        }
        // Without owner write the program folder is unwritable for this user, as for nobody, who
        // is not its owner.
        QVERIFY(QFile::setPermissions(program, herkes & ~QFileDevice::WriteOwner));

        int kod = -1;
        if (pencere) {
            // The first start saves the defaults, then waits at its welcome box.
            QProcess p;
            Hazirla(p, {}, b);
            p.start();
            QVERIFY(p.waitForStarted());
            QElapsedTimer t;
            t.start();
            // Waits until the settings appear, the process ends, or 30 seconds pass.
            while (!QFileInfo::exists(xdgIni) && p.state() == QProcess::Running && t.elapsed() < 30000)
                QTest::qWait(50);
            // A short wait lets the save finish before the kill.
            QTest::qWait(200);
            p.kill(); // the process this test started
            p.waitForFinished();
        } else {
            kod = Calistir({QStringLiteral("/yedek"), db}, b);
            TestSunucu::Sql(QStringLiteral("DROP DATABASE %1").arg(db));
        }
        // Write permission comes back so the temporary folder can be removed.
        QVERIFY(QFile::setPermissions(program, herkes));

        // Nothing was written beside the program.
        QStringList beklenen{QStringLiteral("KelmorBackup")};
        if (durum == QLatin1String("yaninda"))
            beklenen << QStringLiteral("ayarlar.ini");
        // Nothing new beside the program: no log, no settings unless the row put them there.
        QCOMPARE(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), beklenen);
        const auto sahibe = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        // Masks out the current user's bits, leaving the owner, group and other bits to compare.
        const auto kip = [](const QString& yol) {
            return QFile::permissions(yol) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        };
        if (pencere) {
            QVERIFY(QFileInfo::exists(xdgIni));
            // The settings are 0600 in a 0700 folder and belong to the user the program ran as.
            QCOMPARE(kip(xdgIni), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QCOMPARE(kip(QFileInfo(xdgIni).absolutePath()), sahibe);
            QCOMPARE(QFileInfo(xdgIni).ownerId(), root ? 65534u : TestPlatformu::KullaniciNo());
            return;
        }
        QCOMPARE(kod, 0);
        QCOMPARE(m_hata, QByteArray());
        QCOMPARE(m_cikti, QByteArray());
        // A headless run reads the settings and never rewrites them, wherever they are.
        QCOMPARE(DosyaOku(ini), iniOnce);
        const QString logKlasoru = ev + QStringLiteral("/.local/state/KelmorBackup");
        // The log folder under the fake home's ~/.local/state is private to its owner.
        QCOMPARE(kip(logKlasoru), sahibe);
        const QStringList log = LogOlaylari(DosyaOku(logKlasoru + QStringLiteral("/kelmor_debug.log")));
        // The first log line names the settings file that was actually read.
        QCOMPARE(log.value(0), QStringLiteral("Ayar dosyasi: ") + ini);
        QVERIFY2(log.last().startsWith(QStringLiteral("BASSIZ YEDEK OK: ") + ev + QStringLiteral("/yedek/") + db),
                 qPrintable(log.join(u'\n')));
    }
};

// No QApplication is made for the test process itself; the window start runs in the child.
QTEST_GUILESS_MAIN(TestHeadless)
#include "TestHeadless.moc"

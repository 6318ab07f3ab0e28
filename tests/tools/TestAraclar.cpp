// The tool layer under both engines: finding the tools, the option file, sizes,
// the Windows command-line quoting, the clean-up guard and the backup file names.
#include "core/Ortak.h"
#include "platform/Sistem.h"
#include "platform/Surec.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tools/AracCalistir.h"
#include "tools/Araclar.h"
#include "tools/Dosyalar.h"
#include "tools/SecenekDosyasi.h"
#include "tools/TemizlikBekcisi.h"
#include "tools/YedekDosyaAdi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// Lets TKelmorAyar be a column type in the data-driven option file test.
Q_DECLARE_METATYPE(TKelmorAyar)

namespace {

// A settings record with only the four connection fields filled; the rest keep what default
// construction gives them.
TKelmorAyar Ayar(const QString& host, int port, const QString& user, const QString& sifre)
{
    TKelmorAyar a;
    a.Host = host;
    a.Port = port;
    a.Kullanici = user;
    a.Sifre = sifre;
    return a;
}

// Option file names in a folder; hidden and system files are listed too, so a leftover is found
// whatever its attributes.
QStringList CnfDosyalari(const QString& klasor)
{
    return QDir(klasor).entryList({QStringLiteral("kelmor_*.cnf")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestAraclar : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_tmp; // private temporary folder of this test (TMPDIR)

private Q_SLOTS:
    // Every option file of this test then lands in a private folder, which the listing checks and
    // cleanupTestCase rely on; the comparison proves Qt took the new folder.
    void initTestCase()
    {
        m_tmp = m_dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(m_tmp));
        TestPlatformu::GeciciKlasoruAyarla(m_tmp);
        QCOMPARE(QDir::tempPath(), m_tmp);
    }

    // Rows pair the files in a folder with the full path each lookup must return, empty for none.
    void toolLookup_data()
    {
        QTest::addColumn<QStringList>("dosyalar");
        QTest::addColumn<QString>("dump");
        QTest::addColumn<QString>("client");
        // The tools' names carry the system's extension (".exe" on Windows); a name with
        // another one is no tool.
        const QString x = TestPlatformu::ExeUzantisi();
        // Where both names exist the mariadb ones win; the older names are only a fallback.
        QTest::newRow("both of each") << QStringList{"mariadb-dump" + x, "mysqldump" + x, "mariadb" + x, "mysql" + x}
                                      << "mariadb-dump" + x << "mariadb" + x;
        QTest::newRow("only the old names")
            << QStringList{"mysqldump" + x, "mysql" + x} << "mysqldump" + x << "mysql" + x;
        // Each tool name here takes the other platform's form, so the folder holds files and still
        // no tool.
        QTest::newRow("neither") << QStringList{x.isEmpty() ? "mariadb-dump.exe" : "mariadb-dump", "other"} << ""
                                 << "";
        // A trailing slash makes a folder; the dump lookup skips it while the client lookup still
        // succeeds.
        QTest::newRow("folder of that name is no tool") << QStringList{"mariadb-dump" + x + "/", "mysql" + x} << ""
                                                        << "mysql" + x;
    }

    void toolLookup()
    {
        QFETCH(QStringList, dosyalar);
        QFETCH(QString, dump);
        QFETCH(QString, client);
        QTemporaryDir bin;
        for (const QString& d : dosyalar) {
            if (d.endsWith(QLatin1Char('/')))
                QDir(bin.path()).mkpath(d);
            else
                DosyaYaz(bin.filePath(d), "x");
        }
        const QString b = bin.path();
        // With or without a trailing slash on the folder, the result joins with exactly one slash.
        for (const QString& klasor : {b, b + QLatin1Char('/')}) {
            QCOMPARE(DumpExeBul(klasor), dump.isEmpty() ? QString() : b + QLatin1Char('/') + dump);
            QCOMPARE(ClientExeBul(klasor), client.isEmpty() ? QString() : b + QLatin1Char('/') + client);
        }
    }

    void toolLookupFollowsLinksAndNeedsAFolder()
    {
        // An empty folder finds nothing; further down, a symbolic link named like a tool counts,
        // and the returned path is the link's, not its target's.
        QCOMPARE(DumpExeBul(QString()), QString());
        QCOMPARE(ClientExeBul(QString()), QString());
        YALNIZ_POSIX("symbolic links (Qt makes a shortcut on Windows)");
        QTemporaryDir bin;
        DosyaYaz(m_dir.filePath(QStringLiteral("gercek")), "x");
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gercek")), bin.filePath(QStringLiteral("mysqldump"))));
        QCOMPARE(DumpExeBul(bin.path()), bin.filePath(QStringLiteral("mysqldump")));
    }

    void pathJoin_data()
    {
        QTest::addColumn<QString>("klasor");
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("sonuc"); // empty: invalid-path error
        // The first rows show that a trailing separator of either kind is not doubled and that a
        // bare drive is joined with none.
        QTest::newRow("plain") << "/a/b"
                               << "x.sql"
                               << "/a/b/x.sql";
        QTest::newRow("trailing slash") << "/a/b/"
                                        << "x.sql"
                                        << "/a/b/x.sql";
        QTest::newRow("trailing backslash") << "C:\\y\\"
                                            << "x.sql"
                                            << "C:\\y\\x.sql";
        QTest::newRow("drive colon") << "C:"
                                     << "x.sql"
                                     << "C:x.sql";
        QTest::newRow("quote in folder") << "/a\"b"
                                         << "x"
                                         << "";
        QTest::newRow("less-than in name") << "/a"
                                           << "x<y"
                                           << "";
        QTest::newRow("greater-than") << "/a>"
                                      << "x"
                                      << "";
        QTest::newRow("bar") << "/a"
                             << "x|y"
                             << "";
        QTest::newRow("control char in name") << "/a"
                                              << "x\ty"
                                              << "";
        QTest::newRow("control char in folder") << "/a\x01"
                                                << "x"
                                                << "";
        // Of the characters tried, a double quote, '<', '>', '|' and control characters are
        // rejected in either part, while ':', '*' and '?' pass.
        QTest::newRow("colon, star, question mark pass") << "/a:b"
                                                         << "x*?"
                                                         << "/a:b/x*?";
    }

    void pathJoin()
    {
        QFETCH(QString, klasor);
        QFETCH(QString, ad);
        QFETCH(QString, sonuc);
        if (sonuc.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(KelmorHata, YolBirlestir(klasor, ad));
            // A folder that cannot be joined also makes the tool lookup raise instead of returning
            // an empty path.
            QVERIFY_THROWS_EXCEPTION(KelmorHata, DumpExeBul(klasor + ad));
        } else {
            QCOMPARE(YolBirlestir(klasor, ad), sonuc);
        }
    }

    void optionFileContent_data()
    {
        QTest::addColumn<TKelmorAyar>("ayar");
        QTest::addColumn<QByteArray>("beklenen");
        // Every backslash and double quote in a value gets a backslash in front, so the password
        // a\b"c\" is written as a\\b\"c\\\" inside its quotes; lines end in CRLF.
        QTest::newRow("backslash and quote") << Ayar("localhost", 3307, "root", "a\\b\"c\\\"")
                                             << QByteArray("[client]\r\nhost=\"localhost\"\r\nport=3307\r\n"
                                                           "user=\"root\"\r\npassword=\"a\\\\b\\\"c\\\\\\\"\"\r\n"
                                                           "protocol=TCP\r\n[mysql]\r\nconnect-timeout=10\r\n");
        // An empty password still gets its quoted line, and the port is written as given, even 0.
        QTest::newRow("empty password") << Ayar("h", 0, "u", "")
                                        << QByteArray(
                                               "[client]\r\nhost=\"h\"\r\nport=0\r\nuser=\"u\"\r\n"
                                               "password=\"\"\r\nprotocol=TCP\r\n[mysql]\r\nconnect-timeout=10\r\n");
        // Host and user escape the same way; '#' stays as it is inside the quotes, and non-ASCII
        // text is expected as UTF-8 bytes.
        QTest::newRow("host and user quoted and escaped like the password, UTF-8")
            << Ayar("h\"x#1", -1, "u\"ş#\\", "ğ ı")
            << QByteArray("[client]\r\nhost=\"h\\\"x#1\"\r\nport=-1\r\nuser=\"u\\\"\xC5\x9F#\\\\\"\r\n"
                          "password=\"\xC4\x9F \xC4\xB1\"\r\nprotocol=TCP\r\n[mysql]\r\nconnect-timeout=10\r\n");
    }

    void optionFileContent()
    {
        QFETCH(TKelmorAyar, ayar);
        QFETCH(QByteArray, beklenen);
        // The rows are written as Linux has them: UTF-8 (its 8-bit code page) and TCP asked
        // for; elsewhere the system's code page, and TCP is what "localhost" means anyway.
        QString metin = QString::fromUtf8(beklenen);
        // The protocol line is dropped from the expected text wherever LocalhostYerelSokettir is
        // false.
        if (!LocalhostYerelSokettir())
            metin.remove(QStringLiteral("protocol=TCP\r\n"));
        QCOMPARE(CnfIcerigi(ayar), metin.toLocal8Bit());
    }

    void optionFileIsNewPrivateAndNamedByTick()
    {
        const TKelmorAyar a = Ayar("127.0.0.1", 3306, "root", "gizli");
        const QString yol = CnfOlustur(a);
        // The name is kelmor_, this process's id, one number and an optional second one, all
        // before .cnf.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^kelmor_%1_\\d+(_\\d+)?\\.cnf$").arg(QCoreApplication::applicationPid()))
                .match(QFileInfo(yol).fileName())
                .hasMatch(),
            qPrintable(yol));
        // It is created in the temporary folder set in initTestCase, holding exactly CnfIcerigi's
        // bytes.
        QCOMPARE(QFileInfo(yol).absolutePath(), m_tmp);
        QCOMPARE(DosyaOku(yol), CnfIcerigi(a));
        // The mode is read now because the file is removed before the POSIX-only check at the end.
        const int kip = TestPlatformu::Kip(yol);

        // A name already taken is never reused or overwritten.
        const QString ikinci = CnfOlustur(a);
        QVERIFY(ikinci != yol);
        QCOMPARE(DosyaOku(yol), CnfIcerigi(a));
        QVERIFY(QFile::remove(yol));
        QVERIFY(QFile::remove(ikinci));
        // Both files gone means no third option file was made along the way.
        QVERIFY(CnfDosyalari(m_tmp).isEmpty());
        YALNIZ_POSIX("file modes");
        // Only the owner may read and write the file.
        QCOMPARE(kip & 0777, 0600);
    }

    // A killed run leaves its option file (with the password) behind: the next run
    // deletes the files whose process is gone, and never a live run's, nor a file that
    // is not named as the runs name theirs.
    void leftoverOptionFilesOfDeadRunsGo()
    {
        // A process that has ended: its id names a run that is gone.
        QProcess bitmis;
        // The scripted dump tool is run to its end only to get a process id that no longer belongs
        // to a running process.
        bitmis.start(QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/dump/mariadb-dump") + AracUzantisi(), QStringList());
        QVERIFY(bitmis.waitForStarted());
        const qint64 olu = bitmis.processId();
        QVERIFY(bitmis.waitForFinished());
        const qint64 canli = QCoreApplication::applicationPid();
        // Both name forms, with and without the r_ part, count as leftovers when their id is dead.
        const QStringList olular = {QStringLiteral("kelmor_%1_123.cnf").arg(olu),
                                    QStringLiteral("kelmor_r_%1_456_1.cnf").arg(olu)};
        // Files of the live run stay, and so do names that lack the runs' pattern.
        const QStringList kalanlar = {QStringLiteral("kelmor_%1_789.cnf").arg(canli),
                                      QStringLiteral("kelmor_r_%1_12.cnf").arg(canli), QStringLiteral("kelmor_99.cnf"),
                                      QStringLiteral("kelmor_x_1.cnf")};
        for (const QString& ad : olular + kalanlar)
            DosyaYaz(m_tmp + QLatin1Char('/') + ad, "password=\"p\"");
        // Creating a new option file is what sweeps away the dead runs' files.
        const QString yol = CnfOlustur(Ayar("h", 1, "u", "p"));
        QStringList beklenen = kalanlar;
        beklenen << QFileInfo(yol).fileName();
        // Sorted so it compares with the folder listing in name order.
        beklenen.sort();
        QCOMPARE(CnfDosyalari(m_tmp), beklenen);
        // Removed here so cleanupTestCase finds no option file left.
        for (const QString& ad : beklenen)
            QVERIFY(QFile::remove(m_tmp + QLatin1Char('/') + ad));
    }

    void optionFileFailureRaisesAndLeavesNothing()
    {
        // A TMPDIR that names no folder: Qt reports an empty temporary path, which
        // must not turn into the root folder.
        const QStringList kokteOnce = CnfDosyalari(QStringLiteral("/"));
        // The temporary folder is pointed at a path that does not exist.
        TestPlatformu::GeciciKlasoruAyarla(m_dir.filePath(QStringLiteral("yok/alt")));
        QVERIFY_THROWS_EXCEPTION(KelmorHata, CnfOlustur(Ayar("h", 1, "u", "p")));
        // Restored before the checks, so a failing one cannot leave later tests without their
        // folder.
        TestPlatformu::GeciciKlasoruAyarla(m_tmp);
        QVERIFY(CnfDosyalari(m_tmp).isEmpty());
        // The root folder holds the same option files as before, so nothing was written there.
        QCOMPARE(CnfDosyalari(QStringLiteral("/")), kokteOnce);
    }

    // The tool's line that says why it failed, for the one line on standard error.
    void decisiveErrorLine_data()
    {
        QTest::addColumn<QString>("akis");
        QTest::addColumn<QString>("satir");
        // The "Got error" line is picked over both warnings, even the one that holds the word
        // error.
        QTest::newRow("the error line, not the warnings around it")
            << "mariadb-dump: [Warning] Using a password on the command line interface can be insecure.\r\n"
               "[Warning] error-ish warning\nmariadb-dump: Got error: 1045: Access denied\nlater line\n"
            << "mariadb-dump: Got error: 1045: Access denied";
        // With no error line, the last line that is not blank is taken; the trailing line of
        // spaces is skipped.
        QTest::newRow("no error word: the last line")
            << "mariadb-dump: Couldn't execute 'SHOW FIELDS'\nmariadb-dump: Got errno 28 on write\n  \n"
            << "mariadb-dump: Got errno 28 on write";
        // The 12-character prefix plus 288 of the 400 x's makes exactly 300 characters.
        QTest::newRow("cut to 300 characters")
            << "ERROR 2013: " + QString(400, u'x') << "ERROR 2013: " + QString(288, u'x');
        // Empty output gives an empty line.
        QTest::newRow("nothing") << ""
                                 << "";
    }
    void decisiveErrorLine()
    {
        QFETCH(QString, akis);
        QFETCH(QString, satir);
        QCOMPARE(BelirleyiciHataSatiri(akis), satir);
    }

    void fileSize()
    {
        DosyaYaz(m_dir.filePath(QStringLiteral("bos")), QByteArray());
        DosyaYaz(m_dir.filePath(QStringLiteral("dolu")), QByteArray(2047, 'x'));
        // An empty file, a missing file and an empty path all read as 0, and 2047 bytes read as
        // 2047, not rounded.
        QCOMPARE(DosyaBoyutu(m_dir.filePath(QStringLiteral("bos"))), 0);
        QCOMPARE(DosyaBoyutu(m_dir.filePath(QStringLiteral("yok"))), 0);
        QCOMPARE(DosyaBoyutu(QString()), 0);
        QCOMPARE(DosyaBoyutu(m_dir.filePath(QStringLiteral("dolu"))), 2047);
    }

    void windowsQuoting_data()
    {
        QTest::addColumn<QString>("deger");
        QTest::addColumn<QString>("tirnakli");
        // The value is always wrapped in quotes, even when it has no space or is empty.
        QTest::newRow("plain") << "C:\\Program Files\\mariadb.exe"
                               << "\"C:\\Program Files\\mariadb.exe\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
        QTest::newRow("quote") << "a\"b"
                               << "\"a\\\"b\"";
        // In a\"b the one backslash before the quote becomes two, and one more escapes the quote,
        // giving a\\\"b inside the quotes.
        QTest::newRow("backslash before quote") << "a\\\"b"
                                                << "\"a\\\\\\\"b\"";
        // A trailing backslash is doubled so it does not escape the closing quote; inner ones, as
        // the next row shows, stay single.
        QTest::newRow("trailing backslash") << "C:\\db\\"
                                            << "\"C:\\db\\\\\"";
        QTest::newRow("inner backslashes stay") << "a\\\\b"
                                                << "\"a\\\\b\"";
    }

    void windowsQuoting()
    {
        QFETCH(QString, deger);
        QFETCH(QString, tirnakli);
        QCOMPARE(WindowsTirnakla(deger), tirnakli);
    }

    void cleanupGuard()
    {
        const QString a = m_dir.filePath(QStringLiteral("a.cnf"));
        const QString k = m_dir.filePath(QStringLiteral("is"));
        DosyaYaz(a, "x");
        QVERIFY(QDir().mkpath(k + QStringLiteral("/alt")));
        DosyaYaz(k + QStringLiteral("/alt/f"), "y");
        QStringList bildirilen;
        {
            // At the end of this block the guard deletes the folder with its contents and the
            // registered files.
            TemizlikBekcisi b;
            b.KlasorEkle(k);
            b.DosyaEkle(a, [&](const QString& y, bool ok) { bildirilen << y + (ok ? " silindi" : " kaldi"); });
            b.DosyaEkle(m_dir.filePath(QStringLiteral("hic-yok")), [&](const QString& y, bool) { bildirilen << y; });
        }
        QVERIFY(!QFileInfo::exists(a));
        QVERIFY(!QFileInfo::exists(k));
        // Only a file that was there is told about.
        QCOMPARE(bildirilen, QStringList{a + " silindi"});

        DosyaYaz(a, "x");
        {
            TemizlikBekcisi b(m_dir.path() + QStringLiteral("/yok"));
            b.DosyaEkle(a);
            // After Birak the guard deletes nothing when it goes out of scope, so the file
            // survives.
            b.Birak();
        }
        QVERIFY(QFileInfo::exists(a));
        QVERIFY(QFile::remove(a));
    }

    void backupFileNames_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<bool>("yedek");
        QTest::addColumn<QString>("db");
        QTest::addColumn<QString>("mod");
        QTest::addColumn<QString>("damga");
        QTest::addColumn<QString>("uzanti");
        // Names read as database, mode word, the yyyy-MM-dd_HH-mm-ss stamp and the extension,
        // split by underscores.
        QTest::newRow("full backup") << "shop_tam_2026-08-23_20-49-32.zip" << true << "shop"
                                     << "tam"
                                     << "2026-08-23_20-49-32"
                                     << "zip";
        // The mode is the word just before the stamp, so a database name may itself hold
        // underscores and mode words.
        QTest::newRow("mode word in the name") << "a_tam_b_db_2026-01-02_03-04-05.SQL" << true << "a_tam_b"
                                               << "db"
                                               << "2026-01-02_03-04-05"
                                               << "sql";
        // Mode and extension are matched regardless of case and handed back in lower case.
        QTest::newRow("mode and extension in capitals") << "x_TABLOLAR_2026-01-02_03-04-05.Zip" << true << "x"
                                                        << "tablolar"
                                                        << "2026-01-02_03-04-05"
                                                        << "zip";
        // The rejected rows have a mode word outside the accepted ones, a stamp without seconds, a
        // double extension, or no database part.
        QTest::newRow("other mode word") << "x_full_2026-01-02_03-04-05.sql" << false << ""
                                         << ""
                                         << ""
                                         << "";
        QTest::newRow("short stamp") << "x_tam_2026-01-02_03-04.sql" << false << ""
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("other extension") << "x_tam_2026-01-02_03-04-05.sql.gz" << false << ""
                                         << ""
                                         << ""
                                         << "";
        QTest::newRow("no name part") << "tam_2026-01-02_03-04-05.sql" << false << ""
                                      << ""
                                      << ""
                                      << "";
    }

    void backupFileNames()
    {
        QFETCH(QString, ad);
        QFETCH(bool, yedek);
        YedekAdiParcalari p;
        QCOMPARE(YedekDosyaAdiCoz(ad, p), yedek);
        if (!yedek)
            return;
        QTEST(p.Ad, "db");
        QTEST(p.Mod, "mod");
        QTEST(p.Damga, "damga");
        QTEST(p.Uzanti, "uzanti");
        // The parsed time must print back as the stamp it came from.
        QCOMPARE(p.Zaman.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")), p.Damga);
    }

    void backupFileNameRoundTrip()
    {
        const QDateTime t(QDate(2026, 3, 4), QTime(9, 5, 7));
        const QString ad = YedekDosyaAdi(QStringLiteral(" a:b/c "), QStringLiteral("tablolar"), t);
        // The database part is cleaned: outer spaces go, and ':' and '/' become underscores,
        // giving a_b_c.
        QCOMPARE(ad, QStringLiteral("a_b_c_tablolar_2026-03-04_09-05-07.sql"));
        YedekAdiParcalari p;
        QVERIFY(YedekDosyaAdiCoz(ad, p));
        QCOMPARE(p.Ad, DosyaAdiTemizle(QStringLiteral(" a:b/c ")));
        // Parsing gets back the exact time, seconds included.
        QCOMPARE(p.Zaman, t);
    }

    // No test may leave an option file, with its password, in the temporary folder.
    void cleanupTestCase() { QVERIFY(CnfDosyalari(m_tmp).isEmpty()); }
};

QTEST_GUILESS_MAIN(TestAraclar)
#include "TestAraclar.moc"

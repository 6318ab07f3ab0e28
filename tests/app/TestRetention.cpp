// Keeping the newest complete full backups of one database, and never another's.
#include "app/BassizYedek.h"
#include "backup/uBackupLogic.h"
#include "core/uLog.h"
#include "platform/Sistem.h"
#include "platform/Yollar.h"
#include "tests/common/LogSatirlari.h"
#include "tests/common/PythonZip.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tests/common/ZipOlustur.h"

#include <QDir>
#include <QTest>

namespace {

// A small dump as the dump tool writes it: table headers (the packer begins a section at
// each) and the completion line at its end.
const QByteArray kDumpBasi = "-- MariaDB dump 10.19-11.4.2-MariaDB, for debian-linux-gnu (x86_64)\n"
                             "--\n-- Host: 127.0.0.1    Database: shop\n"
                             "-- ------------------------------------------------------\n"
                             "/*!40101 SET NAMES utf8mb4 */;\n\n"
                             "--\n-- Table structure for table `a`\n--\n\n"
                             "CREATE TABLE `a` (`x` int);\n\n"
                             "--\n-- Dumping data for table `a`\n--\n\n"
                             "INSERT INTO `a` VALUES (1),(2),(3);\n\n"
                             "--\n-- Table structure for table `b`\n--\n\n"
                             "CREATE TABLE `b` (`y` varchar(20));\n\n"
                             "--\n-- Dumping data for table `b`\n--\n\n"
                             "INSERT INTO `b` VALUES ('bir'),('iki');\n";
// The closing part of a dump. Whole-dump fixtures are kDumpBasi followed by this; the cut fixtures
// leave it off, so their last line is an INSERT or something earlier.
const QByteArray kDumpSonu = "/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n\n"
                             "-- Dump completed on 2020-01-01 10:00:00\n";

// Fields are zero-padded and joined by '-' and '_' in the same layout Tam's fixed names use, so
// names stamped from the live clock look like the rest.
QString Damga(const QDateTime& z) { return z.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")); }

// Names of `n` full backups of `ad` on consecutive days of January 2020, oldest first.
QStringList Tam(const QString& ad, int n, const QString& uzanti = QStringLiteral(".zip"))
{
    // The day field is i + 10, padded to two digits. For n = 3 this gives days 10, 11 and 12.
    // Every field is fixed width, so sorting the names as text also sorts them by time.
    QStringList s;
    for (int i = 0; i < n; ++i)
        s << QStringLiteral("%1_tam_2020-01-%2_09-05-00%3").arg(ad).arg(i + 10, 2, 10, QLatin1Char('0')).arg(uzanti);
    return s;
}

// Drops the "=<kind>" suffix of each row entry, which leaves the file name that is really created.
// An entry with no '=' comes back whole, because section returns the full string when the
// separator is absent.
QStringList Adlar(const QStringList& dosyalar)
{
    QStringList s;
    for (const QString& f : dosyalar)
        s << f.section(u'=', 0, 0);
    return s;
}

} // namespace

// Each data row gets a fresh temporary folder of backup-named files, copied from fixture contents
// built once. The test runs EskiYedekleriSil on that folder, then compares the files left and the
// log warnings with the row.
class TestRetention : public QObject {
    Q_OBJECT
    QTemporaryDir m_sablon;
    // Passed to ExeKlasoruAyarla in initTestCase and cleared again in cleanupTestCase. LogDosyasi
    // is read back after each row.
    QTemporaryDir m_logKlasoru;

    // The content of a fixture by its kind (after "=" in a row's name, "tam" when none).
    QString Sablon(const QString& tur, const QString& uzanti) const
    {
        // The name is "<kind>.<extension>", so one kind can exist both as an .sql and as a .zip.
        // Rows whose file extension is neither sql nor zip are given the .sql variant.
        return m_sablon.filePath(tur + QLatin1Char('.') + uzanti);
    }

private Q_SLOTS:
    // Every fixture is made once here and rows only copy them. The order matters: tam.zip has to
    // exist before yarim.zip is cut from it.
    void initTestCase()
    {
        const QByteArray tam = kDumpBasi + kDumpSonu;
        const QByteArray kesik = kDumpBasi; // a dump tool killed before its end
        DosyaYaz(Sablon(QStringLiteral("tam"), QStringLiteral("sql")), tam);
        // The whole dump followed by blank lines, one of them CRLF, after the completion line.
        DosyaYaz(Sablon(QStringLiteral("bosluklu"), QStringLiteral("sql")), tam + "\n\r\n  \n");
        DosyaYaz(Sablon(QStringLiteral("kesik"), QStringLiteral("sql")), kesik);
        // A run killed in the middle of a row.
        DosyaYaz(Sablon(QStringLiteral("yarim"), QStringLiteral("sql")), kesik.left(kesik.size() - 12));
        // Zero-byte files of both kinds.
        DosyaYaz(Sablon(QStringLiteral("bos"), QStringLiteral("sql")), QByteArray());
        DosyaYaz(Sablon(QStringLiteral("bos"), QStringLiteral("zip")), QByteArray());
        // This program's archives, in sections, of a whole dump and of one cut short.
        for (const QString& tur : {QStringLiteral("tam"), QStringLiteral("kesik")})
            QVERIFY(ZipOlustur(Sablon(tur, QStringLiteral("sql")), Sablon(tur, QStringLiteral("zip")), {}));
        // Another archiver's: one entry, no sections.
        PythonZipYaz(Sablon(QStringLiteral("baska"), QStringLiteral("zip")),
                     {{QStringLiteral("shop_tam_2020-01-01_09-05-00.sql"), tam}});
        // An archive whose end was never written (a copy cut short).
        const QByteArray zip = DosyaOku(Sablon(QStringLiteral("tam"), QStringLiteral("zip")));
        // Removing 30 bytes removes at least the whole end-of-central-directory record, which sits
        // at the end of a zip and is at least 22 bytes long.
        DosyaYaz(Sablon(QStringLiteral("yarim"), QStringLiteral("zip")), zip.left(zip.size() - 30));

        ExeKlasoruAyarla(m_logKlasoru.path());
    }

    // An empty string undoes the setting made in initTestCase.
    void cleanupTestCase() { ExeKlasoruAyarla(QString()); }

    // "silinen" lists exactly the names expected to be deleted; every other file must stay. An
    // empty "yeni" means no backup is passed as just written.
    void keepsTheNewestCompleteFullBackups_data()
    {
        QTest::addColumn<QString>("db");
        QTest::addColumn<int>("tutulacak");
        QTest::addColumn<QStringList>("dosyalar"); // "<name>" or "<name>=<kind of content>"
        QTest::addColumn<QString>("yeni");         // the backup this run has just written
        QTest::addColumn<QStringList>("silinen");
        QTest::addColumn<QStringList>("ileri"); // warned about as dated ahead

        // There are 12 complete full backups and 10 are kept. The two oldest, days 10 and 11, go,
        // and the newest one is passed as just written.
        const QStringList oniki = Tam("shop", 12);
        QTest::newRow("12 full backups, the 2 oldest go")
            << "shop" << 10 << oniki << oniki.last() << oniki.mid(0, 2) << QStringList{};
        QTest::newRow("10 or fewer: nothing goes")
            << "shop" << 10 << Tam("shop", 10) << QString() << QStringList{} << QStringList{};
        // These wizard backups are older than the tenth-newest full backup, which is the oldest
        // one kept.
        const QStringList db3{"shop_db_2019-12-01_00-00-00.zip", "shop_db_2019-12-02_00-00-00.sql",
                              "shop_db_2019-12-03_00-00-00.zip"};
        // With 11 full backups and 10 kept, the oldest full backup goes. So do all three db
        // backups, because each is older than the oldest full backup kept.
        QTest::newRow("three db backups older than ten full ones: ten full, no db")
            << "shop" << 10 << db3 + Tam("shop", 11) << Tam("shop", 11).last() << db3 + Tam("shop", 1) << QStringList{};
        QStringList tablolar9;
        for (int i = 1; i <= 9; ++i)
            tablolar9 << QStringLiteral("shop_tablolar_2020-02-%1_12-00-00.zip").arg(i, 2, 10, QLatin1Char('0'));
        // The nine wizard backups are newer than every full backup, yet they do not count toward
        // the ten. So the oldest of the 11 full backups still goes, and the wizard files stay.
        QTest::newRow("newer wizard backups never take a full backup's place")
            << "shop" << 10 << Tam("shop", 11) + tablolar9 << Tam("shop", 11).last() << Tam("shop", 1) << QStringList{};
        // The two newest files are not complete. The ten kept are therefore counted among the 11
        // complete ones, and the oldest of those goes. The two incomplete files stay because they
        // are newer than the oldest backup kept.
        QTest::newRow("a newer cut dump and an empty archive count for nothing")
            << "shop" << 10
            << Tam("shop", 11) +
                   QStringList{"shop_tam_2020-02-01_00-00-00.sql=kesik", "shop_tam_2020-02-02_00-00-00.zip=bos"}
            << Tam("shop", 11).last() << Tam("shop", 1) << QStringList{};
        // With 3 kept, the complete ones are days 5, 6 (trailing blanks), 9 (the other archiver's
        // zip) and 12. Days 6, 9 and 12 are kept. Day 5 and the incomplete days 1 to 4 go; the
        // incomplete days 7, 8, 10, 11 and 13 stay because they are newer.
        QTest::newRow("files that are not complete stay among the newest and go once older")
            << "shop" << 3
            << QStringList{"shop_tam_2020-01-01_00-00-00.sql=kesik", "shop_tam_2020-01-02_00-00-00.zip=bos",
                           "shop_tam_2020-01-03_00-00-00.sql=yarim", "shop_tam_2020-01-04_00-00-00.zip=yarim",
                           "shop_tam_2020-01-05_00-00-00.zip",       "shop_tam_2020-01-06_00-00-00.sql=bosluklu",
                           "shop_tam_2020-01-07_00-00-00.zip=kesik", "shop_tam_2020-01-08_00-00-00.sql=bos",
                           "shop_tam_2020-01-09_00-00-00.zip=baska", "shop_tam_2020-01-10_00-00-00.zip=yarim",
                           "shop_tam_2020-01-11_00-00-00.sql=yarim", "shop_tam_2020-01-12_00-00-00.zip",
                           "shop_tam_2020-01-13_00-00-00.sql=kesik"}
            << QString()
            << QStringList{"shop_tam_2020-01-01_00-00-00.sql", "shop_tam_2020-01-02_00-00-00.zip",
                           "shop_tam_2020-01-03_00-00-00.sql", "shop_tam_2020-01-04_00-00-00.zip",
                           "shop_tam_2020-01-05_00-00-00.zip"}
            << QStringList{};
        // Renamed after a failed proof: complete in content, but never one to fall back on.
        QTest::newRow("a backup whose proof failed counts for nothing and goes once older")
            << "shop" << 3
            << Tam("shop", 4) + QStringList{"shop_tam_2020-01-01_00-00-00.sql.dogrulanamadi",
                                            "shop_tam_2020-02-01_00-00-00.zip.dogrulanamadi"}
            << QString() << QStringList{"shop_tam_2020-01-01_00-00-00.sql.dogrulanamadi", Tam("shop", 1).first()}
            << QStringList{};
        // Only two complete full backups exist against a count of 3. Nothing goes, not even the
        // older db backup or the incomplete files.
        QTest::newRow("fewer complete full backups than the count: nothing goes")
            << "shop" << 3
            << QStringList{"shop_db_2019-01-01_00-00-00.zip", "shop_tam_2019-01-02_00-00-00.sql=kesik",
                           "shop_tam_2019-01-03_00-00-00.zip=bos", "shop_tam_2020-01-01_00-00-00.zip",
                           "shop_tam_2020-01-02_00-00-00.zip"}
            << QString() << QStringList{} << QStringList{};
        // Day 2's .sql and .zip form one backup, and day 3 counts as complete through its .sql
        // even though its .zip is cut. Days 3 and 2 are the two kept, so only day 1 goes.
        QTest::newRow("a .sql and a .zip of one time stamp are one backup")
            << "shop" << 2
            << QStringList{"shop_tam_2020-01-01_00-00-00.zip", "shop_tam_2020-01-02_00-00-00.sql",
                           "shop_tam_2020-01-02_00-00-00.zip", "shop_tam_2020-01-03_00-00-00.sql",
                           "shop_tam_2020-01-03_00-00-00.zip=yarim"}
            << QString() << QStringList{"shop_tam_2020-01-01_00-00-00.zip"} << QStringList{};
        // The full backups are days 1, 10 and 12, and days 10 and 12 are kept. Everything strictly
        // older than day 10 goes. The db backup of day 10 has the same stamp as the oldest kept
        // and stays.
        QTest::newRow("wizard modes: deleted only once older than the oldest full backup kept")
            << "shop" << 2
            << QStringList{"shop_tam_2020-01-01_00-00-00.zip",      "shop_tablolar_2020-01-05_00-00-00.zip",
                           "shop_db_2020-01-09_00-00-00.sql",       "shop_yedek_2020-01-01_00-00-00.zip",
                           "shop_tam_2020-01-10_00-00-00.zip",      "shop_db_2020-01-10_00-00-00.zip",
                           "shop_tablolar_2020-01-11_00-00-00.zip", "shop_tam_2020-01-12_00-00-00.zip"}
            << QString()
            << QStringList{"shop_tam_2020-01-01_00-00-00.zip", "shop_tablolar_2020-01-05_00-00-00.zip",
                           "shop_db_2020-01-09_00-00-00.sql", "shop_yedek_2020-01-01_00-00-00.zip"}
            << QStringList{};
        // The two kept are the full backups at 10:00:00 and 10:00:01. The one from the year before
        // goes, and so does the db backup one second earlier than 10:00:00. This shows that years,
        // minutes and seconds all order correctly.
        QTest::newRow("seconds, minutes and years in order")
            << "shop" << 2
            << QStringList{"shop_tam_2020-01-01_10-00-01.zip", "shop_tam_2019-12-31_23-59-59.zip",
                           "shop_tam_2020-01-01_10-00-00.zip", "shop_db_2020-01-01_09-59-59.sql"}
            << QString() << QStringList{"shop_tam_2019-12-31_23-59-59.zip", "shop_db_2020-01-01_09-59-59.sql"}
            << QStringList{};

        // Names dated ahead: a clock that was once wrong. Beyond a day they neither count
        // nor go; within a day they are ordinary backups.
        const QDateTime simdi = QDateTime::currentDateTime();
        // Stamped with the current time and passed as the backup just written.
        const QString bugun = QStringLiteral("shop_tam_") + Damga(simdi) + QStringLiteral(".zip");
        QStringList ileri;
        // Ten full-backup names about five years ahead, one day apart.
        for (int i = 0; i < 10; ++i)
            ileri << QStringLiteral("shop_tam_") + Damga(simdi.addYears(5).addDays(i)) + QStringLiteral(".zip");
        // Two days ahead, which is past the one-day allowance.
        const QString ileriDb = QStringLiteral("shop_db_") + Damga(simdi.addDays(2)) + QStringLiteral(".sql");
        // The full backups in range are three plus bugun, four against a count of 10, so nothing
        // goes. If the ten dated ahead counted, the three oldest would go. Each of the eleven
        // names ahead is warned about once.
        QTest::newRow("names more than a day ahead neither count nor go")
            << "shop" << 10 << ileri + QStringList{ileriDb} + Tam("shop", 3) + QStringList{bugun} << bugun
            << QStringList{} << ileri + QStringList{ileriDb};
        // In range are three Tam names plus bugun, and 2 are kept. The two oldest Tam names go,
        // while the ten names dated ahead stay and are warned about.
        QTest::newRow("more than a day ahead, the oldest full ones still go")
            << "shop" << 2 << ileri + Tam("shop", 3) + QStringList{bugun} << bugun << Tam("shop", 2) << ileri;
        // 20 and 22 hours ahead, both within a day, so they count like any other backup and are
        // not warned about.
        const QString yarin = QStringLiteral("shop_tam_") + Damga(simdi.addSecs(20 * 3600)) + QStringLiteral(".zip");
        const QString obur = QStringLiteral("shop_tam_") + Damga(simdi.addSecs(22 * 3600)) + QStringLiteral(".zip");
        // With 2 kept, the newest two are obur and yarin. bugun would be third but stays as the
        // backup just written, and both Tam names go.
        QTest::newRow("within a day ahead counts; the backup just written stays all the same")
            << "shop" << 2 << Tam("shop", 2) + QStringList{bugun, yarin, obur} << bugun << Tam("shop", 2)
            << QStringList{};
        // bugun is an empty zip, so it is not complete, yet it stays as the backup just written.
        // Of the two complete Tam backups the newer is kept and the older goes.
        QTest::newRow("the backup just written stays even when it is not complete")
            << "shop" << 1 << Tam("shop", 2) + QStringList{bugun + "=bos"} << bugun << Tam("shop", 1) << QStringList{};

        // Each name differs from "<db>_<mode>_<stamp>.<sql or zip>" in one part: an extra word, no
        // stamp, a suffix after the extension, unpadded fields, another extension, or a prefix
        // before the database.
        const QStringList baskalari{"shop_test_tam_2020-01-01_00-00-00.zip",
                                    "shop_test_tam_2020-01-02_00-00-00.zip",
                                    "shop_notlar.txt",
                                    "shop_tam_2020-01-01_00-00-00.zip.bak",
                                    "shop_tam_2020-01-01_00-00-00.zip.tmp",
                                    "shop_tam_son.zip",
                                    "shop_tam_2020-1-1_0-0-0.zip",
                                    "shop_tam_2020-01-01_00-00-00.7z",
                                    "xshop_tam_2020-01-01_00-00-00.zip",
                                    "shop2_tam_2020-01-01_00-00-00.zip"};
        // Only the two oldest of the twelve go. None of the look-alike names are touched.
        QTest::newRow("other databases and unrelated files stay")
            << "shop" << 10 << oniki + baskalari << QString() << oniki.mid(0, 2) << QStringList{};
        // All three names count as full backups despite upper-case mode words and extensions. With
        // 1 kept, the two older ones go.
        QTest::newRow("mode word and extension in any case count")
            << "shop" << 1
            << QStringList{"shop_TAM_2020-01-01_00-00-00.ZIP", "shop_Tam_2020-01-02_00-00-00.Sql",
                           "shop_tam_2020-01-03_00-00-00.zip"}
            << QString() << QStringList{"shop_TAM_2020-01-01_00-00-00.ZIP", "shop_Tam_2020-01-02_00-00-00.Sql"}
            << QStringList{};
        // On Linux "Shop" is another database with files of its own.
        const QStringList harfler{"Shop_tam_2020-01-01_00-00-00.zip", "SHOP_tam_2020-01-02_00-00-00.zip",
                                  "shop_tam_2020-01-03_00-00-00.zip", "shop_tam_2020-01-04_00-00-00.zip"};
        // Where file names are case-sensitive, only the lower-case files belong to "shop", and of
        // those the day 3 file goes. Otherwise all four are one database's, and the three oldest
        // go.
        QTest::newRow("the database part in the file system's own case rule")
            << "shop" << 1 << harfler << QString() << (DosyaAdlariHarfDuyarli() ? harfler.mid(2, 1) : harfler.mid(0, 3))
            << QStringList{};
        // The brackets are taken literally. Read as a pattern they would match "a1", which stays,
        // as does "a]".
        QTest::newRow("a bracket is a bracket")
            << "a[1]" << 1
            << QStringList{"a[1]_tam_2020-01-01_00-00-00.zip", "a[1]_tam_2020-01-02_00-00-00.zip",
                           "a1_tam_2020-01-01_00-00-00.zip", "a]_tam_2020-01-01_00-00-00.zip"}
            << QString() << QStringList{"a[1]_tam_2020-01-01_00-00-00.zip"} << QStringList{};
        // " a:b " becomes "a_b" by trimming and replacing ':' with '_', the same change the test
        // applies when it makes its folder.
        QTest::newRow("name cleaned like the backup file name")
            << " a:b " << 1 << QStringList{"a_b_tam_2020-01-01_00-00-00.zip", "a_b_tam_2020-01-02_00-00-00.zip"}
            << QString() << QStringList{"a_b_tam_2020-01-01_00-00-00.zip"} << QStringList{};
        // If the dot were a wildcard, "axb" would match and be deleted as well.
        QTest::newRow("dot in a name is no wildcard")
            << "a.b" << 1
            << QStringList{"a.b_tam_2020-01-01_00-00-00.zip", "a.b_tam_2020-01-02_00-00-00.zip",
                           "axb_tam_2020-01-01_00-00-00.zip"}
            << QString() << QStringList{"a.b_tam_2020-01-01_00-00-00.zip"} << QStringList{};
        // A keep count of zero, like a negative one, turns retention off.
        QTest::newRow("keep 0 deletes nothing")
            << "shop" << 0 << Tam("shop", 3) << QString() << QStringList{} << QStringList{};
        QTest::newRow("keep -1 deletes nothing")
            << "shop" << -1 << Tam("shop", 3) << QString() << QStringList{} << QStringList{};
    }

    // For every row, the test copies the fixtures, adds two folders with backup names, runs
    // retention once, and checks both the surviving files and every log event.
    void keepsTheNewestCompleteFullBackups()
    {
        QFETCH(QString, db);
        QFETCH(int, tutulacak);
        QFETCH(QStringList, dosyalar);
        QFETCH(QString, yeni);
        QFETCH(QStringList, silinen);
        QFETCH(QStringList, ileri);
        QTemporaryDir d;
        // The fixture kind defaults to "tam". The extension is lower-cased so that ".ZIP" and
        // ".Sql" still find a fixture, and any other extension gets the .sql content.
        for (const QString& f : dosyalar) {
            const QString ad = f.section(u'=', 0, 0);
            const QString tur = f.contains(u'=') ? f.section(u'=', 1) : QStringLiteral("tam");
            const QString uzanti = ad.section(u'.', -1).toLower();
            const QString sablon =
                Sablon(tur, uzanti == QLatin1String("sql") || uzanti == QLatin1String("zip") ? uzanti : "sql");
            // Names the row entry when a kind has no fixture, instead of failing later on a
            // missing file.
            QVERIFY2(QFile::exists(sablon), qPrintable(f));
            QVERIFY2(QFile::copy(sablon, d.filePath(ad)), qPrintable(f));
        }
        // A folder with a backup's name is not a backup.
        QVERIFY(QDir(d.path()).mkpath(QStringLiteral("alt/shop_tam_2020-01-01_00-00-00.zip")));
        QVERIFY(QDir(d.path()).mkdir(QString(db.trimmed()).replace(u':', u'_') +
                                     QStringLiteral("_tam_2000-01-01_00-00-00.zip")));
        // Started before the call, so every warning retention writes ends up in LogDosyasi.
        QVERIFY(LogBaslat());
        // An empty "yeni" becomes a null QString, which means there is no backup just written.
        EskiYedekleriSil(d.path(), db, tutulacak, yeni.isEmpty() ? QString() : d.filePath(yeni));
        // removeOne fails when an expected deletion is not among the row's files, which catches a
        // mistyped row.
        QStringList beklenen = Adlar(dosyalar);
        for (const QString& s : silinen)
            QVERIFY2(beklenen.removeOne(s), qPrintable(s));
        // QDir::Files leaves out the two folders. Both lists are sorted because directory order
        // and row order differ.
        QStringList kalan = QDir(d.path()).entryList(QDir::Files);
        beklenen.sort();
        kalan.sort();
        QCOMPARE(kalan, beklenen);
        // The nested folder, together with the backup-named folder inside it, is still there.
        QVERIFY(QFileInfo(d.filePath(QStringLiteral("alt"))).isDir());

        // One warning for each name dated ahead, nothing else.
        QStringList uyarilar;
        // The same number of warnings is required, in any order. Any other log event makes the
        // comparison fail.
        for (const QString& ad : ileri)
            uyarilar << QStringLiteral("UYARI: ileri tarihli yedek: ") + ad;
        QStringList log = LogOlaylari(DosyaOku(LogDosyasi()));
        uyarilar.sort();
        log.sort();
        QCOMPARE(log, uyarilar);
    }

    // The folder as the run sees it: "~/" is the home folder; a relative folder would
    // depend on where the program was started and is never searched.
    void folderAsTheRunSeesIt()
    {
        // HOME and the current folder are both ev. A relative "yedek" or "./yedek" would therefore
        // reach the real folder if it were resolved, so an untouched folder proves it was not
        // searched.
        QTemporaryDir ev;
        const QByteArray eskiHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(ev.path()));
        const QString eskiCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(ev.path()));
        const QStringList dosyalar = Tam("shop", 3);
        QVERIFY(QDir(ev.path()).mkpath(QStringLiteral("yedek")));
        for (const QString& f : dosyalar)
            QVERIFY(QFile::copy(Sablon(QStringLiteral("tam"), QStringLiteral("zip")),
                                ev.filePath(QStringLiteral("yedek/") + f)));
        // Three backups with 1 kept: if the folder were searched, two would go.
        EskiYedekleriSil(QStringLiteral("yedek"), QStringLiteral("shop"), 1);
        EskiYedekleriSil(QStringLiteral("./yedek"), QStringLiteral("shop"), 1);
        const QStringList hepsi = QDir(ev.filePath(QStringLiteral("yedek"))).entryList(QDir::Files, QDir::Name);
        // After "~/" is expanded to HOME, the two oldest go and only the newest remains.
        if (TestPlatformu::Posix()) // "~" is the home folder there only
            EskiYedekleriSil(QStringLiteral("~/yedek"), QStringLiteral("shop"), 1);
        const QStringList sonra = QDir(ev.filePath(QStringLiteral("yedek"))).entryList(QDir::Files, QDir::Name);
        // HOME and the current folder are restored before any QCOMPARE, because a failing
        // comparison returns at once and would leave them changed for later tests.
        QDir::setCurrent(eskiCwd);
        qputenv("HOME", eskiHome);
        QCOMPARE(hepsi, dosyalar);
        YALNIZ_POSIX("\"~/\" as the home folder");
        QCOMPARE(sonra, dosyalar.mid(2));
    }

    // A folder that is not there is neither made nor looked for elsewhere; no folder
    // named at all never means the current one.
    void missingFolderIsNoError()
    {
        // Twelve complete full backups with a count of 10 means that any retention run in this
        // folder would delete two of them.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Complete full backups, twelve of them: any retention that ran here would delete two.
        const QStringList oniki = Tam("shop", 12, QStringLiteral(".sql"));
        for (const QString& ad : oniki)
            DosyaYaz(dir.filePath(ad), kDumpBasi + kDumpSonu);
        const QString eski = QDir::currentPath();
        // The current folder is this one, so an empty folder taken as the current folder would
        // show as two deletions.
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString yok = dir.filePath(QStringLiteral("yok/boyle/bir/klasor"));
        EskiYedekleriSil(yok, QStringLiteral("shop"), 10);
        EskiYedekleriSil(QString(), QStringLiteral("shop"), 10);
        // Restored before the checks for the same reason as in folderAsTheRunSeesIt.
        QVERIFY(QDir::setCurrent(eski));
        // The missing folder must not have been created, not even its first level.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("yok"))));
        QStringList kalan = QDir(dir.path()).entryList(QDir::Files);
        kalan.sort();
        QCOMPARE(kalan, oniki);
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestRetention)
#include "TestRetention.moc"

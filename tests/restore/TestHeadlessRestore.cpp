// "/geriyukle <dosya> <dbadi> [tablo ...]": a restore without a window, reported
// through the debug log and the exit code.
#include "app/BassizGeriYukle.h"
#include "core/uConfig.h"
#include "core/uLog.h"
#include "platform/Yollar.h"
#include "tests/common/Program.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tests/restore/RestoreTestYardimci.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// The program's name as the system runs it.
const QString kKullanim = QStringLiteral("BASSIZ GERI YUKLEME HATA: Kullanim: KelmorBackup") +
                          TestPlatformu::ExeUzantisi() + QStringLiteral(" /geriyukle <dosya> <dbadi> [tablo ...]");

// Two tables with the dump tool's headers, and a line that would switch databases.
const QByteArray kBetik = "-- dump\n"
                          "USE `baska_db_hic_olmayan`;\n"
                          "--\n-- Table structure for table `a`\n--\n"
                          "CREATE TABLE `a` (x INT);\nINSERT INTO `a` VALUES (1);\n"
                          "--\n-- Table structure for table `b`\n--\n"
                          "CREATE TABLE `b` (x INT);\nINSERT INTO `b` VALUES (2);\n";

} // namespace

class TestHeadlessRestore : public QObject {
    Q_OBJECT
    QTemporaryDir m_exe; // the executable's folder: settings and debug log
    QTemporaryDir m_is;  // the current folder of the command
    QTemporaryDir m_tmp;
    QString m_eskiKlasor;

    // The log lines without their time stamps.
    QStringList Log() const
    {
        QStringList s;
        for (const QString& l :
             QString::fromUtf8(DosyaOku(LogDosyasi())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            s << l.mid(15);
        return s;
    }
    // The built program, beside the settings the in-process runs use.
    QString ProgramYolu()
    {
        if (m_program.isEmpty())
            m_program = Program::Kopyala(m_exe.path());
        return m_program;
    }
    QString m_program;

    QStringList Tablolar(const QString& db) const
    {
        return TestSunucu::Sql(
                   QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema='%1' "
                                  "ORDER BY table_name")
                       .arg(db))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ExeKlasoruAyarla(m_exe.path());
        m_eskiKlasor = QDir::currentPath();
        QDir::setCurrent(m_is.path());
        TestPlatformu::GeciciKlasoruAyarla(m_tmp.path());
        DosyaYaz(m_is.filePath(QStringLiteral("yedek.sql")), kBetik);
    }
    void cleanupTestCase() { QDir::setCurrent(m_eskiKlasor); }
    void init()
    {
        QFile::remove(LogDosyasi());
        QFile::remove(AyarDosyasi());
    }
    void cleanup() { QCOMPARE(QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()); }

    void usage_data()
    {
        QTest::addColumn<QStringList>("argumanlar");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("file only") << QStringList{"yedek.sql"};
        QTest::newRow("blank name") << QStringList{"yedek.sql", "  "};
        QTest::newRow("blank then one") << QStringList{"", "yedek.sql", "\t"};
    }
    void usage()
    {
        QFETCH(QStringList, argumanlar);
        QCOMPARE(BassizGeriYukle(argumanlar), 2);
        QCOMPARE(Log(), QStringList{kKullanim});
    }

    void restoresWholeAndChosenTables()
    {
        ARACLAR_GEREKLI();
        AyarlariKaydet(TestSunucu::Ayar());
        const QByteArray ayarlar = DosyaOku(AyarDosyasi());
        const QString db = TestSunucu::YeniAd(QStringLiteral("bassiz"));

        // A relative path is taken from the current folder; the database is created.
        QCOMPARE(BassizGeriYukle({QStringLiteral("yedek.sql"), db}), 0);
        QStringList log = Log();
        QCOMPARE(log.first(), QStringLiteral("BASSIZ GERI YUKLEME basliyor: dosya=yedek.sql db=") + db);
        QVERIFY(log.contains(QStringLiteral("[geri] Geri yukleme basliyor")));
        QVERIFY(log.contains(QStringLiteral("[geri]   Hedef DB yok, olusturuluyor: ") + db));
        QVERIFY(log.contains(QStringLiteral("[geri]   1 satir temizlendi (CREATE DATABASE / USE)")));
        QCOMPARE(log.last(), QStringLiteral("BASSIZ GERI YUKLEME OK: ") + db);
        QCOMPARE(Tablolar(db), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

        // Named tables into an existing database: replayed into without asking.
        const QString db2 = TestSunucu::YeniAd(QStringLiteral("bassiz"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE `%1`").arg(db2));
        QFile::remove(LogDosyasi());
        QCOMPARE(BassizGeriYukle({QStringLiteral("yedek.sql"), db2, QStringLiteral("b")}), 0);
        log = Log();
        QVERIFY(log.contains(QStringLiteral("[geri]   1 tablo seçildi")));
        QVERIFY(!log.join(QLatin1Char('\n')).contains(QStringLiteral("Hedef DB yok")));
        QCOMPARE(log.last(), QStringLiteral("BASSIZ GERI YUKLEME OK: ") + db2);
        QCOMPARE(Tablolar(db2), QStringList{QStringLiteral("b")});

        QCOMPARE(DosyaOku(AyarDosyasi()), ayarlar); // only read
    }

    void nothingToRestoreExitsWithOne()
    {
        // A name the backup does not hold (the tables are a and b), and an archive
        // whose script is empty: both would leave an empty database behind.
        SUNUCU_GEREKLI();
        TKelmorAyar ayar = TestSunucu::Ayar();
        ayar.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/client"); // never reached
        AyarlariKaydet(ayar);
        ZipYaz(m_is.filePath(QStringLiteral("bos.zip")), {{QStringLiteral("yedek.sql"), QByteArray()}});
        const QList<QPair<QStringList, QString>> durumlar{
            {{QStringLiteral("yedek.sql"), QString(), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")},
             QStringLiteral("Yedekte bulunmayan tablolar: A, c")},
            {{QStringLiteral("bos.zip"), QString()}, QStringLiteral("SQL betigi bos: yedek.sql")}};
        for (auto [argumanlar, hata] : durumlar) {
            const QString db = TestSunucu::YeniAd(QStringLiteral("bassiz_bos"));
            argumanlar[1] = db;
            QFile::remove(LogDosyasi());
            QCOMPARE(BassizGeriYukle(argumanlar), 1);
            QCOMPARE(Log().last(), QStringLiteral("BASSIZ GERI YUKLEME HATA: ") + hata);
            QCOMPARE(
                TestSunucu::Sql(
                    QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name='%1'").arg(db))
                    .trimmed(),
                QStringLiteral("0"));
        }
    }

    // What only the program itself shows: standard error. A warning of a run that
    // succeeds reaches it; a macOS archive's attribute files are no scripts; a failed
    // client's own reason follows the failure line.
    void standardErrorTellsWhy()
    {
        ARACLAR_GEREKLI();
        AyarlariKaydet(TestSunucu::Ayar());
        const QString exe = ProgramYolu();
        QVERIFY(!exe.isEmpty());
        ZipYaz(m_is.filePath(QStringLiteral("iki.zip")),
               {{QStringLiteral("a_ilk.sql"), kBetik}, {QStringLiteral("kucuk.sql"), kBetik}});
        ZipYaz(m_is.filePath(QStringLiteral("mac.zip")),
               {{QStringLiteral("__MACOSX/._kucuk.sql"), QByteArray("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X", 16)},
                {QStringLiteral("kucuk.sql"), kBetik}});
        DosyaYaz(m_is.filePath(QStringLiteral("gorunum.sql")),
                 "--\n-- Table structure for table `a`\n--\nCREATE TABLE `a` (x INT);\n"
                 "--\n-- Final view structure for view `v`\n--\nCREATE VIEW `v` AS SELECT x FROM `a`;\n");
        const struct {
            QStringList Argumanlar; // the database's name goes second
            int Kod;
            QString Hata; // a pattern for standard error
        } durumlar[] = {
            {{QStringLiteral("iki.zip")},
             0,
             QStringLiteral("^UYARI: ZIP icinde birden fazla \\.sql dosyasi var; kullanilan: a_ilk\\.sql, "
                            "kullanilmayan: kucuk\\.sql\n$")},
            {{QStringLiteral("mac.zip")}, 0, QStringLiteral("^$")},
            {{QStringLiteral("gorunum.sql"), QStringLiteral("v")},
             1,
             QStringLiteral("^BASSIZ GERI YUKLEME HATA: Geri yukleme basarisiz \\(cikis kodu 1\\): ERROR 1146 "
                            "\\(42S02\\) at line \\d+: Table '[^']+' doesn't exist\n$")},
        };
        for (const auto& d : durumlar) {
            const QString db = TestSunucu::YeniAd(QStringLiteral("bassiz_cikti"));
            QStringList komut{exe, QStringLiteral("/geriyukle"), d.Argumanlar.first(), db};
            komut += d.Argumanlar.mid(1);
            const Program::Sonuc s = Program::Calistir(komut, QProcessEnvironment::systemEnvironment(), m_is.path());
            const QString hata = QString::fromUtf8(s.Hata);
            QVERIFY2(QRegularExpression(d.Hata).match(hata).hasMatch(), qPrintable(hata));
            QCOMPARE(s.Kod, d.Kod);
            if (d.Kod == 0)
                QCOMPARE(Tablolar(db), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        }
    }

    // A temporary folder on a full disk: the run says so in those words, and a database
    // it made for the restore does not stay behind empty. The disk is a tmpfs of 64 KiB,
    // filled up, in a mount namespace of the program's own.
    void fullDiskIsToldAndLeavesNoEmptyDatabase()
    {
        YALNIZ_POSIX("a tmpfs in a mount namespace of its own");
        ARACLAR_GEREKLI();
        AyarlariKaydet(TestSunucu::Ayar());
        const QString exe = ProgramYolu();
        QVERIFY(!exe.isEmpty());
        const QString dolu = m_is.filePath(QStringLiteral("dolu"));
        QVERIFY(QDir().mkpath(dolu));
        // Whole: the database is made, then the option file finds no room. One table:
        // the filtered work file finds none, before the database is made.
        for (const QStringList& tablolar : {QStringList{}, QStringList{QStringLiteral("b")}}) {
            const QString db = TestSunucu::YeniAd(QStringLiteral("bassiz_dolu"));
            // "/" of a chroot is no mount point, so the namespace keeps its propagation as
            // it is; the tmpfs is unmounted again in case it reached the parent's.
            QStringList komut{QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--propagation"),
                              QStringLiteral("unchanged")};
            if (!TestPlatformu::HerYereYazar())
                komut << QStringLiteral("--map-root-user");
            komut << QStringLiteral("sh") << QStringLiteral("-c")
                  << QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\" || exit 9; "
                                    "head -c 1048576 /dev/zero > \"$0/dolgu\" 2>/dev/null; "
                                    "TMPDIR=\"$0\" \"$@\"; kod=$?; umount \"$0\"; exit $kod")
                  << dolu << exe << QStringLiteral("/geriyukle") << QStringLiteral("yedek.sql") << db << tablolar;
            const Program::Sonuc s = Program::Calistir(komut, QProcessEnvironment::systemEnvironment(), m_is.path());
            QCOMPARE(QString::fromUtf8(s.Hata), QStringLiteral("BASSIZ GERI YUKLEME HATA: disk dolu: ") + dolu + u'\n');
            QCOMPARE(s.Kod, 1);
            QCOMPARE(
                TestSunucu::Sql(
                    QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name='%1'").arg(db))
                    .trimmed(),
                QStringLiteral("0"));
        }
    }

    void failuresExitWithOne()
    {
        // No settings file: the defaults serve and no file is written.
        QCOMPARE(BassizGeriYukle({QStringLiteral("yok.zip"), QStringLiteral("db")}), 1);
        // The defaults' tool folder holds the client on Linux (/usr/bin); on Windows it is the
        // product family's folder, which has none on a test machine: the run stops there first.
        QCOMPARE(Log().last(), TestPlatformu::Posix()
                                   ? QStringLiteral("BASSIZ GERI YUKLEME HATA: Kaynak dosya yok: ") +
                                         QDir(m_is.path()).absoluteFilePath(QStringLiteral("yok.zip"))
                                   : QStringLiteral("BASSIZ GERI YUKLEME HATA: mysql.exe veya mariadb.exe bulunamadi"));
        QVERIFY(!QFileInfo::exists(AyarDosyasi()));
    }

    void escapingErrorIsCaught()
    {
        // A temporary folder that is a file: the run's own error reaches the command. A
        // table restore needs a work folder before it asks the server anything.
        TKelmorAyar ayar;
        VarsayilanAyar(ayar);
        ayar.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/client");
        AyarlariKaydet(ayar);
        const QString dosya = m_is.filePath(QStringLiteral("tmp-dosya"));
        DosyaYaz(dosya, "x");
        TestPlatformu::GeciciKlasoruAyarla(dosya);
        const int kod = BassizGeriYukle({QStringLiteral("yedek.sql"), QStringLiteral("db"), QStringLiteral("a")});
        TestPlatformu::GeciciKlasoruAyarla(m_tmp.path());
        QCOMPARE(kod, 1);
        const QString son = Log().last();
        QVERIFY2(son.startsWith(QStringLiteral("BASSIZ GERI YUKLEME HATA: ")) && son.contains(dosya), qPrintable(son));
    }
};

QTEST_GUILESS_MAIN(TestHeadlessRestore)
#include "TestHeadlessRestore.moc"

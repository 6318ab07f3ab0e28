// Real backups replayed by the real client into the suite's server: whole, per
// table, with database-switching lines and with data that only looks like them.
#include "db/VeritabaniKilidi.h"
#include "platform/Yollar.h"
#include "restore/uRestoreLogic.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestSunucu.h"
#include "tests/common/ZipOlustur.h"
#include "tests/restore/RestoreTestYardimci.h"
#include "tests/restore/TamYedek.h"
#include "zip/ZipOkuyucu.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kAyirici(50, QLatin1Char('='));

QStringList Satirlar(const QString& metin) { return metin.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

QStringList Tablolar(const QString& db)
{
    return Satirlar(
        TestSunucu::Sql(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                       "table_schema='%1' AND table_type='BASE TABLE' ORDER BY BINARY table_name")
                            .arg(db)));
}

QString Checksum(const QString& db, const QString& tablo)
{
    const QString s = TestSunucu::Sql(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(db, tablo)).trimmed();
    return s.section(QLatin1Char('\t'), -1);
}

QString Say(const QString& sql) { return TestSunucu::Sql(sql).trimmed(); }

// A dump-tool script of many small tables (or views, each with its placeholder early
// and its final structure after every table), with the tool's preamble and closing
// lines. `arada`: one more table, out of the names' order, in the middle.
QByteArray TabloAdi(int i) { return "tablo_" + QByteArray::number(i).rightJustified(5, '0') + QByteArray(40, 'u'); }
QByteArray GorunumAdi(int i) { return "gorunum_" + QByteArray::number(i).rightJustified(5, '0') + QByteArray(50, 'g'); }

QByteArray TabloBolumu(const QByteArray& ad, int i)
{
    const QByteArray n = QByteArray::number(i);
    return "--\n-- Table structure for table `" + ad + "`\n--\n\nDROP TABLE IF EXISTS `" + ad + "`;\nCREATE TABLE `" +
           ad + "` (id int PRIMARY KEY, v varchar(20));\n\n--\n-- Dumping data for table `" + ad +
           "`\n--\n\nINSERT INTO `" + ad + "` VALUES (1,'d" + n + "'),(2,'e');\n\n";
}

QByteArray CokTabloluBetik(int tablo, int gorunum, const QByteArray& arada = {})
{
    QByteArray b = "-- MariaDB dump 10.19  Distrib 10.11.6-MariaDB\n--\n"
                   "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
                   "/*!40101 SET NAMES utf8mb4 */;\n"
                   "/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;\n"
                   "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n\n";
    for (int i = 0; i < gorunum; ++i)
        b += "--\n-- Temporary table structure for view `" + GorunumAdi(i) + "`\n--\n\nDROP TABLE IF EXISTS `" +
             GorunumAdi(i) + "`;\nCREATE TABLE `" + GorunumAdi(i) + "` (`id` tinyint NOT NULL);\n\n";
    for (int i = 0; i < tablo; ++i) {
        b += TabloBolumu(TabloAdi(i), i);
        if (i == tablo / 2 && !arada.isEmpty())
            b += TabloBolumu(arada, 7);
    }
    for (int i = 0; i < gorunum; ++i)
        b += "--\n-- Final view structure for view `" + GorunumAdi(i) + "`\n--\n\n/*!50001 DROP TABLE IF EXISTS `" +
             GorunumAdi(i) + "`*/;\n/*!50001 CREATE VIEW `" + GorunumAdi(i) + "` AS select 1 AS `id` */;\n\n";
    return b + "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n"
               "/*!40014 SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS */;\n"
               "/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n\n"
               "-- Dump completed on 2026-12-13 10:00:00\n";
}

bool DbVar(const QString& db)
{
    return Say(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name='%1'").arg(db)) ==
           QLatin1String("1");
}

} // namespace

class TestRestoreServer : public QObject {
    Q_OBJECT
    OzelTmp m_tmp;
    QTemporaryDir m_dir;
    QString m_kaynak;   // the source database
    QString m_zipYedek; // its full backup, packed by the backup engine
    QString m_sqlYedek; // the same, unpacked
    QStringList m_satirlar;
    TLogProc m_log = [this](const QString& s) { m_satirlar << s; };

    QString Yedekle(bool zip)
    {
        return TamYedekAl(m_kaynak, m_dir.filePath(zip ? QStringLiteral("zip") : QStringLiteral("sql")), zip);
    }

    TRestoreIstegi Istek(const QString& kaynak, const QString& hedef)
    {
        TRestoreIstegi i;
        i.Ayar = TestSunucu::Ayar();
        i.KaynakDosya = kaynak;
        i.HedefVeritabani = hedef;
        i.DBOlustur = true;
        return i;
    }

    void AyniTablolar(const QString& hedef, const QStringList& tablolar)
    {
        QCOMPARE(Tablolar(hedef), tablolar);
        for (const QString& t : tablolar)
            QCOMPARE(Checksum(hedef, t), Checksum(m_kaynak, t));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ARACLAR_GEREKLI();
        ExeKlasoruAyarla(m_dir.path()); // the backup engine's debug log lands here
        m_kaynak = TestSunucu::YeniAd(QStringLiteral("geri_kaynak"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_kaynak));
        QString ikili = QStringLiteral("0x");
        for (int i = 0; i < 256; ++i)
            ikili += QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0'));
        TestSunucu::Sql(
            QStringLiteral(
                "CREATE TABLE orders (id INT PRIMARY KEY, note VARCHAR(200)) DEFAULT CHARSET=utf8mb4;"
                "CREATE TABLE `Orders` (id INT PRIMARY KEY, tutar DECIMAL(10,2));"
                "CREATE TABLE musteri (id INT AUTO_INCREMENT PRIMARY KEY, ad VARCHAR(100), notlar TEXT) DEFAULT "
                "CHARSET=utf8mb4;"
                "CREATE TABLE ikili (id INT PRIMARY KEY, veri BLOB);"
                "INSERT INTO orders VALUES (1,'CREATE DATABASE evil;'),(2,'USE other;'),(3,'create database x'),"
                "(4,'şğüİı 😀');"
                "INSERT INTO `Orders` VALUES (1,10.50),(2,99.99);"
                "INSERT INTO musteri (ad, notlar) VALUES ('Ayşe','satir\\nUSE x;\\nCREATE DATABASE y;'),('Çağrı','USE "
                "`z`;');"
                "INSERT INTO ikili VALUES (1,%1),(2,0x0D0A0D00FF);"
                "CREATE VIEW v_musteri AS SELECT id, ad FROM musteri;"
                "CREATE TRIGGER trg_orders BEFORE INSERT ON orders FOR EACH ROW SET NEW.note = CONCAT('t:', NEW.note);"
                "CREATE PROCEDURE p_say() SELECT COUNT(*) FROM orders;"
                "CREATE FUNCTION f_iki(x INT) RETURNS INT DETERMINISTIC RETURN x*2;")
                .arg(ikili),
            m_kaynak);
        m_zipYedek = Yedekle(true);
        m_sqlYedek = Yedekle(false);
        QVERIFY(m_zipYedek.endsWith(QLatin1String(".zip")));
        QVERIFY(m_sqlYedek.endsWith(QLatin1String(".sql")));
    }
    void init() { m_satirlar.clear(); }
    void cleanup()
    {
        const QStringList kalan = KalanGeciciler();
        for (const QString& ad : kalan)
            QDir(QDir::temp().filePath(ad)).removeRecursively(), QFile::remove(QDir::temp().filePath(ad));
        QCOMPARE(kalan, QStringList());
    }

    void wholeBackupRestoresEqual()
    {
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_tam"));
        const TRestoreSonuc s = GeriYukle(Istek(m_zipYedek, hedef), m_log);
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
        QVERIFY(!m_satirlar.contains(QStringLiteral("  Cikti:")));
        AyniTablolar(hedef, {QStringLiteral("Orders"), QStringLiteral("ikili"), QStringLiteral("musteri"),
                             QStringLiteral("orders")});
        QCOMPARE(Say(QStringLiteral("SELECT GROUP_CONCAT(ad ORDER BY id) FROM `%1`.v_musteri").arg(hedef)),
                 QStringLiteral("Ayşe,Çağrı"));
        QCOMPARE(Say(QStringLiteral("SELECT trigger_name FROM information_schema.triggers WHERE trigger_schema='%1'")
                         .arg(hedef)),
                 QStringLiteral("trg_orders"));
        QCOMPARE(Say(QStringLiteral("SELECT GROUP_CONCAT(routine_name ORDER BY routine_name) FROM "
                                    "information_schema.routines WHERE routine_schema='%1'")
                         .arg(hedef)),
                 QStringLiteral("f_iki,p_say"));
        // Rows that only mention the words are data and arrive whole.
        QCOMPARE(Say(QStringLiteral("SELECT note FROM `%1`.orders WHERE id=1").arg(hedef)),
                 QStringLiteral("CREATE DATABASE evil;"));
        QVERIFY(!DbVar(QStringLiteral("evil")));
    }

    // A restore and a backup of the same database never overlap: while another run holds
    // the database's lock, the restore waits up to the stall limit, then fails before it
    // creates anything. Once the lock is free it runs.
    void anotherRunOfTheDatabaseIsWaitedFor()
    {
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_kilit"));
        TRestoreIstegi i = Istek(m_zipYedek, hedef);
        i.Ayar.BeklemeSiniri = 1;
        auto baskasi = std::make_unique<TVeritabaniKilidi>();
        QString hata;
        QCOMPARE(baskasi->Al(i.Ayar, hedef, 5, {}, hata), TVeritabaniKilidi::Durum::Alindi);
        TRestoreSonuc s = GeriYukle(i, m_log);
        QVERIFY(!s.Basarili);
        QCOMPARE(s.Hata, QStringLiteral("Veritabani baska bir calismada kullaniliyor: %1 (1 sn beklendi)").arg(hedef));
        QCOMPARE(m_satirlar.last(), QStringLiteral("HATA: ") + s.Hata);
        QVERIFY(!DbVar(hedef));
        baskasi.reset();
        s = GeriYukle(i, m_log);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        QCOMPARE(Tablolar(hedef).size(), 4);
    }

    // An archive is known by its bytes, not its name: a packing run's unfinished
    // ".zip.tmp" (its end missing) is refused before the target database is created, and
    // a whole archive under another name restores as one.
    void archiveKnownByItsBytes_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<int>("kesilen"); // bytes cut from the archive's end
        QTest::newRow("unfinished .zip.tmp") << "yarim.zip.tmp" << 100;
        QTest::newRow("whole archive, other name") << "yedek.dat" << 0;
    }
    void archiveKnownByItsBytes()
    {
        QFETCH(QString, ad);
        QFETCH(int, kesilen);
        const QByteArray zip = DosyaOku(m_zipYedek);
        const QString yol = m_dir.filePath(ad);
        DosyaYaz(yol, zip.left(zip.size() - kesilen));
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_imza"));
        const TRestoreSonuc s = GeriYukle(Istek(yol, hedef), m_log);
        if (kesilen > 0) {
            QVERIFY(!s.Basarili);
            QCOMPARE(s.Hata, QStringLiteral("ZIP acilamadi: dosya bir ZIP arsivi degil ya da yarida kesilmis"));
            QVERIFY(!DbVar(hedef));
        } else {
            QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
            QCOMPARE(Tablolar(hedef).size(), 4);
        }
    }

    void chosenTablesOnly()
    {
        // The dump of a whole server names its database; the run must ignore that.
        const QString baska = TestSunucu::YeniAd(QStringLiteral("geri_baska"));
        const QByteArray onEk =
            "CREATE DATABASE /*!32312 IF NOT EXISTS*/ `" + baska.toUtf8() + "`;\nUSE `" + baska.toUtf8() + "`;\n";
        const QString zip = m_dir.filePath(QStringLiteral("secili.zip"));
        ZipYaz(zip, {{QFileInfo(m_sqlYedek).fileName(), onEk + DosyaOku(m_sqlYedek)}});

        const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_secili"));
        TRestoreIstegi i = Istek(zip, hedef);
        i.RestoreMod = rmTablolar;
        i.SeciliTablolar = {QStringLiteral("Orders"), QStringLiteral("musteri")};
        const TRestoreSonuc s = GeriYukle(i, m_log);
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
        AyniTablolar(hedef, {QStringLiteral("Orders"), QStringLiteral("musteri")});
        QVERIFY(!DbVar(baska));

        QCOMPARE(m_satirlar.size(), 13);
        QVERIFY(QRegularExpression(QStringLiteral("^  SQL calistiriliyor \\(\\d+ KB\\)\\.\\.\\.$"))
                    .match(m_satirlar.value(9))
                    .hasMatch());
        m_satirlar[9] = QStringLiteral("SQL");
        QCOMPARE(m_satirlar,
                 (QStringList{kAyirici, QStringLiteral("Geri yukleme basliyor"), QStringLiteral("  Kaynak: secili.zip"),
                              QStringLiteral("  Hedef DB: ") + hedef,
                              QStringLiteral("  ZIP acildi: ") + QFileInfo(m_sqlYedek).fileName(),
                              QStringLiteral("  Tablolar filtreleniyor..."), QStringLiteral("  2 tablo seçildi"),
                              QStringLiteral("  2 satir temizlendi (CREATE DATABASE / USE)"),
                              QStringLiteral("  Hedef DB yok, olusturuluyor: ") + hedef, QStringLiteral("SQL"),
                              QString(), QStringLiteral("GERI YUKLEME TAMAM"), kAyirici}));
    }

    void useLineLandsInTarget()
    {
        const QString baska = TestSunucu::YeniAd(QStringLiteral("geri_use"));
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_hedef"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE `%1`").arg(hedef));
        const QString betik = m_dir.filePath(QStringLiteral("use.sql"));
        DosyaYaz(betik, QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`;\r\n"
                                       "  use `%1`;\r\n"
                                       "CREATE TABLE t (id INT, s VARCHAR(100)) DEFAULT CHARSET=utf8mb4;\r\n"
                                       "INSERT INTO t VALUES (1,'CREATE DATABASE q'),(2,'USE other'),(3,'ğ');\r\n")
                            .arg(baska)
                            .toUtf8());
        const TRestoreSonuc s = GeriYukle(Istek(betik, hedef), m_log);
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
        // It existed: nothing created, nothing asked.
        QVERIFY(!m_satirlar.join(QLatin1Char('|')).contains(QStringLiteral("Hedef DB yok")));
        QVERIFY(!DbVar(baska));
        QCOMPARE(Say(QStringLiteral("SELECT GROUP_CONCAT(s ORDER BY id SEPARATOR '|') FROM `%1`.t").arg(hedef)),
                 QStringLiteral("CREATE DATABASE q|USE other|ğ"));
    }

    void cutShortDumpIsRefused()
    {
        // A copy that stopped after a complete statement: the first table's data.
        const QByteArray tam = DosyaOku(m_sqlYedek);
        const qsizetype kes = tam.indexOf("UNLOCK TABLES;\n") + 15;
        QVERIFY(kes > 15 && kes < tam.size() / 2);
        const QString sql = m_dir.filePath(QStringLiteral("kesik.sql"));
        DosyaYaz(sql, tam.left(kes));
        const QString zip = m_dir.filePath(QStringLiteral("kesik.zip"));
        ZipYaz(zip, {{QStringLiteral("kesik.sql"), tam.left(kes)}});
        for (const QString& kaynak : {sql, zip}) {
            const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_kesik"));
            m_satirlar.clear();
            const TRestoreSonuc s = GeriYukle(Istek(kaynak, hedef), m_log);
            QVERIFY(!s.Basarili);
            QCOMPARE(s.Hata, QStringLiteral("Yedek eksik: \"-- Dump completed\" satiri yok, dosya yarida kesilmis: "
                                            "kesik.sql"));
            QVERIFY(!DbVar(hedef)); // nothing created, nothing replayed
            QVERIFY(!m_satirlar.join(QLatin1Char('|')).contains(QStringLiteral("SQL calistiriliyor")));
        }
    }

    void targetNameIsNeverAnOption()
    {
        // The real client would read "--database=<victim>" as an option and replay
        // into <victim>; after "--" it is the name of the database to fill.
        const QString kurban = TestSunucu::YeniAd(QStringLiteral("geri_kurban"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE `%1`").arg(kurban));
        const QString hedef = QStringLiteral("--database=") + kurban;
        const QString betik = m_dir.filePath(QStringLiteral("secenek.sql"));
        DosyaYaz(betik, "CREATE TABLE t (id INT);\nINSERT INTO t VALUES (1);\n");
        const TRestoreSonuc s = GeriYukle(Istek(betik, hedef), m_log);
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
        QCOMPARE(Tablolar(kurban), QStringList());
        QCOMPARE(Say(QStringLiteral("SELECT COUNT(*) FROM `%1`.t").arg(hedef)), QStringLiteral("1"));
        TestSunucu::Sql(QStringLiteral("DROP DATABASE `%1`").arg(hedef));
    }

    void clientCommandsInTheScriptAreRefused()
    {
        // The client's own commands run programs and write files as the user who
        // restores: a backup from elsewhere must not be able to use them.
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_komut"));
        const QString iz1 = m_dir.filePath(QStringLiteral("iz1")), iz2 = m_dir.filePath(QStringLiteral("iz2")),
                      iz3 = m_dir.filePath(QStringLiteral("iz3"));
        const QString betik = m_dir.filePath(QStringLiteral("komut.sql"));
        DosyaYaz(betik, ("CREATE TABLE t (id INT);\n\\! touch " + iz1 + "\nsystem touch " + iz2 + "\ntee " + iz3 +
                         "\nINSERT INTO t VALUES (1);\n")
                            .toUtf8());
        const TRestoreSonuc s = GeriYukle(Istek(betik, hedef), m_log);
        QCOMPARE(s.Hata, QStringLiteral("Geri yukleme basarisiz (cikis kodu 1)"));
        QVERIFY(!QFileInfo::exists(iz1));
        QVERIFY(!QFileInfo::exists(iz2));
        QVERIFY(!QFileInfo::exists(iz3));
        const QString satirlar = m_satirlar.join(QLatin1Char('|'));
        QVERIFY2(satirlar.contains(QStringLiteral("sandbox")), qPrintable(satirlar));
        QCOMPARE(Say(QStringLiteral("SELECT COUNT(*) FROM `%1`.t").arg(hedef)), QStringLiteral("0"));
    }

    void echoedStatementIsCutShort()
    {
        // The client echoes a failing statement before its error line: here 5000
        // rows of an INSERT, one a line as the dump tool writes them.
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_yanki"));
        QByteArray betik = "CREATE TABLE t (id INT PRIMARY KEY, s TEXT);\nINSERT INTO t VALUES (1,'a');\n"
                           "INSERT INTO t VALUES\n";
        for (int i = 1; i <= 5000; ++i)
            betik += "(" + QByteArray::number(i) + ",'gizli-" + QByteArray::number(i) + "-" + QByteArray(150, 'x') +
                     "')" + (i < 5000 ? ",\n" : ";\n");
        const QString sql = m_dir.filePath(QStringLiteral("yanki.sql"));
        DosyaYaz(sql, betik);
        const TRestoreSonuc s = GeriYukle(Istek(sql, hedef), m_log);
        QCOMPARE(s.Hata, QStringLiteral("Geri yukleme basarisiz (cikis kodu 1)"));
        const qsizetype c = m_satirlar.indexOf(QStringLiteral("  Cikti:"));
        QVERIFY(c > 0);
        const QString cikti = m_satirlar.value(c + 1);
        QVERIFY2(cikti.contains(QStringLiteral("ERROR 1062 (23000) at line 3: Duplicate entry '1'")),
                 qPrintable(cikti));
        QVERIFY2(cikti.size() < 1000 && cikti.contains(QStringLiteral("...")), qPrintable(cikti));
        QVERIFY(cikti.contains(QStringLiteral("INSERT INTO t VALUES")));
        QVERIFY(!cikti.contains(QStringLiteral("gizli-3-")));
    }

    void missingTargetWithoutCreation()
    {
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_yok"));
        TRestoreIstegi i = Istek(m_sqlYedek, hedef);
        i.DBOlustur = false;
        const TRestoreSonuc s = GeriYukle(i, m_log);
        QVERIFY(!s.Basarili);
        QCOMPARE(s.Hata, QStringLiteral("Geri yukleme basarisiz (cikis kodu 1)"));
        const qsizetype c = m_satirlar.indexOf(QStringLiteral("  Cikti:"));
        QVERIFY2(c > 0 && m_satirlar.value(c + 1).contains(QStringLiteral("Unknown database")),
                 qPrintable(m_satirlar.join(QLatin1Char('|'))));
        QVERIFY(!DbVar(hedef));
    }
    // A dump of 3000 small tables keeps its index (grouped) and a one-table restore reads
    // only the preamble, the section or group that holds its table and the closing lines:
    // every other section is damaged here, and reading one would fail the run. The first
    // table, one the index does not name and the last come out as from the plain script.
    // A table out of the names' order is not in the group where its name would stand:
    // the run reads the whole script for it.
    void manyTablesOneTableReadsItsSections()
    {
        const QByteArray arada = "zz_yerinde_degil";
        const QByteArray betik = CokTabloluBetik(3000, 0, arada);
        const QString sql = m_dir.filePath(QStringLiteral("cok_tablo.sql"));
        const QString zip = m_dir.filePath(QStringLiteral("cok_tablo.zip"));
        const QString saglam = m_dir.filePath(QStringLiteral("cok_tablo_saglam.zip"));
        DosyaYaz(sql, betik);
        std::shared_ptr<const TAkanDogrulama> akan;
        QVERIFY(ZipOlustur(sql, zip, m_log, &akan));
        QCOMPARE(m_satirlar, QStringList());
        QVERIFY(QFile::copy(zip, saglam));
        // The archive check reads every group through, each checked; the retention finds
        // the end in the closing lines' own section.
        const TDogrulamaSonucu d = YedekDogrula(zip, false, TestSunucu::Ayar(), TLogProc());
        QVERIFY2(d.Basarili, qPrintable(d.Hata));
        QCOMPARE(d.Tablolar, 3001);
        QVERIFY(YedekTamMi(zip));
        TZipOkuyucu okur;
        QVERIFY(okur.Ac(zip));
        const QString girdiAdi = okur.Girdiler().first().Ad;
        const QList<TZipBolum> b = TZipOkuyucu::Bolumler(okur.Girdiler().first());
        QVERIFY(b.size() > 100 && b.last().Etiket == kKapanisEtiketi);
        auto etiketli = [&](const QByteArray& ad) {
            return std::any_of(b.cbegin(), b.cend(), [&](const TZipBolum& x) { return x.Etiket == ad; });
        };
        int gizli = 1500;
        while (etiketli(TabloAdi(gizli)))
            ++gizli;
        QVERIFY(!etiketli(arada));
        const QList<QByteArray> secilen{TabloAdi(0), TabloAdi(gizli), TabloAdi(2999)};
        QList<bool> gerekli(b.size(), false);
        gerekli.first() = gerekli.last() = true;
        for (const QByteArray& ad : secilen) {
            const quint64 at = quint64(betik.indexOf("-- Table structure for table `" + ad + "`"));
            for (qsizetype k = 0; k < b.size(); ++k)
                gerekli[k] = gerekli[k] || (b[k].Bas <= at && at < b[k].Bas + b[k].Boy);
        }
        QByteArray ham = DosyaOku(zip);
        const qsizetype veriBas = 30 + girdiAdi.toUtf8().size() + 20;
        for (qsizetype k = 0; k < b.size(); ++k)
            if (!gerekli[k])
                ham[veriBas + qsizetype(b[k].SikisikBas + b[k].SikisikBoy / 2)] ^= 0x08;
        DosyaYaz(zip, ham);
        // The check made while packing stands for the grouped index too: the proof after
        // the backup looks at the headers only.
        const TDogrulamaSonucu akanla = YedekDogrula(zip, false, TestSunucu::Ayar(), TLogProc(), {}, akan.get());
        QVERIFY2(akanla.Basarili && akanla.Tablolar == 3001, qPrintable(akanla.Hata));

        for (const QByteArray& ad : secilen) {
            const QString tablo = QString::fromUtf8(ad);
            QString sagla;
            for (const QString& kaynak : {zip, sql}) {
                const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_cok"));
                TRestoreIstegi i = Istek(kaynak, hedef);
                i.RestoreMod = rmTablolar;
                i.SeciliTablolar = {tablo};
                m_satirlar.clear();
                const TRestoreSonuc s = GeriYukle(i, m_log);
                QVERIFY2(s.Basarili, qPrintable(tablo + QLatin1Char('|') + s.Hata));
                QCOMPARE(Tablolar(hedef), QStringList{tablo});
                if (sagla.isEmpty())
                    sagla = Checksum(hedef, tablo);
                else
                    QCOMPARE(Checksum(hedef, tablo), sagla);
            }
        }
        // The table out of order: the damaged archive fails once the whole script is
        // read; the sound one restores it.
        for (const QString& kaynak : {zip, saglam}) {
            const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_cok"));
            TRestoreIstegi i = Istek(kaynak, hedef);
            i.RestoreMod = rmTablolar;
            i.SeciliTablolar = {QString::fromUtf8(arada)};
            const TRestoreSonuc s = GeriYukle(i, m_log);
            QCOMPARE(s.Basarili, kaynak == saglam);
            if (s.Basarili)
                QCOMPARE(Say(QStringLiteral("SELECT v FROM `%1`.`%2`").arg(hedef, QString::fromUtf8(arada))),
                         QStringLiteral("d7\ne"));
        }
    }

    // Views whose two sections share a label are grouped nowhere: a thousand of them
    // leave no room for an index. The backup says so, and a table restore reads the
    // whole script and comes out right.
    void archiveWithoutIndexRestoresTheSlowWay()
    {
        const QString sql = m_dir.filePath(QStringLiteral("gorunumler.sql"));
        const QString zip = m_dir.filePath(QStringLiteral("gorunumler.zip"));
        DosyaYaz(sql, CokTabloluBetik(2, 1000));
        QVERIFY(ZipOlustur(sql, zip, m_log));
        QCOMPARE(m_satirlar, QStringList{QStringLiteral("  ZIP bolum dizini yazilmadi (dizin arsive sigmadi): "
                                                        "tablo geri yuklemesi tum betigi acacak")});
        {
            TZipOkuyucu okur;
            QVERIFY(okur.Ac(zip));
            QVERIFY(okur.Girdiler().first().BolumAlani.isEmpty());
        }
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("geri_gorunum"));
        TRestoreIstegi i = Istek(zip, hedef);
        i.RestoreMod = rmTablolar;
        i.SeciliTablolar = {QString::fromUtf8(TabloAdi(1)), QString::fromUtf8(GorunumAdi(500))};
        m_satirlar.clear();
        const TRestoreSonuc s = GeriYukle(i, m_log);
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
        QCOMPARE(Tablolar(hedef), QStringList{QString::fromUtf8(TabloAdi(1))});
        QCOMPARE(Say(QStringLiteral("SELECT COUNT(*) FROM `%1`.`%2`").arg(hedef, QString::fromUtf8(GorunumAdi(500)))),
                 QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestRestoreServer)
#include "TestRestoreServer.moc"

// Scripts written by the real dump tool from tables whose names need quoting, with a
// routine whose text looks like statements and headers, a trigger and a view: what
// the table list offers, what a per-table restore touches, what the clean-up keeps,
// the source database of a dump made with --databases --add-drop-database; dumps of
// several databases, routines and events after the last table, names with a line end.
#include "restore/BetikGecisi.h"
#include "restore/BetikKaynagi.h"
#include "restore/uRestoreLogic.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestSunucu.h"
#include "tests/common/ZipOlustur.h"
#include "tests/restore/RestoreTestYardimci.h"
#include "zip/ZipOkuyucu.h"

#include <QProcess>

namespace {

const QString kGarip = QStringLiteral("we`ird");

// Every table and view of the source, in the order the table list gives them.
const QStringList kNesneler{QStringLiteral("a,b"),
                            QStringLiteral("it's"),
                            QStringLiteral("my table"),
                            QStringLiteral("q\"q"),
                            QStringLiteral("v w"),
                            QStringLiteral("veri"),
                            kGarip,
                            QStringLiteral("x(y"),
                            QStringLiteral("çağ ış")};

// A name for SQL in backquotes.
QString Ters(const QString& ad)
{
    return QLatin1Char('`') + QString(ad).replace(QStringLiteral("`"), QStringLiteral("``")) + QLatin1Char('`');
}

QString Say(const QString& sql) { return TestSunucu::Sql(sql).trimmed(); }

QStringList Tablolar(const QString& db)
{
    return TestSunucu::Sql(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema='%1' "
                                          "AND table_type='BASE TABLE' ORDER BY BINARY table_name")
                               .arg(db))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Checksum(const QString& db, const QString& tablo)
{
    return Say(QStringLiteral("CHECKSUM TABLE %1.%2").arg(Ters(db), Ters(tablo))).section(QLatin1Char('\t'), -1);
}

QString Rutin(const QString& db)
{
    return TestSunucu::Sql(QStringLiteral("SELECT routine_definition FROM information_schema.routines WHERE "
                                          "routine_schema='%1' AND routine_name='p_metin'")
                               .arg(db));
}

// The file at `yol` in another encoding, as iconv writes it.
QByteArray Iconv(const QString& yol, const QString& kod)
{
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), kod, yol});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("iconv %s: %s", qPrintable(kod), p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

bool DbVar(const QString& db)
{
    return Say(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name='%1'").arg(db)) ==
           QLatin1String("1");
}

// What the table filter and the checks make of a backup: through the whole script, or
// through only the sections a restore of `secili` needs.
struct TSuzme {
    QByteArray Cikti;
    QStringList Bulunan; // the chosen names that have a section
    bool Bos = false, Eksik = false;
    bool operator==(const TSuzme&) const = default;
};

TSuzme Suz(const QString& yedek, const QStringList& secili, bool bolumlerle, const QString& cikti)
{
    TBetikKaynagi kaynak;
    QString hata;
    if (!kaynak.Ac(yedek, hata))
        qFatal("%s", qPrintable(hata));
    qint64 boyut = 0;
    std::unique_ptr<QIODevice> cihaz = bolumlerle ? kaynak.SeciliBolumler(secili, boyut) : kaynak.Cihaz();
    if (!cihaz)
        qFatal("no sections in %s", qPrintable(yedek));
    TSatirOkuyucu okuyucu(std::move(cihaz));
    TBetikDenetimi denetim;
    QFile::remove(cikti);
    TFiltreSonucu f;
    try {
        f = BetikFiltrele(okuyucu, secili, cikti, &denetim);
    } catch (const KelmorHata& e) {
        qFatal("%s: %s", qPrintable(yedek), qPrintable(e.Mesaj()));
    }
    TSuzme s{DosyaOku(cikti), {}, denetim.Bos(), denetim.Eksik()};
    for (const QString& ad : secili)
        if (f.Bolumler.contains(ad))
            s.Bulunan << ad;
    return s;
}

} // namespace

class TestRealDumps : public QObject {
    Q_OBJECT
    OzelTmp m_tmp;
    QTemporaryDir m_dir;
    QString m_kaynak; // the source database
    QString m_zip;    // its dump as the backup run makes it, packed
    QString m_yalin;  // its tables and views alone: a dump without routines and triggers
    QStringList m_satirlar;
    TLogProc m_log = [this](const QString& s) { m_satirlar << s; };

    TRestoreSonuc Yukle(const QString& kaynak, const QString& hedef, const QStringList& tablolar = {})
    {
        TRestoreIstegi i;
        i.Ayar = TestSunucu::Ayar();
        i.KaynakDosya = kaynak;
        i.HedefVeritabani = hedef;
        i.DBOlustur = true;
        i.RestoreMod = tablolar.isEmpty() ? rmTam : rmTablolar;
        i.SeciliTablolar = tablolar;
        m_satirlar.clear();
        return GeriYukle(i, m_log);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ARACLAR_GEREKLI();
        m_kaynak = TestSunucu::YeniAd(QStringLiteral("gercek"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_kaynak));
        TestSunucu::Sql(
            QStringLiteral(
                "CREATE TABLE veri (id INT PRIMARY KEY, ad VARCHAR(100)) DEFAULT CHARSET=utf8mb4;\n"
                "CREATE TABLE `we``ird` (id INT PRIMARY KEY, s VARCHAR(100)) DEFAULT CHARSET=utf8mb4;\n"
                "CREATE TABLE `my table` (id INT);\nCREATE TABLE `x(y` (id INT);\nCREATE TABLE `a,b` (id INT);\n"
                "CREATE TABLE `q\"q` (id INT);\nCREATE TABLE `it's` (id INT);\n"
                "CREATE TABLE `çağ ış` (id INT, ş VARCHAR(10)) DEFAULT CHARSET=utf8mb4;\n"
                "INSERT INTO veri VALUES (1,'bir; USE x'),(2,'it''s \"iki\"\\n--\\nuse the code');\n"
                "INSERT INTO `we``ird` VALUES (1,'kaynak 1'),(2,'kaynak 2');\n"
                "INSERT INTO `my table` VALUES (1),(2);\nINSERT INTO `x(y` VALUES (3);\nINSERT INTO `a,b` VALUES (4);\n"
                "INSERT INTO `q\"q` VALUES (5);\nINSERT INTO `it's` VALUES (6);\n"
                "INSERT INTO `çağ ış` VALUES (7,'ğüş');\n"
                "CREATE VIEW `v w` AS SELECT id FROM `my table`;\n"
                "DELIMITER ;;\n"
                // A routine whose text holds lines that look like statements and a header.
                "CREATE PROCEDURE p_metin()\nBEGIN\n"
                "  SELECT 'CREATE TABLE inproc (x int);\nuse the code below\n--\n"
                "-- Dumping data for table `veri`\n--\nDROP DATABASE foo;\n"
                "create database is not run here' AS metin;\nEND;;\n"
                "CREATE TRIGGER trg_veri BEFORE INSERT ON veri FOR EACH ROW BEGIN\n"
                "  SET NEW.ad = CONCAT(NEW.ad, '');\n  SET NEW.id = NEW.id;\nEND;;\n"
                "DELIMITER ;\n"),
            m_kaynak);
        // The options of the backup run.
        const QByteArray dump = TestSunucu::Dump({QStringLiteral("--single-transaction"), QStringLiteral("--quick"),
                                                  QStringLiteral("--no-create-db"), QStringLiteral("--set-charset"),
                                                  QStringLiteral("--routines"), QStringLiteral("--triggers"),
                                                  QStringLiteral("--events"), m_kaynak});
        QVERIFY(dump.contains("-- Dumping data for table `we``ird`"));
        m_zip = m_dir.filePath(QStringLiteral("yedek.zip"));
        ZipYaz(m_zip, {{QStringLiteral("yedek.sql"), dump}});
        DosyaYaz(m_dir.filePath(QStringLiteral("yedek.sql")), dump);
        m_yalin = m_dir.filePath(QStringLiteral("yalin.sql"));
        DosyaYaz(m_yalin, TestSunucu::Dump(
                              {QStringLiteral("--single-transaction"), QStringLiteral("--skip-triggers"), m_kaynak}));
    }
    void cleanup()
    {
        const QStringList kalan = KalanGeciciler();
        for (const QString& ad : kalan)
            QDir(QDir::temp().filePath(ad)).removeRecursively(), QFile::remove(QDir::temp().filePath(ad));
        QCOMPARE(kalan, QStringList());
    }

    void listsExactlyTheTablesAndViews()
    {
        // Not "my", "x", "a", "q", "we", nor "inproc" from the routine's text.
        QCOMPARE(DosyadakiTablolar(m_zip, TLogProc()), kNesneler);
    }

    void chosenTablesComeBackWhole()
    {
        QStringList secili = kNesneler;
        secili.removeAll(QStringLiteral("veri"));
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("gercek_secili"));
        const TRestoreSonuc s = Yukle(m_zip, hedef, secili);
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
        QStringList tablolar = secili;
        tablolar.removeAll(QStringLiteral("v w"));
        QCOMPARE(Tablolar(hedef), tablolar);
        for (const QString& t : tablolar)
            QCOMPARE(Checksum(hedef, t), Checksum(m_kaynak, t));
        QCOMPARE(Say(QStringLiteral("SELECT COUNT(*) FROM %1.`v w`").arg(Ters(hedef))), QStringLiteral("2"));
    }

    void oneTableLeavesTheNextOneAlone()
    {
        // veri's sections stand right before we`ird's in the dump.
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("gercek_canli"));
        TRestoreSonuc s = Yukle(m_yalin, hedef);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        TestSunucu::Sql(QStringLiteral("UPDATE `we``ird` SET s = 'canli'; DELETE FROM veri WHERE id = 2;"), hedef);

        for (const QString& yedek : {m_yalin, m_zip}) {
            s = Yukle(yedek, hedef, {QStringLiteral("veri")});
            QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
            QCOMPARE(Checksum(hedef, QStringLiteral("veri")), Checksum(m_kaynak, QStringLiteral("veri")));
            QCOMPARE(TestSunucu::Sql(QStringLiteral("SELECT s FROM `we``ird` ORDER BY id"), hedef),
                     QStringLiteral("canli\ncanli\n"));
        }
    }

    void sectionsGiveWhatTheWholeScriptGives()
    {
        // The backup run packs its dump in sections; a table restore reads only those it
        // needs. For every choice the filter must make the same work file, and the checks
        // must say the same, as from the whole script.
        const QString sql = m_dir.filePath(QStringLiteral("bolumlu.sql"));
        DosyaYaz(sql, DosyaOku(m_dir.filePath(QStringLiteral("yedek.sql"))));
        const QString zip = m_dir.filePath(QStringLiteral("bolumlu.zip"));
        QVERIFY(ZipOlustur(sql, zip, m_log));
        TBetikKaynagi kaynak;
        QString hata;
        QVERIFY(kaynak.Ac(zip, hata));
        qint64 boyut = 0;
        QVERIFY(kaynak.SeciliBolumler({QStringLiteral("veri")}, boyut));
        QVERIFY(boyut < kaynak.Boyut());

        QList<QStringList> secimler{{QStringLiteral("yok")}, {kNesneler}};
        for (const QString& ad : kNesneler)
            secimler << QStringList{ad};
        secimler << QStringList{QStringLiteral("veri"), QStringLiteral("v w"), QStringLiteral("yok")};
        const QString cikti = m_dir.filePath(QStringLiteral("suzulmus.sql"));
        for (const QStringList& secili : secimler) {
            const TSuzme butun = Suz(sql, secili, false, cikti);
            QCOMPARE(Suz(zip, secili, true, cikti), butun);
            QCOMPARE(Suz(zip, secili, false, cikti), butun);
        }
    }

    void wholeRestoreKeepsRoutineText()
    {
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("gercek_tam"));
        const TRestoreSonuc s = Yukle(m_zip, hedef);
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
        QVERIFY(!m_satirlar.join(QLatin1Char('|')).contains(QStringLiteral("satir temizlendi")));
        QCOMPARE(Rutin(hedef), Rutin(m_kaynak));
        QVERIFY(Rutin(hedef).contains(QStringLiteral("use the code below")));
        QCOMPARE(Tablolar(hedef), Tablolar(m_kaynak));
        QCOMPARE(Say(QStringLiteral("SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema='%1'")
                         .arg(hedef)),
                 QStringLiteral("1"));
        QVERIFY(!DbVar(QStringLiteral("inproc")) && !DbVar(QStringLiteral("foo")));
    }

    // A dump of several databases holds a table t in each: poured into the one target,
    // the second would replace the first. It is refused before anything is made.
    void severalDatabasesAreRefused()
    {
        const QString a1 = TestSunucu::YeniAd(QStringLiteral("coklu")),
                      a2 = TestSunucu::YeniAd(QStringLiteral("coklu"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.t (i INT); INSERT INTO %1.t VALUES (1),(2);"
                                       "CREATE DATABASE %2; CREATE TABLE %2.t (j INT); INSERT INTO %2.t VALUES (9);")
                            .arg(a1, a2));
        const QString iki = m_dir.filePath(QStringLiteral("iki.sql"));
        DosyaYaz(iki, TestSunucu::Dump({QStringLiteral("--databases"), a1, a2}));
        // Other tests make and drop databases meanwhile: the dump of the whole server goes
        // on past one that went (--force) and is taken whole once it ends.
        QByteArray hepsi;
        QString hata;
        TestSunucu::DumpDene(
            {QStringLiteral("--all-databases"), QStringLiteral("--no-data"), QStringLiteral("--force")}, hepsi, hata);
        QVERIFY2(hepsi.contains("\n-- Dump completed") && hepsi.contains("\nUSE `mysql`;"), qPrintable(hata));
        const QString tum = m_dir.filePath(QStringLiteral("hepsi.sql"));
        DosyaYaz(tum, hepsi);

        const QString ikiHata = QStringLiteral("Betik birden fazla veritabani iceriyor: %1, %2").arg(a1, a2);
        for (const QStringList& tablolar : {QStringList(), QStringList{QStringLiteral("t")}}) {
            QString hedef = TestSunucu::YeniAd(QStringLiteral("coklu_hedef"));
            TRestoreSonuc s = Yukle(iki, hedef, tablolar);
            QCOMPARE(s.Hata, ikiHata);
            QVERIFY(m_satirlar.contains(QStringLiteral("HATA: ") + ikiHata));
            QVERIFY(!DbVar(hedef));

            hedef = TestSunucu::YeniAd(QStringLiteral("coklu_hedef"));
            s = Yukle(tum, hedef, tablolar.isEmpty() ? tablolar : QStringList{QStringLiteral("global_priv")});
            QVERIFY2(s.Hata.startsWith(QStringLiteral("Betik birden fazla veritabani iceriyor: ")), qPrintable(s.Hata));
            QVERIFY(!DbVar(hedef));
        }
        // One database of them still restores into the target.
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("coklu_tek"));
        const QString tek = m_dir.filePath(QStringLiteral("tek.sql"));
        DosyaYaz(tek, TestSunucu::Dump({QStringLiteral("--databases"), a1}));
        const TRestoreSonuc s = Yukle(tek, hedef);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        QCOMPARE(Say(QStringLiteral("SELECT COUNT(*) FROM %1.t").arg(hedef)), QStringLiteral("2"));
    }

    // The routines and events follow the dump's last table without a header of a table:
    // a restore of that table brings the table and its trigger, and none of them.
    void lastTableComesWithoutRoutinesAndEvents()
    {
        const QString db = TestSunucu::YeniAd(QStringLiteral("rutin"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE %1").arg(db));
        const QString kur =
            QStringLiteral("CREATE TABLE musteri (id INT PRIMARY KEY); INSERT INTO musteri VALUES (1);"
                           "CREATE TABLE siparis (id INT PRIMARY KEY, tutar INT); INSERT INTO siparis VALUES (1,100),"
                           "(2,200);"
                           "CREATE TRIGGER trg_siparis BEFORE INSERT ON siparis FOR EACH ROW SET NEW.tutar = NEW.tutar;"
                           "CREATE FUNCTION kdv(x INT) RETURNS INT DETERMINISTIC RETURN x * 18 DIV 100;"
                           "CREATE EVENT ev_temizle ON SCHEDULE EVERY 1 DAY DO DELETE FROM siparis WHERE id < 0;");
        TestSunucu::Sql(kur, db);
        const QByteArray dump = TestSunucu::Dump({QStringLiteral("--single-transaction"), QStringLiteral("--routines"),
                                                  QStringLiteral("--triggers"), QStringLiteral("--events"), db});
        QVERIFY(dump.contains("-- Dumping routines for database '" + db.toUtf8() + "'"));
        QVERIFY(dump.contains("-- Dumping events for database '" + db.toUtf8() + "'"));
        const QString sql = m_dir.filePath(QStringLiteral("rutin.sql"));
        DosyaYaz(sql, dump);
        const QString zip = m_dir.filePath(QStringLiteral("rutin.zip"));
        QVERIFY(ZipOlustur(sql, zip, m_log));
        // The archive has a section of its own for them, labelled for no table, and one
        // for the tool's closing lines, which begins with the first of them.
        {
            TZipOkuyucu okur;
            QVERIFY(okur.Ac(zip));
            QStringList etiketler;
            const QList<TZipBolum> bolumler = TZipOkuyucu::Bolumler(okur.Girdiler().first());
            for (const TZipBolum& b : bolumler)
                etiketler << QString::fromUtf8(b.Etiket);
            QCOMPARE(etiketler, (QStringList{QString(), QStringLiteral("musteri"), QStringLiteral("siparis"), QString(),
                                             QString::fromUtf8(kKapanisEtiketi)}));
            const QByteArray kapanis = dump.mid(qsizetype(bolumler.last().Bas));
            QVERIFY2(kapanis.startsWith("/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;\n") && kapanis.size() < 1024 &&
                         kapanis.contains("\n-- Dump completed"),
                     kapanis.constData());
        }

        const QString hedef = TestSunucu::YeniAd(QStringLiteral("rutin_hedef"));
        TRestoreSonuc s = Yukle(sql, hedef);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        for (const QString& yedek : {sql, zip}) {
            TestSunucu::Sql(QStringLiteral("DROP FUNCTION kdv; CREATE FUNCTION kdv(x INT) RETURNS INT DETERMINISTIC "
                                           "RETURN 0; ALTER EVENT ev_temizle DISABLE; DELETE FROM siparis;"
                                           "DROP TRIGGER trg_siparis;"),
                            hedef);
            s = Yukle(yedek, hedef, {QStringLiteral("siparis")});
            QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
            QCOMPARE(Say(QStringLiteral("SELECT COUNT(*) FROM %1.siparis").arg(Ters(hedef))), QStringLiteral("2"));
            QCOMPARE(Say(QStringLiteral("SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema='%1'")
                             .arg(hedef)),
                     QStringLiteral("1"));
            QCOMPARE(Say(QStringLiteral("SELECT %1.kdv(100)").arg(Ters(hedef))), QStringLiteral("0"));
            QCOMPARE(
                Say(QStringLiteral("SELECT status FROM information_schema.events WHERE event_schema='%1'").arg(hedef)),
                QStringLiteral("DISABLED"));
        }
    }

    // A table whose name holds a line end. The dump writes a line feed in a header as a
    // line feed and "-- ", so that header takes two lines; a carriage return it writes as
    // it is, and the client reads it as an ordinary byte of the line. Either way the
    // table has its own section: a restore of a table beside it leaves it alone, it
    // restores on its own, and a whole restore brings it back under its own name.
    void nameWithALineEndHasItsOwnSection_data()
    {
        QTest::addColumn<QString>("xy");
        QTest::addColumn<QByteArray>("baslik");
        QTest::newRow("line feed") << QStringLiteral("x\ny")
                                   << QByteArray("-- Table structure for table `x\n-- y`\n--\n");
        QTest::newRow("carriage return") << QStringLiteral("x\ry")
                                         << QByteArray("-- Table structure for table `x\ry`\n--\n");
    }
    void nameWithALineEndHasItsOwnSection()
    {
        QFETCH(QString, xy);
        QFETCH(QByteArray, baslik);
        const QString db = TestSunucu::YeniAd(QStringLiteral("satirli"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE %1").arg(db));
        TestSunucu::Sql(QStringLiteral("CREATE TABLE a (id INT); INSERT INTO a VALUES (1);"
                                       "CREATE TABLE b (id INT); INSERT INTO b VALUES (1);"
                                       "CREATE TABLE %1 (id INT); INSERT INTO %1 VALUES (5),(6);")
                            .arg(Ters(xy)),
                        db);
        const QByteArray dump = TestSunucu::Dump({QStringLiteral("--single-transaction"), db});
        QVERIFY(dump.contains(baslik));
        const QString sql = m_dir.filePath(QStringLiteral("satirli.sql"));
        DosyaYaz(sql, dump);
        const QString zip = m_dir.filePath(QStringLiteral("satirli.zip"));
        QFile::remove(zip);
        QVERIFY(ZipOlustur(sql, zip, m_log));
        QCOMPARE(DosyadakiTablolar(zip, TLogProc()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), xy}));

        const QString hedef = TestSunucu::YeniAd(QStringLiteral("satirli_hedef"));
        TRestoreSonuc s = Yukle(sql, hedef);
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        QCOMPARE(
            Say(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='%1'").arg(hedef)),
            QStringLiteral("3"));
        for (const QString& t : {QStringLiteral("a"), QStringLiteral("b"), xy})
            QCOMPARE(Checksum(hedef, t), Checksum(db, t));
        const QString satirlar = QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM %1.%2");
        for (const QString& yedek : {sql, zip}) {
            for (const QString& komsu : {QStringLiteral("a"), QStringLiteral("b")}) {
                TestSunucu::Sql(
                    QStringLiteral("DELETE FROM %1 WHERE id = 6; UPDATE %2 SET id = 0;").arg(Ters(xy), komsu), hedef);
                s = Yukle(yedek, hedef, {komsu});
                QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
                QCOMPARE(Say(satirlar.arg(Ters(hedef), komsu)), QStringLiteral("1"));
                QCOMPARE(Say(satirlar.arg(Ters(hedef), Ters(xy))), QStringLiteral("5"));
                s = Yukle(yedek, hedef, {xy});
                QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
                QCOMPARE(Say(satirlar.arg(Ters(hedef), Ters(xy))), QStringLiteral("5,6"));
            }
        }
    }

    void utf16ScriptsAreRestoredAsUtf8()
    {
        // What PowerShell's ">" writes, and iconv without a byte-order mark, either byte
        // order: the whole script and one table, from a .sql and from a .zip.
        LINUX_ARACI_GEREKLI("iconv");
        const QString yedek = m_dir.filePath(QStringLiteral("yedek.sql"));
        for (const QString& kod : {QStringLiteral("UTF-16"), QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16BE")}) {
            const QString sql = m_dir.filePath(kod + QStringLiteral(".sql"));
            DosyaYaz(sql, Iconv(yedek, kod));
            const QString zip = m_dir.filePath(kod + QStringLiteral(".zip"));
            ZipYaz(zip, {{QStringLiteral("yedek.sql"), DosyaOku(sql)}});
            for (const QString& kaynak : {sql, zip}) {
                const QString hedef = TestSunucu::YeniAd(QStringLiteral("utf16"));
                TRestoreSonuc s = Yukle(kaynak, hedef);
                QVERIFY2(s.Basarili, qPrintable(kod + QLatin1Char('|') + s.Hata));
                QCOMPARE(Tablolar(hedef), Tablolar(m_kaynak));
                for (const QString& t : Tablolar(m_kaynak))
                    QCOMPARE(Checksum(hedef, t), Checksum(m_kaynak, t));
                QCOMPARE(Rutin(hedef), Rutin(m_kaynak));

                const QString tek = TestSunucu::YeniAd(QStringLiteral("utf16_tek"));
                s = Yukle(kaynak, tek, {QStringLiteral("çağ ış")});
                QVERIFY2(s.Basarili, qPrintable(kod + QLatin1Char('|') + s.Hata));
                QCOMPARE(Tablolar(tek), QStringList{QStringLiteral("çağ ış")});
                QCOMPARE(Checksum(tek, QStringLiteral("çağ ış")), Checksum(m_kaynak, QStringLiteral("çağ ış")));
            }
        }
    }

    void longRowsReachTheServerWhole()
    {
        // Rows of several MiB make lines that the reader hands out in pieces: through the
        // clean-up's pipe (a dump with its USE line), the table filter and an archive,
        // they must reach the client byte for byte.
        const QString db = TestSunucu::YeniAd(QStringLiteral("uzun"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE `%1`").arg(db));
        TestSunucu::Sql(QStringLiteral("CREATE TABLE buyuk (id INT PRIMARY KEY, b LONGBLOB, m LONGTEXT); "
                                       "INSERT INTO buyuk SELECT seq, RANDOM_BYTES(1024), "
                                       "CONCAT(REPEAT('x\\'; USE y; -- /* ', 200000), seq) FROM seq_1_to_3;"),
                        db);
        const QString sql = m_dir.filePath(QStringLiteral("uzun.sql"));
        DosyaYaz(sql, TestSunucu::Dump({QStringLiteral("--single-transaction"), QStringLiteral("--databases"), db}));
        qsizetype enUzun = 0;
        for (const QByteArray& satir : DosyaOku(sql).split('\n'))
            enUzun = std::max(enUzun, satir.size());
        QVERIFY(enUzun > 3 * TSatirOkuyucu::kParca);
        const QString zip = m_dir.filePath(QStringLiteral("uzun.zip"));
        ZipYaz(zip, {{QStringLiteral("uzun.sql"), DosyaOku(sql)}});
        const QString toplam = Checksum(db, QStringLiteral("buyuk"));
        for (const QString& yedek : {sql, zip}) {
            for (const bool tablolar : {false, true}) {
                const QString hedef = TestSunucu::YeniAd(QStringLiteral("uzun_hedef"));
                const TRestoreSonuc s =
                    Yukle(yedek, hedef, tablolar ? QStringList{QStringLiteral("buyuk")} : QStringList());
                QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
                QCOMPARE(Checksum(hedef, QStringLiteral("buyuk")), toplam);
            }
        }
    }

    void unreadableScriptsAreRefusedBeforeTheDatabase_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<int>("kes"); // bytes cut off the end
        QTest::addColumn<QString>("hata");
        QTest::newRow("UTF-32") << "UTF-32LE" << 0 << "Betik okunamadi, metin degil (satir 1 NUL bayti iceriyor): ";
        QTest::newRow("UTF-16 cut in a character") << "UTF-16" << 1 << "Betik okunamadi, UTF-16 metni bozuk: ";
    }
    void unreadableScriptsAreRefusedBeforeTheDatabase()
    {
        QFETCH(QString, kod);
        QFETCH(int, kes);
        QFETCH(QString, hata);
        LINUX_ARACI_GEREKLI("iconv");
        QByteArray betik = Iconv(m_dir.filePath(QStringLiteral("yedek.sql")), kod);
        betik.chop(kes);
        const QString sql = m_dir.filePath(QStringLiteral("okunamaz.sql"));
        DosyaYaz(sql, betik);
        for (const bool tablolar : {false, true}) {
            const QString hedef = TestSunucu::YeniAd(QStringLiteral("okunamaz"));
            const TRestoreSonuc s = Yukle(sql, hedef, tablolar ? QStringList{QStringLiteral("veri")} : QStringList());
            QVERIFY(!s.Basarili);
            QCOMPARE(s.Hata, hata + QStringLiteral("okunamaz.sql"));
            QVERIFY(!DbVar(hedef));
        }
    }

    // Last: before the fix, this run dropped the source database.
    void wholeServerDumpKeepsItsDatabase()
    {
        const QString sql = m_dir.filePath(QStringLiteral("sunucu.sql"));
        DosyaYaz(sql,
                 TestSunucu::Dump({QStringLiteral("--single-transaction"), QStringLiteral("--skip-triggers"),
                                   QStringLiteral("--databases"), QStringLiteral("--add-drop-database"), m_kaynak}));
        QVERIFY(DosyaOku(sql).contains("DROP DATABASE IF EXISTS `" + m_kaynak.toUtf8() + "`"));
        const QStringList kaynakta = Tablolar(m_kaynak);
        QString toplam;
        for (const QString& t : kaynakta)
            toplam += Checksum(m_kaynak, t) + QLatin1Char(' ');

        const QString kopya = TestSunucu::YeniAd(QStringLiteral("gercek_kopya"));
        const TRestoreSonuc s = Yukle(sql, kopya);
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
        QVERIFY(DbVar(m_kaynak));
        // DROP DATABASE, CREATE DATABASE and the two USE lines.
        QVERIFY2(m_satirlar.contains(QStringLiteral("  4 satir temizlendi (CREATE DATABASE / USE)")),
                 qPrintable(m_satirlar.join(QLatin1Char('|'))));
        QCOMPARE(Tablolar(m_kaynak), kaynakta);
        QString sonra;
        for (const QString& t : kaynakta)
            sonra += Checksum(m_kaynak, t) + QLatin1Char(' ');
        QCOMPARE(sonra, toplam);
        QCOMPARE(Tablolar(kopya), kaynakta);
    }
};

QTEST_GUILESS_MAIN(TestRealDumps)
#include "TestRealDumps.moc"

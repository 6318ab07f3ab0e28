// The plan of a whole restore on several clients, made from what the pass through a
// dump learnt: every byte of the script reaches exactly one client once, but the lines
// the clean-up removes and a cut table's LOCK TABLES / UNLOCK TABLES; every table's
// structure goes first, the cut table's pieces beside the other tables' rows, its end and
// what follows every table last; tables that share an archive's section go together.
#include "restore/BetikGecisi.h"
#include "restore/BolumHaritasi.h"
#include "script/SatirOkuyucu.h"

#include "tests/common/TestDosyalari.h"

#include <QTest>

namespace {

QByteArray Baslik(const char* ifade, const QByteArray& ad)
{
    return "--\n-- " + QByteArray(ifade) + " " + ad + "\n--\n";
}

// A dump of the tool's: a large table `a` (INSERTs 300 KB apart), two small ones, a
// view, routines, and the closing lines. `baslar` gets where each table's part begins.
QByteArray Betik(QList<qint64>& baslar)
{
    QByteArray b = "-- MariaDB dump 10.19\n/*!40101 SET NAMES utf8mb4 */;\n"
                   "/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;\n"
                   "USE `kaynak`;\n\n";
    baslar << b.size();
    b += Baslik("Table structure for table", "`a`") + "CREATE TABLE `a` (x TEXT);\n";
    b +=
        Baslik("Dumping data for table", "`a`") + "LOCK TABLES `a` WRITE;\n/*!40000 ALTER TABLE `a` DISABLE KEYS */;\n";
    for (int i = 0; i < 20; ++i)
        b += "INSERT INTO `a` VALUES\n('" + QByteArray(300 * 1024, char('a' + i)) + "');\n";
    b += "/*!40000 ALTER TABLE `a` ENABLE KEYS */;\nUNLOCK TABLES;\n";
    for (const QByteArray& ad : {QByteArray("`b`"), QByteArray("`c`")}) {
        baslar << b.size();
        b += Baslik("Table structure for table", ad) + "CREATE TABLE " + ad + " (x INT);\n";
        b += Baslik("Dumping data for table", ad) + "INSERT INTO " + ad + " VALUES (1);\n";
    }
    baslar << b.size();
    b += Baslik("Dumping routines for database", "'kaynak'") + "DELIMITER ;;\nCREATE PROCEDURE p() SELECT 1 ;;\n"
                                                               "DELIMITER ;\n";
    b += Baslik("Final view structure for view", "`v`") + "CREATE VIEW `v` AS SELECT 1;\n";
    b += "/*!40014 SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS */;\n\n-- Dump completed on 2026-01-01\n";
    return b;
}

QByteArray Metin(const QByteArray& betik, const TIs& is, const QList<TAralik>& atlanan)
{
    QByteArray m;
    for (const TAralik& a : is.Araliklar)
        for (qint64 i = a.Bas; i < a.Son; ++i)
            if (std::none_of(atlanan.cbegin(), atlanan.cend(),
                             [i](const TAralik& x) { return x.Bas <= i && i < x.Son; }))
                m += betik[i];
    return m;
}

} // namespace

class TestRestorePlan : public QObject {
    Q_OBJECT

    QByteArray m_betik;
    QList<qint64> m_baslar;
    TBolumHaritasi m_harita;

private Q_SLOTS:
    void initTestCase()
    {
        m_betik = Betik(m_baslar);
        TSatirOkuyucu okuyucu(BellekCihazi(m_betik));
        TemizlikSay(okuyucu, nullptr, nullptr, &m_harita);
        QVERIFY(m_harita.Uygun());
    }

    void everyByteOnceAndInItsStep()
    {
        const TParalelPlan plan = m_harita.PlanYap(3);
        QCOMPARE(plan.BolunenTablo, 1);
        QCOMPARE(plan.Oturum, QByteArray("/*!40101 SET NAMES utf8mb4 */;\n/*!40014 SET @OLD_FOREIGN_KEY_CHECKS="
                                         "@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;\n"));
        // Each byte in one range of one step; the skipped ones are the USE line and the
        // cut table's locks.
        QByteArray kapsanan(m_betik.size(), 0);
        QList<const TIs*> isler{&plan.Once, &plan.Sonra};
        for (const TIs& is : plan.Tablolar)
            isler << &is;
        for (const TIs* is : isler)
            for (const TAralik& a : is->Araliklar)
                for (qint64 i = a.Bas; i < a.Son; ++i)
                    ++kapsanan[i];
        QByteArray atlanan;
        for (const TAralik& a : plan.Atlanan) {
            atlanan += m_betik.mid(a.Bas, a.Son - a.Bas);
            for (qint64 i = a.Bas; i < a.Son; ++i)
                QCOMPARE(kapsanan[i], char(1));
        }
        QCOMPARE(kapsanan, QByteArray(m_betik.size(), 1));
        QCOMPARE(atlanan, QByteArray("USE `kaynak`;\nLOCK TABLES `a` WRITE;\nUNLOCK TABLES;\n"));
        // Every table's structure comes first, on one client: the cut table's with the
        // head of its rows, the others' alone.
        const QByteArray once = Metin(m_betik, plan.Once, plan.Atlanan);
        QVERIFY(once.contains("CREATE TABLE `a` (x TEXT);\n" + Baslik("Dumping data for table", "`a`") +
                              "/*!40000 ALTER TABLE `a` DISABLE KEYS */;\n"));
        QVERIFY(once.endsWith(Baslik("Table structure for table", "`b`") + "CREATE TABLE `b` (x INT);\n" +
                              Baslik("Table structure for table", "`c`") + "CREATE TABLE `c` (x INT);\n"));
        const QByteArray sonra = Metin(m_betik, plan.Sonra, plan.Atlanan);
        QVERIFY(sonra.startsWith("/*!40000 ALTER TABLE `a` ENABLE KEYS */;\n" +
                                 Baslik("Dumping routines for database", "'kaynak'")));
        QVERIFY(sonra.endsWith("-- Dump completed on 2026-01-01\n"));
        // The small tables' rows, then the pieces of `a` in order, each of whole INSERTs.
        QVERIFY(plan.Tablolar.size() > 3);
        QVERIFY(Metin(m_betik, plan.Tablolar[0], plan.Atlanan).startsWith(Baslik("Dumping data for table", "`b`")));
        QVERIFY(Metin(m_betik, plan.Tablolar[1], plan.Atlanan).startsWith(Baslik("Dumping data for table", "`c`")));
        qint64 onceki = -1;
        for (qsizetype i = 2; i < plan.Tablolar.size(); ++i) {
            const TIs& parca = plan.Tablolar[i];
            QCOMPARE(parca.Akis, 0);
            QVERIFY(parca.Araliklar.first().Bas > onceki);
            onceki = parca.Araliklar.first().Bas;
            const QByteArray m = Metin(m_betik, parca, plan.Atlanan);
            QVERIFY(m.startsWith("INSERT INTO `a` VALUES\n") && m.endsWith("');\n"));
            QVERIFY(m.size() <= TBolumHaritasi::kParcaSiniri);
        }
    }

    // An archive that packs `b` and `c` in one section: they go to one client together.
    void tablesSharingASectionGoTogether()
    {
        const TParalelPlan plan = m_harita.PlanYap(3, {0, m_baslar[0], m_baslar[1], m_baslar[3]});
        QVERIFY(Metin(m_betik, plan.Tablolar[0], plan.Atlanan).startsWith(Baslik("Dumping data for table", "`b`")));
        QVERIFY(Metin(m_betik, plan.Tablolar[0], plan.Atlanan).endsWith("INSERT INTO `c` VALUES (1);\n"));
        QCOMPARE(plan.Tablolar[1].Akis, 0);
    }

    // The closing lines right after the last table's data (no routines, no views): the
    // last table's rows still make one work, after its structure.
    void closingLinesRightAfterTheLastTable()
    {
        QByteArray b = "-- MariaDB dump 10.19\n/*!40101 SET NAMES utf8mb4 */;\n";
        for (const QByteArray& ad : {QByteArray("`b`"), QByteArray("`c`")}) {
            b += Baslik("Table structure for table", ad) + "CREATE TABLE " + ad + " (x INT);\n";
            b += Baslik("Dumping data for table", ad) + "LOCK TABLES " + ad + " WRITE;\nINSERT INTO " + ad +
                 " VALUES (1);\nUNLOCK TABLES;\n";
        }
        b += "/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n\n-- Dump completed on 2026-01-01\n";
        TSatirOkuyucu okuyucu(BellekCihazi(b));
        TBolumHaritasi harita;
        TemizlikSay(okuyucu, nullptr, nullptr, &harita);
        const TParalelPlan plan = harita.PlanYap(2);
        QCOMPARE(plan.Tablolar.size(), 2);
        for (const TIs& is : plan.Tablolar) {
            const QByteArray m = Metin(b, is, plan.Atlanan);
            QVERIFY2(m.startsWith("--\n-- Dumping data for table") && m.endsWith("UNLOCK TABLES;\n"), m.constData());
        }
        QVERIFY(Metin(b, plan.Once, plan.Atlanan).endsWith("CREATE TABLE `c` (x INT);\n"));
        QVERIFY(Metin(b, plan.Sonra, plan.Atlanan).startsWith("/*!40101 SET CHARACTER_SET_CLIENT"));
    }

    // One client, or a script whose header stands inside a statement: no plan.
    void noPlanWhenUnfit()
    {
        QVERIFY(m_harita.PlanYap(1).Tablolar.isEmpty());
        TSatirOkuyucu okuyucu(BellekCihazi("-- MariaDB dump\nINSERT INTO t VALUES ('\n" +
                                           Baslik("Table structure for table", "`t`") + "');\n"));
        TBolumHaritasi harita;
        TemizlikSay(okuyucu, nullptr, nullptr, &harita);
        QVERIFY(harita.PlanYap(3).Tablolar.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRestorePlan)
#include "TestRestorePlan.moc"

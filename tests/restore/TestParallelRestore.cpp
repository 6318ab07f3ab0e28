// A whole restore of a dump on several clients, against the suite's server: tables
// whose foreign keys point either way, views on tables and on views, routines,
// triggers and events, and one table large enough to be cut in pieces; from the
// program's own archive and from a .sql, each equal to the source, with the progress of
// all clients together; a stop signal stops them all. One table failing
// fails the run with that client's reason, and nothing after the tables is replayed.
#include "platform/Sinyaller.h"
#include "platform/Yollar.h"
#include "restore/uRestoreLogic.h"
#include "tests/common/TestSunucu.h"
#include "tests/restore/RestoreTestYardimci.h"
#include "tests/restore/TamYedek.h"

#include <QRegularExpression>

#include <csignal>

namespace {

QString Say(const QString& sql, const QString& db = QString()) { return TestSunucu::Sql(sql, db).trimmed(); }

// What the database holds, one text: every table with its checksum, and the names of
// its views, routines, triggers and events.
QString Icerik(const QString& db)
{
    QStringList satirlar;
    const QStringList tablolar =
        Say(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema='%1' AND "
                           "table_type='BASE TABLE' ORDER BY table_name")
                .arg(db))
            .split(QLatin1Char('\n'));
    for (const QString& t : tablolar)
        satirlar << t + QLatin1Char(' ') +
                        Say(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(db, t)).section(QLatin1Char('\t'), -1);
    const QString nesneler = QStringLiteral(
        "SELECT GROUP_CONCAT(table_name ORDER BY table_name) FROM information_schema.views WHERE table_schema='%1' "
        "UNION ALL SELECT GROUP_CONCAT(routine_name ORDER BY routine_name) FROM information_schema.routines WHERE "
        "routine_schema='%1' UNION ALL SELECT GROUP_CONCAT(trigger_name ORDER BY trigger_name) FROM "
        "information_schema.triggers WHERE trigger_schema='%1' UNION ALL SELECT GROUP_CONCAT(event_name ORDER BY "
        "event_name) FROM information_schema.events WHERE event_schema='%1'");
    satirlar << Say(nesneler.arg(db));
    return satirlar.join(QLatin1Char('\n'));
}

} // namespace

class TestParallelRestore : public QObject {
    Q_OBJECT
    OzelTmp m_tmp;
    QTemporaryDir m_dir;
    QString m_kaynak;
    QString m_zipYedek, m_sqlYedek;
    QStringList m_satirlar;
    TLogProc m_log = [this](const QString& s) { m_satirlar << s; };

    QString Yedekle(bool zip)
    {
        return TamYedekAl(m_kaynak, m_dir.filePath(zip ? QStringLiteral("zip") : QStringLiteral("sql")), zip);
    }

    TRestoreIstegi Istek(const QString& kaynak, int istemci)
    {
        TRestoreIstegi i;
        i.Ayar = TestSunucu::Ayar();
        i.Ayar.GeriYuklemeParalel = istemci;
        i.KaynakDosya = kaynak;
        i.HedefVeritabani = TestSunucu::YeniAd(QStringLiteral("paralel_hedef"));
        i.DBOlustur = true;
        return i;
    }

    bool SatirVar(const QString& onEk) const
    {
        return std::any_of(m_satirlar.cbegin(), m_satirlar.cend(),
                           [&](const QString& s) { return s.startsWith(onEk); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        ARACLAR_GEREKLI();
        ExeKlasoruAyarla(m_dir.path());
        m_kaynak = TestSunucu::YeniAd(QStringLiteral("paralel_kaynak"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_kaynak));
        // The tables are dumped by name: `a_satir` (pointing at `z_siparis`) comes before
        // the table it points at, and `z_siparis` points back at `m_musteri`. `hareket`
        // holds most of the dump, so it is cut in pieces.
        TestSunucu::Sql(
            QStringLiteral(
                "CREATE TABLE m_musteri (id INT PRIMARY KEY, ad VARCHAR(60)) DEFAULT CHARSET=utf8mb4;"
                "CREATE TABLE z_siparis (id INT PRIMARY KEY, musteri INT, FOREIGN KEY (musteri) REFERENCES "
                "m_musteri(id));"
                "CREATE TABLE a_satir (id INT PRIMARY KEY, siparis INT NOT NULL, adet INT, FOREIGN KEY (siparis) "
                "REFERENCES z_siparis(id) ON DELETE CASCADE);"
                "CREATE TABLE hareket (id INT PRIMARY KEY, musteri INT, aciklama VARCHAR(300), KEY (musteri), "
                "FOREIGN KEY (musteri) REFERENCES m_musteri(id)) DEFAULT CHARSET=utf8mb4;"
                "CREATE TABLE sayac (ad VARCHAR(20) PRIMARY KEY, n INT);"
                "INSERT INTO m_musteri SELECT seq, CONCAT('Müşteri ', seq) FROM seq_1_to_300;"
                "INSERT INTO z_siparis SELECT seq, 1 + seq % 300 FROM seq_1_to_2000;"
                "INSERT INTO a_satir SELECT seq, 1 + seq % 2000, seq % 7 FROM seq_1_to_5000;"
                "INSERT INTO hareket SELECT seq, 1 + seq % 300, CONCAT('Ödeme ', seq, ' ', REPEAT(MD5(seq), 7), "
                "' it''s \"çift\" ; -- değil') FROM seq_1_to_40000;"
                "INSERT INTO sayac VALUES ('satir', 0);"
                "CREATE VIEW v_siparis AS SELECT s.id, m.ad FROM z_siparis s JOIN m_musteri m ON m.id = s.musteri;"
                "CREATE VIEW v_ust AS SELECT COUNT(*) AS n FROM v_siparis;"
                "CREATE TRIGGER trg_satir AFTER INSERT ON a_satir FOR EACH ROW UPDATE sayac SET n = n + 1 WHERE "
                "ad = 'satir';"
                "CREATE PROCEDURE p_say() SELECT COUNT(*) FROM hareket;"
                "CREATE FUNCTION f_iki(x INT) RETURNS INT DETERMINISTIC RETURN x * 2;"
                "CREATE EVENT e_temizle ON SCHEDULE EVERY 1 DAY DISABLE DO DELETE FROM sayac WHERE n < 0;"),
            m_kaynak);
        m_zipYedek = Yedekle(true);
        m_sqlYedek = Yedekle(false);
    }
    void init() { m_satirlar.clear(); }
    void cleanup()
    {
        const QStringList kalan = KalanGeciciler();
        QCOMPARE(kalan, QStringList());
    }

    // Several clients give what one gives. One client, and an archive whose sections
    // are not known (another archiver's), keep the single path.
    void restoredEqualToSource_data()
    {
        QTest::addColumn<QString>("kaynak");
        QTest::addColumn<int>("istemci");
        QTest::addColumn<bool>("paralel");
        QTest::newRow("archive, 3 clients") << "zip" << 3 << true;
        QTest::newRow("sql, 3 clients") << "sql" << 3 << true;
        QTest::newRow("archive, 1 client") << "zip" << 1 << false;
        QTest::newRow("another archiver's, 3 clients") << "baska" << 3 << false;
    }
    void restoredEqualToSource()
    {
        QFETCH(QString, kaynak);
        QFETCH(int, istemci);
        QFETCH(bool, paralel);
        QString dosya = kaynak == QLatin1String("zip") ? m_zipYedek : m_sqlYedek;
        if (kaynak == QLatin1String("baska")) {
            QFile f(m_sqlYedek);
            QVERIFY(f.open(QIODevice::ReadOnly));
            dosya = m_dir.filePath(QStringLiteral("baska.zip"));
            ZipYaz(dosya, {{QStringLiteral("yedek.sql"), f.readAll()}});
        }
        const TRestoreIstegi istek = Istek(dosya, istemci);
        // What the clients have read, together: it only grows, and ends at the total.
        QList<TIlerleme> okunan;
        const TRestoreSonuc s = GeriYukle(istek, m_log, [&okunan](const TIlerleme& i) {
            if (i.Adim == TIlerleme::Istemci)
                okunan << i;
        });
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
        QVERIFY(!okunan.isEmpty());
        for (qsizetype i = 1; i < okunan.size(); ++i)
            QVERIFY(okunan[i].Yapilan >= okunan[i - 1].Yapilan);
        QVERIFY(okunan.last().Toplam > 0);
        QCOMPARE(okunan.last().Yapilan, okunan.last().Toplam);
        QCOMPARE(Icerik(istek.HedefVeritabani), Icerik(m_kaynak));
        QCOMPARE(Say(QStringLiteral("SELECT n FROM v_ust"), istek.HedefVeritabani), QStringLiteral("2000"));
        if (!paralel) {
            QVERIFY(!SatirVar(QStringLiteral("  Paralel geri yukleme")));
            return;
        }
        // The large table was cut between the clients.
        const QRegularExpression satir(QStringLiteral("^  Paralel geri yukleme: 3 istemci, \\d+ is, 1 tablo "
                                                      "parcalara bolundu$"));
        QVERIFY2(!m_satirlar.filter(satir).isEmpty(), qPrintable(m_satirlar.join(QLatin1Char('|'))));
        QVERIFY(!m_satirlar.contains(QStringLiteral("  Cikti:")));
    }

    // A row that does not fit one table: that client's error is the run's, the other
    // clients stop, and what follows the tables (routines, views) never runs.
    void oneTableFailingFailsTheRun()
    {
        QFile f(m_sqlYedek);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray betik = f.readAll();
        const QByteArray satir = "INSERT INTO `m_musteri` VALUES";
        qsizetype i = betik.indexOf(satir);
        QVERIFY(i > 0);
        i += satir.size();
        while (betik[i] == ' ' || betik[i] == '\n')
            ++i;
        betik.insert(i, "(2,'fazla',3),");
        const QString bozuk = m_dir.filePath(QStringLiteral("bozuk.sql"));
        QFile b(bozuk);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write(betik);
        b.close();
        const TRestoreIstegi istek = Istek(bozuk, 3);
        const TRestoreSonuc s = GeriYukle(istek, m_log);
        QVERIFY(!s.Basarili);
        QCOMPARE(s.Hata, QStringLiteral("Geri yukleme basarisiz (cikis kodu 1)"));
        QVERIFY2(s.AracHatasi.contains(QLatin1String("ERROR 1136")), qPrintable(s.AracHatasi));
        QVERIFY(m_satirlar.contains(QStringLiteral("HATA: Geri yukleme basarisiz (cikis kodu 1)")));
        QCOMPARE(Say(QStringLiteral("SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema='%1'")
                         .arg(istek.HedefVeritabani)),
                 QStringLiteral("0"));
    }

    // A stop signal while the tables go side by side stops every client, and the run
    // fails with the stop before anything that follows the tables.
    void stopSignalStopsAllClients()
    {
        YALNIZ_POSIX("stop signals; on Windows they are console events");
        DurdurmaSinyalleriniYakala();
        const TRestoreIstegi istek = Istek(m_zipYedek, 3);
        bool gonderildi = false;
        const TRestoreSonuc s = GeriYukle(istek, m_log, [&gonderildi](const TIlerleme& i) {
            // Past the preamble: the clients of the tables are at work.
            if (i.Adim == TIlerleme::Istemci && i.Yapilan > (1 << 20) && !gonderildi) {
                gonderildi = true;
                ::raise(SIGTERM);
            }
        });
        DurdurmaSinyaliniUnut();
        QVERIFY(gonderildi);
        QVERIFY(!s.Basarili);
        QCOMPARE(s.Hata, QStringLiteral("Durdurma sinyali alindi: SIGTERM"));
        QCOMPARE(m_satirlar.last(), QStringLiteral("HATA: Durdurma sinyali alindi: SIGTERM"));
        QCOMPARE(Say(QStringLiteral("SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema='%1'")
                         .arg(istek.HedefVeritabani)),
                 QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestParallelRestore)
#include "TestParallelRestore.moc"

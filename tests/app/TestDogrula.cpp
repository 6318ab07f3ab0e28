// "KelmorBackup /dogrula <file> [--tam]" and the proof after "/yedek", end to end: a copy
// of the real executable with an ayarlar.ini that points at the suite's server, real
// dumps of a database with every kind of object, and damaged copies of them.
#include "core/uConfig.h"
#include "platform/Sistem.h"
#include "platform/Yollar.h"
#include "tests/common/LogSatirlari.h"
#include "tests/common/Program.h"
#include "tests/common/PythonZip.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

namespace {

// What the source database holds, as the summary line says it.
const QString kOzet = QStringLiteral("2 tablo, 4 satir, 1 gorunum, 2 rutin, 1 tetikleyici, 1 olay");

// The test restores' scratch databases on the server. Only these: the suite's other
// programs make and drop databases of their own meanwhile.
QStringList Veritabanlari()
{
    return TestSunucu::Sql(QStringLiteral("SHOW DATABASES LIKE 'kelmor\\_dogrula\\_%'"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The scratch databases now on the server that were not there before (`once`).
QStringList Yeniler(const QStringList& once)
{
    QStringList yeni;
    for (const QString& db : Veritabanlari())
        if (!once.contains(db))
            yeni << db;
    return yeni;
}

// No scratch database of a run is left. The wizards' tests in other programs of the suite
// make and drop scratch databases of their own meanwhile: theirs are waited out.
#define YENI_VERITABANI_KALMADI(once) QTRY_COMPARE_WITH_TIMEOUT(Yeniler(once), QStringList(), 60000)

} // namespace

class TestDogrula : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_exe, m_tmp, m_yedek;
    QString m_kaynak; // the source database
    QByteArray m_dump;
    QByteArray m_cikti, m_hata;

    void AyarYaz(const std::function<void(TKelmorAyar&)>& degistir = {})
    {
        TKelmorAyar a = TestSunucu::Ayar();
        a.YedekKlasoru = m_yedek;
        a.ZipYap = true;
        if (degistir)
            degistir(a);
        ExeKlasoruAyarla(m_dir.filePath(QStringLiteral("exe")));
        AyarlariKaydet(a);
        ExeKlasoruAyarla(QString());
    }

    int Calistir(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        TestPlatformu::GeciciKlasoruAyarla(env, m_tmp);
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_STATE_HOME"));
        const Program::Sonuc s = Program::Calistir(QStringList{m_exe} + args, env);
        m_cikti = s.Cikti;
        m_hata = s.Hata;
        return s.Kod;
    }

    QStringList Log() const { return LogOlaylari(DosyaOku(m_dir.filePath(QStringLiteral("exe/kelmor_debug.log")))); }

    QString Yol(const QString& ad) const { return m_dir.filePath(ad); }

    // /dogrula (with --tam when asked) must end with `kod`; a test restore leaves no
    // database behind whatever its outcome.
    void Dogrula(const QString& dosya, bool tam, int kod)
    {
        const QStringList once = Veritabanlari();
        QStringList args{QStringLiteral("/dogrula"), dosya};
        if (tam)
            args << QStringLiteral("--tam");
        QCOMPARE(Calistir(args), kod);
        YENI_VERITABANI_KALMADI(once);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ARACLAR_GEREKLI();
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("exe")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("tmp")));
        m_tmp = m_dir.filePath(QStringLiteral("tmp"));
        m_yedek = m_dir.filePath(QStringLiteral("yedek"));
        m_exe = Program::Kopyala(m_dir.filePath(QStringLiteral("exe")));
        QVERIFY(!m_exe.isEmpty());
        AyarYaz();
        m_kaynak = TestSunucu::YeniAd(QStringLiteral("dg"));
        // Literals that hold what a naive count would take for tuples or ends.
        TestSunucu::Sql(
            QStringLiteral("CREATE DATABASE %1; USE %1;"
                           "CREATE TABLE a (id INT PRIMARY KEY, s VARCHAR(50));"
                           "INSERT INTO a VALUES (1, 'bir; (iki)'), (2, 'it''s'), (3, 'x\\\\'), (4, '\\n(5)');"
                           "CREATE TABLE b (x INT);"
                           "CREATE VIEW v AS SELECT id FROM a;"
                           "CREATE PROCEDURE p() SELECT 1;"
                           "CREATE FUNCTION f() RETURNS INT RETURN 1;"
                           "CREATE TRIGGER tr BEFORE INSERT ON b FOR EACH ROW SET NEW.x = NEW.x + 1;"
                           "CREATE EVENT e ON SCHEDULE EVERY 1 DAY DISABLE DO DELETE FROM b;")
                .arg(m_kaynak));
        m_dump = TestSunucu::Dump({QStringLiteral("--single-transaction"), QStringLiteral("--routines"),
                                   QStringLiteral("--triggers"), QStringLiteral("--events"), m_kaynak});
        DosyaYaz(Yol(QStringLiteral("iyi.sql")), m_dump);
        PythonZipYaz(Yol(QStringLiteral("iyi.zip")), {{QStringLiteral("iyi.sql"), m_dump}});
        // The program's own archive, packed in sections.
        AyarYaz([](TKelmorAyar& a) { a.Dogrulama = 0; });
        QCOMPARE(Calistir({QStringLiteral("/yedek"), m_kaynak}), 0);
        const QStringList yedekler = QDir(m_yedek).entryList(QDir::Files);
        QCOMPARE(yedekler.size(), 1);
        QVERIFY(QFile::rename(m_yedek + QLatin1Char('/') + yedekler.first(), Yol(QStringLiteral("bolumlu.zip"))));
        AyarYaz();
    }

    void cleanupTestCase()
    {
        if (!m_kaynak.isEmpty())
            TestSunucu::Sql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_kaynak));
    }

    // No work file may stay behind in the temporary folder.
    void cleanup()
    {
        const QStringList kalan = QDir(m_tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY2(kalan.isEmpty(), qPrintable(kalan.join(u' ')));
    }

    void goodBackupsAreProven_data()
    {
        QTest::addColumn<QString>("dosya");
        QTest::addColumn<bool>("tam");
        QTest::newRow("sql") << "iyi.sql" << false;
        QTest::newRow("zip") << "iyi.zip" << false;
        QTest::newRow("zip in sections") << "bolumlu.zip" << false;
        QTest::newRow("sql, test restore") << "iyi.sql" << true;
        QTest::newRow("zip, test restore") << "iyi.zip" << true;
        QTest::newRow("zip in sections, test restore") << "bolumlu.zip" << true;
    }

    void goodBackupsAreProven()
    {
        ARACLAR_GEREKLI();
        QFETCH(QString, dosya);
        QFETCH(bool, tam);
        Dogrula(Yol(dosya), tam, 0);
        QCOMPARE(QString::fromUtf8(m_cikti), dosya + QStringLiteral(": ") + kOzet +
                                                 (tam ? QStringLiteral(" (deneme geri yuklemesi tamam)") : QString()) +
                                                 QLatin1Char('\n'));
        QCOMPARE(m_hata, QByteArray());
        // The rows of each table are in the log.
        QVERIFY(Log().contains(QStringLiteral("[dogrula]   a: 4 satir")));
        QVERIFY(Log().contains(QStringLiteral("[dogrula]   b: 0 satir")));
    }

    void damagedBackupsAreRefused_data()
    {
        QTest::addColumn<QString>("dosya");
        QTest::addColumn<QByteArray>("icerik"); // "<archive>": that good archive with one byte flipped
        QTest::addColumn<QString>("neden");
        QTest::newRow("one flipped byte") << "bozuk.zip" << QByteArray("<iyi.zip>") << "ZIP acilamadi: arsiv hasarli";
        QTest::newRow("one flipped byte, in sections")
            << "bozuk_bolumlu.zip" << QByteArray("<bolumlu.zip>") << "ZIP acilamadi: arsiv hasarli";
        const qsizetype son = m_dump.lastIndexOf("INSERT INTO");
        QTest::newRow("cut script") << "kesik.sql" << m_dump.left(son + 20) << "Yedek eksik";
        QByteArray acik = m_dump;
        acik.replace("'bir; (iki)'", "'bir; (iki)");
        QTest::newRow("literal left open") << "acik.sql" << acik << "Betik yarim bir deyimle bitiyor";
    }

    void damagedBackupsAreRefused()
    {
        ARACLAR_GEREKLI();
        QFETCH(QString, dosya);
        QFETCH(QByteArray, icerik);
        QFETCH(QString, neden);
        if (icerik.startsWith('<')) {
            QByteArray zip = DosyaOku(Yol(QString::fromUtf8(icerik.mid(1).chopped(1))));
            zip[zip.size() / 3] = char(zip[zip.size() / 3] ^ 0x10);
            DosyaYaz(Yol(dosya), zip);
        } else {
            DosyaYaz(Yol(dosya), icerik);
        }
        for (const bool tam : {false, true}) {
            Dogrula(Yol(dosya), tam, 1);
            QVERIFY2(m_hata.startsWith("BASSIZ DOGRULAMA HATA: " + neden.toUtf8()), m_hata.constData());
            QCOMPARE(m_cikti, QByteArray());
        }
    }

    // The end line is there and every statement ends, but the script cannot be replayed:
    // the client's own line is the reason.
    void unreplayableScriptFailsTheTestRestore()
    {
        ARACLAR_GEREKLI();
        QByteArray cift = m_dump;
        const QByteArray ekleme = "(1,'bir; (iki)')";
        QVERIFY(cift.contains(ekleme));
        cift.replace(ekleme, ekleme + ",(1,'iki kez')");
        DosyaYaz(Yol(QStringLiteral("cift.sql")), cift);
        Dogrula(Yol(QStringLiteral("cift.sql")), false, 0);
        Dogrula(Yol(QStringLiteral("cift.sql")), true, 1);
        QVERIFY2(m_hata.startsWith("BASSIZ DOGRULAMA HATA: Deneme geri yuklemesi basarisiz"), m_hata.constData());
        // The server refuses the second row at the insert or, with keys disabled for the
        // bulk load, at its commit; either way the client's own line is told.
        QVERIFY2(QRegularExpression(QStringLiteral(": ERROR \\d+ \\(\\w+\\) at line \\d+: .+\n$"))
                     .match(QString::fromUtf8(m_hata))
                     .hasMatch(),
                 m_hata.constData());
    }

    // A scratch database that a killed run left behind is dropped by the next test
    // restore, and by the next backup even when its proof is the archive check alone (the
    // nightly default); one whose run still holds its lock is not.
    void leftoverScratchDatabaseGoes_data()
    {
        QTest::addColumn<bool>("yedek");
        QTest::newRow("next test restore") << false;
        QTest::newRow("next backup, archive check only") << true;
    }
    void leftoverScratchDatabaseGoes()
    {
        ARACLAR_GEREKLI();
        QFETCH(bool, yedek);
        if (yedek)
            AyarYaz([](TKelmorAyar& a) { a.Dogrulama = 1; });
        const QString silindi = (yedek ? QStringLiteral("[yedek]") : QStringLiteral("[dogrula]")) +
                                QStringLiteral("   Yarim kalmis dogrulama veritabani silindi: kelmor_dogrula_1");
        // The other test programs' runs on the shared server drop leftovers too, and one
        // may come first: a few tries, of which this run must have dropped it once.
        bool buCalisma = false;
        for (int deneme = 0; deneme < 4 && !buCalisma; ++deneme) {
            TestSunucu::Sql(QStringLiteral("CREATE DATABASE IF NOT EXISTS kelmor_dogrula_1"));
            if (yedek)
                QCOMPARE(Calistir({QStringLiteral("/yedek"), m_kaynak}), 0);
            else
                QCOMPARE(
                    Calistir({QStringLiteral("/dogrula"), Yol(QStringLiteral("iyi.sql")), QStringLiteral("--tam")}), 0);
            QVERIFY(!Veritabanlari().contains(QStringLiteral("kelmor_dogrula_1")));
            buCalisma = Log().count(silindi) > 0;
        }
        QVERIFY2(buCalisma, "another run dropped the leftover before this one, every time");
    }

    // With the event scheduler on, an enabled event of the backup whose body writes into
    // another database never runs during a test restore.
    void eventsNeverRunInATestRestore()
    {
        ARACLAR_GEREKLI();
        const QString kaynak = TestSunucu::YeniAd(QStringLiteral("dg_olay"));
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("dg_hedef"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE %1; CREATE DATABASE %2; CREATE TABLE %2.iz (n INT);"
                                       "CREATE TABLE %1.t (n INT);"
                                       "CREATE EVENT %1.yaz ON SCHEDULE EVERY 1 SECOND ENABLE DO "
                                       "INSERT INTO %2.iz VALUES (1)")
                            .arg(kaynak, hedef));
        const QByteArray dump = TestSunucu::Dump({QStringLiteral("--events"), kaynak});
        QVERIFY(dump.contains("ENABLE"));
        // The source goes first: its own event must not be what writes.
        TestSunucu::Sql(QStringLiteral("DROP DATABASE %1").arg(kaynak));
        DosyaYaz(Yol(QStringLiteral("olay.sql")), dump);
        TestSunucu::Sql(QStringLiteral("SET GLOBAL event_scheduler=ON"));
        const auto kapat = qScopeGuard([&] {
            TestSunucu::Sql(QStringLiteral("SET GLOBAL event_scheduler=OFF; DROP DATABASE IF EXISTS %1").arg(hedef));
        });
        Dogrula(Yol(QStringLiteral("olay.sql")), true, 0);
        QVERIFY2(m_cikti.contains("1 olay"), m_cikti.constData());
        QThread::sleep(2);
        QCOMPARE(TestSunucu::Sql(QStringLiteral("SELECT COUNT(*) FROM %1.iz").arg(hedef)).trimmed(),
                 QStringLiteral("0"));
    }

    // A stop signal while the test restore's client runs: the run fails and its scratch
    // database goes all the same.
    void stopSignalDropsTheScratchDatabase()
    {
        ARACLAR_GEREKLI();
        YALNIZ_POSIX("stop signals; Windows stops a console program with console events");
        AyarYaz([](TKelmorAyar& a) { a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/client"); });
        const auto geri = qScopeGuard([this] { AyarYaz(); });
        const QStringList once = Veritabanlari();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        TestPlatformu::GeciciKlasoruAyarla(env, m_tmp);
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_STATE_HOME"));
        env.insert(QStringLiteral("KELMOR_FAKE_UYKU"), QStringLiteral("30"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(m_exe, {QStringLiteral("/dogrula"), Yol(QStringLiteral("iyi.sql")), QStringLiteral("--tam")});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!Yeniler(once).isEmpty(), 20000);
        QVERIFY(TestPlatformu::SinyalGonder(p.processId(), TestPlatformu::Sinyal("SIGTERM")));
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        const QByteArray hata = p.readAllStandardError();
        QVERIFY2(hata.startsWith("BASSIZ DOGRULAMA HATA: ") && hata.contains("Durdurma sinyali alindi: SIGTERM"),
                 hata.constData());
        YENI_VERITABANI_KALMADI(once);
    }

    void usage()
    {
        QCOMPARE(Calistir({QStringLiteral("/dogrula")}), 2);
        QVERIFY2(m_hata.contains("/dogrula <dosya> [--tam]"), m_hata.constData());
        QCOMPARE(Calistir({QStringLiteral("/dogrula"), QStringLiteral("a.sql"), QStringLiteral("b.sql")}), 2);
    }

    // After a backup the settings' proof runs; a backup that fails it fails the run, is
    // renamed aside, and the older backups stay.
    void backupFollowedByItsProof_data()
    {
        QTest::addColumn<bool>("istemciBozuk");
        QTest::newRow("good") << false;
        QTest::newRow("client fails") << true;
    }

    void backupFollowedByItsProof()
    {
        ARACLAR_GEREKLI();
        QFETCH(bool, istemciBozuk);
        m_yedek = Yol(QStringLiteral("yedek_") + QString::number(istemciBozuk));
        QString bin = TestSunucu::AracKlasoru();
        if (istemciBozuk) {
            // The real dump tool beside a client that fails as the server would refuse.
            bin = Yol(QStringLiteral("bozuk_istemci"));
            QVERIFY(QDir().mkpath(bin));
            const QString dump = QStringLiteral("/mariadb-dump") + AracUzantisi();
            const QString istemci = QStringLiteral("/mariadb") + AracUzantisi();
            QVERIFY(QFile::copy(TestSunucu::AracKlasoru() + dump, bin + dump));
            QVERIFY(QFile::copy(QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/client") + istemci, bin + istemci));
            qputenv("KELMOR_FAKE_CIKIS", "1");
            qputenv("KELMOR_FAKE_STDERR", "ERROR 1062 (23000) at line 40: Duplicate entry '1' for key 'PRIMARY'\\n");
        }
        const auto ortam = qScopeGuard([] {
            qunsetenv("KELMOR_FAKE_CIKIS");
            qunsetenv("KELMOR_FAKE_STDERR");
        });
        AyarYaz([&](TKelmorAyar& a) {
            a.Dogrulama = 2;
            a.BinYolu = bin;
        });
        const QString eski = m_kaynak + QStringLiteral("_tam_2020-01-10_00-00-00.zip");
        QVERIFY(QDir().mkpath(m_yedek));
        QVERIFY(QFile::copy(Yol(QStringLiteral("iyi.zip")), m_yedek + QLatin1Char('/') + eski));
        const QStringList once = Veritabanlari();

        const int kod = Calistir({QStringLiteral("/yedek"), m_kaynak});
        YENI_VERITABANI_KALMADI(once);
        const QStringList dosyalar = QDir(m_yedek).entryList(QDir::Files, QDir::Name);
        QCOMPARE(dosyalar.size(), 2);
        QCOMPARE(dosyalar.first(), eski);
        if (!istemciBozuk) {
            QCOMPARE(kod, 0);
            QVERIFY(dosyalar.last().endsWith(QStringLiteral(".zip")));
            QVERIFY(Log().contains(QStringLiteral("[yedek] DOGRULAMA TAMAM (deneme geri yuklemesiyle)")));
            QVERIFY2(Log().last().endsWith(QStringLiteral(" (dogrulandi)")), qPrintable(Log().last()));
            QCOMPARE(m_hata, QByteArray());
            return;
        }
        QCOMPARE(kod, 1);
        QVERIFY2(dosyalar.last().endsWith(QStringLiteral(".zip.dogrulanamadi")), qPrintable(dosyalar.last()));
        QVERIFY2(m_hata.startsWith("BASSIZ YEDEK HATA: Yedek dogrulanamadi: Deneme geri yuklemesi basarisiz"),
                 m_hata.constData());
        QVERIFY2(m_hata.contains("Duplicate entry"), m_hata.constData());
        QVERIFY2(m_hata.contains(dosyalar.last().toUtf8()), m_hata.constData());
    }

    // A packed backup is proven on what packing read back from the archive while the
    // dump ran. A dump that the tool ended well but that is cut short, or leaves a
    // statement open, still fails the run (renamed aside, the older backup untouched)
    // for the reason /dogrula gives of that archive; a good one's summary is /dogrula's.
    void packedBackupProvenAsItIsWritten_data()
    {
        QTest::addColumn<QByteArray>("dump");
        QTest::addColumn<QString>("neden"); // empty: proven
        QTest::newRow("good") << m_dump << QString();
        QTest::newRow("cut") << m_dump.left(m_dump.lastIndexOf("INSERT INTO") + 20) << "Yedek eksik";
        QByteArray acik = m_dump;
        acik.replace("'bir; (iki)'", "'bir; (iki)");
        QTest::newRow("literal left open") << acik << "Betik yarim bir deyimle bitiyor";
    }
    void packedBackupProvenAsItIsWritten()
    {
        ARACLAR_GEREKLI();
        QFETCH(QByteArray, dump);
        QFETCH(QString, neden);
        m_yedek = Yol(QStringLiteral("akan_") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        DosyaYaz(Yol(QStringLiteral("akan.out")), dump);
        qputenv("KELMOR_FAKE_STDOUT", QFile::encodeName(Yol(QStringLiteral("akan.out"))));
        const auto ortam = qScopeGuard([this] {
            qunsetenv("KELMOR_FAKE_STDOUT");
            AyarYaz();
        });
        AyarYaz([](TKelmorAyar& a) {
            a.Dogrulama = 1;
            a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/dump");
        });
        const QString eski = m_kaynak + QStringLiteral("_tam_2020-01-10_00-00-00.zip");
        QVERIFY(QDir().mkpath(m_yedek));
        QVERIFY(QFile::copy(Yol(QStringLiteral("iyi.zip")), m_yedek + QLatin1Char('/') + eski));

        const int kod = Calistir({QStringLiteral("/yedek"), m_kaynak});
        const QByteArray yedekHatasi = m_hata;
        const QStringList yedekLogu = Log();
        const QStringList dosyalar = QDir(m_yedek).entryList(QDir::Files, QDir::Name);
        QCOMPARE(dosyalar.size(), 2);
        QCOMPARE(dosyalar.first(), eski);
        QCOMPARE(DosyaOku(m_yedek + QLatin1Char('/') + eski), DosyaOku(Yol(QStringLiteral("iyi.zip"))));
        const QString yeni = m_yedek + QLatin1Char('/') + dosyalar.last();
        const int dogrulaKodu = Calistir({QStringLiteral("/dogrula"), yeni});
        if (neden.isEmpty()) {
            QCOMPARE(kod, 0);
            QCOMPARE(dogrulaKodu, 0);
            QVERIFY2(dosyalar.last().endsWith(QStringLiteral(".zip")), qPrintable(dosyalar.last()));
            QCOMPARE(QString::fromUtf8(m_cikti), dosyalar.last() + QStringLiteral(": ") + kOzet + QLatin1Char('\n'));
            QVERIFY2(yedekLogu.contains(QStringLiteral("[yedek]   Arsiv denetimi tamam: ") + kOzet),
                     qPrintable(yedekLogu.join(u'\n')));
            QVERIFY(yedekLogu.contains(QStringLiteral("[yedek]   a: 4 satir")));
            return;
        }
        QCOMPARE(kod, 1);
        QCOMPARE(dogrulaKodu, 1);
        QVERIFY2(dosyalar.last().endsWith(QStringLiteral(".zip.dogrulanamadi")), qPrintable(dosyalar.last()));
        const QByteArray onEk = "BASSIZ DOGRULAMA HATA: ";
        QVERIFY2(m_hata.startsWith(onEk + neden.toUtf8()), m_hata.constData());
        const QByteArray sebep = m_hata.mid(onEk.size()).trimmed();
        QCOMPARE(yedekHatasi, "BASSIZ YEDEK HATA: Yedek dogrulanamadi: " + sebep + " (dosya: " + yeni.toUtf8() + ")\n");
    }
};

QTEST_GUILESS_MAIN(TestDogrula)
#include "TestDogrula.moc"

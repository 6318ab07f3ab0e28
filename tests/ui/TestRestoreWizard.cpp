/*
 * Drives the restore wizard page by page through shared helpers: TIKLA clicks a named widget, Bul
 * finds one, Sayfa reports the zero-based page, and a SahteDiyalog records every dialog request
 * and answers each through its replaceable cevap function. initTestCase builds a three-table
 * fixture database and backs it up twice, plain and zipped, and the tests restore these files into
 * new or existing databases. Each test walks mode, file, target and summary in order and then
 * waits on page 3 for the Close button. Unreachable settings and environment variables read by
 * fake client tools force failing, slow and sleeping runs without a real server.
 */
#include "backup/uBackupLogic.h"
#include "core/uConfig.h"
#include "platform/Yollar.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestSunucu.h"
#include "tests/ui/SihirbazTest.h"
#include "ui/uRestoreWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

// The restore wizard driven as a person would: backups of a fixture database
// replayed into new and existing databases on the suite's server; a scripted
// client tool for a failing and a slow run.
class TestRestoreWizard : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Empty when no server is available, because initTestCase returns before naming it; the
    // server-dependent tests are skipped in that case.
    QString m_kaynak;     // musteri, siparis, urun
    // Filled by the backup loop in initTestCase: m_sql from the plain run and m_zip from the
    // zipped one.
    QString m_sql, m_zip; // its backups
    // Written before the server check, so tests that need only a file to choose still have one
    // without a server.
    QString m_bosDosya;   // a script in which no table can be recognised

    // The suite's server settings with the backup folder moved to the temporary directory;
    // tableModeRestoresOnlyTheCheckedTables relies on the file request starting in that folder.
    TKelmorAyar SunucuAyari() const
    {
        TKelmorAyar a = TestSunucu::Ayar();
        a.YedekKlasoru = m_tmp.path();
        return a;
    }
    // Defaults pointed at port 1, so every connection fails; used where a test must not touch a
    // database, and where the target list has to come back empty.
    static TKelmorAyar UlasilamazAyar()
    {
        TKelmorAyar a;
        VarsayilanAyar(a);
        a.Host = QStringLiteral("127.0.0.1");
        a.Port = 1; // nothing listens there
        return a;
    }
    // Answers a file-open request with the given path and any other request, such as a question,
    // with evet; passing false answers the test-restore question No in the verify test.
    static Diyaloglar::Cevap DosyaCevabi(const Diyaloglar::Istek& i, const QString& dosya, bool evet = true)
    {
        if (i.Cesit == Diyaloglar::Istek::Ne::DosyaAc)
            return {true, dosya};
        return {evet, {}};
    }
    // Trimmed so a single value compares as "2"; results with several rows keep their inner
    // newlines, as in the "Çağla\nÖmer" check.
    static QString Sayi(const QString& sql, const QString& db) { return TestSunucu::Sql(sql, db).trimmed(); }

    // Chooses the file on step 2 and waits until its tables are read.
    void DosyaSec(TfrmRestoreWizard& w, SahteDiyalog& d, const QString& dosya)
    {
        // Set before the click, so the file request the click raises is answered with this path.
        d.cevap = [dosya](const Diyaloglar::Istek& i) { return DosyaCevabi(i, dosya); };
        TIKLA(&w, "btnDosyaSec");
        QCOMPARE(Bul<QLineEdit>(&w, "edtDosya")->text(), dosya);
        // The file's tables are read while lblYukleniyor shows; waiting for it to hide makes the
        // list and the Next button final before the checks.
        QTRY_VERIFY_WITH_TIMEOUT(!Bul<QLabel>(&w, "lblYukleniyor")->isVisible(), kCalismaSuresi);
        // Next is expected to be enabled once the read has finished.
        QVERIFY(Bul<QPushButton>(&w, "btnIleri")->isEnabled());
    }
    // Step 1 with the mode, step 2 with the file chosen.
    void Adim2(TfrmRestoreWizard& w, SahteDiyalog& d, const char* mod, const QString& dosya)
    {
        // The mode radio button is set on page 0, so that step 2 is built for that mode.
        TIKLA(&w, mod);
        TIKLA(&w, "btnIleri");
        // Pages count from 0, so page 1 is step 2.
        QCOMPARE(Sayfa(&w), 1);
        DosyaSec(w, d, dosya);
    }
    // Step 3 with the target typed.
    void Adim3(TfrmRestoreWizard& w, const QString& hedef)
    {
        // setEditText changes the target without keystrokes; the summary follows it just the same.
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 2);
        Bul<QComboBox>(&w, "cbHedef")->setEditText(hedef);
    }
    void Bekle(TfrmRestoreWizard& w)
    {
        // Page 3 is the run page; btnKapat appears once the run ends, whether it succeeded or
        // failed.
        QCOMPARE(Sayfa(&w), 3);
        QTRY_VERIFY_WITH_TIMEOUT(Bul<QPushButton>(&w, "btnKapat")->isVisible(), kCalismaSuresi);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // Set before any wizard is built; cleanupTestCase clears it with an empty string.
        ExeKlasoruAyarla(m_tmp.path());
        m_bosDosya = m_tmp.filePath(QStringLiteral("bos.sql"));
        DosyaYaz(m_bosDosya, "SELECT 1;\n");
        // Without a server no fixture and no backups exist; the tests that need them stop at
        // ARACLAR_GEREKLI or SUNUCU_GEREKLI.
        if (!TestSunucu::Var())
            return;
        m_kaynak = TestSunucu::YeniAd(QStringLiteral("rw"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE `%1`").arg(m_kaynak));
        TestSunucu::Sql(QStringLiteral("CREATE TABLE musteri (id INT PRIMARY KEY, ad VARCHAR(40));"
                                       "CREATE TABLE siparis (id INT PRIMARY KEY, musteri INT);"
                                       "CREATE TABLE urun (id INT PRIMARY KEY);"
                                       "INSERT INTO musteri VALUES (1, 'Çağla'), (2, 'Ömer');"
                                       "INSERT INTO siparis VALUES (10, 1);"),
                        m_kaynak);
        // The backups come from the real dump tool. Where it cannot run (Wine cannot start
        // the Linux one), the stand-in writes a dump of the same tables through the same run.
        const bool gercek = TestSunucu::AraclarVar();
        if (!gercek)
            qputenv("KELMOR_FAKE_STDOUT", QFile::encodeName(m_tmp.filePath(QStringLiteral("sahte.dump"))));
        // Holds the same three tables and rows as the fixture built above, so both paths leave
        // backups with the same content.
        DosyaYaz(m_tmp.filePath(QStringLiteral("sahte.dump")),
                 "-- MariaDB dump 10.19  Distrib 10.11.11-MariaDB, for debian-linux-gnu (x86_64)\n--\n"
                 "-- Host: 127.0.0.1    Database: " +
                     m_kaynak.toUtf8() +
                     "\n-- ------------------------------------------------------\n"
                     "--\n-- Table structure for table `musteri`\n--\n\n"
                     "CREATE TABLE `musteri` (\n  `id` int(11) NOT NULL,\n  `ad` varchar(40) DEFAULT NULL,\n"
                     "  PRIMARY KEY (`id`)\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n\n"
                     "--\n-- Dumping data for table `musteri`\n--\n\n"
                     "INSERT INTO `musteri` VALUES (1,'Çağla'),(2,'Ömer');\n\n"
                     "--\n-- Table structure for table `siparis`\n--\n\n"
                     "CREATE TABLE `siparis` (\n  `id` int(11) NOT NULL,\n  `musteri` int(11) DEFAULT NULL,\n"
                     "  PRIMARY KEY (`id`)\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n\n"
                     "--\n-- Dumping data for table `siparis`\n--\n\n"
                     "INSERT INTO `siparis` VALUES (10,1);\n\n"
                     "--\n-- Table structure for table `urun`\n--\n\n"
                     "CREATE TABLE `urun` (\n  `id` int(11) NOT NULL,\n  PRIMARY KEY (`id`)\n"
                     ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n\n"
                     "-- Dump completed on 2026-01-01  0:00:00\n");
        // Two runs: the plain one first, then the zipped one, each into its own subfolder so their
        // files cannot overwrite each other.
        for (bool zip : {false, true}) {
            TYedekIstegi istek;
            istek.Ayar = TestSunucu::Ayar();
            if (!gercek)
                istek.Ayar.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/dump");
            istek.Veritabani = m_kaynak;
            istek.HedefKlasor = m_tmp.filePath(zip ? QStringLiteral("zip") : QStringLiteral("sql"));
            istek.ZipYap = zip;
            const TYedekSonuc s = YedekAl(istek, {});
            // A failed backup stops initTestCase, and then none of the test functions run.
            QVERIFY2(s.Basarili, qPrintable(s.Hata));
            (zip ? m_zip : m_sql) = s.DosyaYolu;
        }
        qunsetenv("KELMOR_FAKE_STDOUT");
    }

    void cleanupTestCase()
    {
        if (TestSunucu::Var()) {
            // The backslashes keep each underscore literal in LIKE, where a bare "_" would match
            // any character; the names come back one per line.
            const QString adlar = TestSunucu::Sql(QStringLiteral("SHOW DATABASES LIKE 'kt\\_rw\\_%'"));
            for (const QString& ad : adlar.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                TestSunucu::Sql(QStringLiteral("DROP DATABASE `%1`").arg(ad));
        }
        ExeKlasoruAyarla(QString());
    }

    // Full restore of the zip into a new database whose typed name carries surrounding spaces.
    void fullRestoreOfAZipIntoANewDatabaseUnderTheTrimmedName()
    {
        ARACLAR_GEREKLI();
        SahteDiyalog d;
        TfrmRestoreWizard w;
        w.SetAyar(SunucuAyari());
        w.show();
        QCOMPARE(Bul<QLabel>(&w, "lblAdimEtiket")->text(), QStringLiteral("Adım 1 / 3 — Geri yükleme modu"));
        Adim2(w, d, "rbTam", m_zip);
        // A failed check inside a helper only returns from that helper, so the caller asks whether
        // the test already failed before it goes on.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(d.istekler.last().Baslik, QStringLiteral("Geri yuklenecek dosyayi sec"));
        QVERIFY(d.istekler.last().Filtre.startsWith(QStringLiteral("SQL veya ZIP")));
        // Full mode reads no tables from the file, so the table list stays hidden.
        QVERIFY(!Bul<QListWidget>(&w, "lstTablolar")->isVisible()); // no tables read in full mode

        const QString yeni = TestSunucu::YeniAd(QStringLiteral("rw"));
        // Example: "  name " shows in the summary as "Hedef veritabanı:   name ", spaces kept,
        // while the restore goes to "name", which the queries below read.
        Adim3(w, QStringLiteral("  ") + yeni + QStringLiteral(" "));
        // Back and then Next again: the typed target has to survive the round trip before the
        // summary is checked.
        TIKLA(&w, "btnGeri");
        TIKLA(&w, "btnIleri");
        QCOMPARE(Bul<QPushButton>(&w, "btnIleri")->text(), QStringLiteral("✓ GERI YUKLE"));
        QCOMPARE(OzetSatirlari(&w), QStringList({QStringLiteral("Kaynak dosya: ") + QFileInfo(m_zip).fileName(),
                                                 QStringLiteral("Mod: Tam yükleme"),
                                                 QStringLiteral("Hedef veritabanı:   ") + yeni + QStringLiteral(" "),
                                                 QStringLiteral("Hedef DB yoksa otomatik oluşturulacak")}));
        // Cleared, so the empty list after the run shows that no question was asked about a new
        // database.
        d.istekler.clear();
        TIKLA(&w, "btnIleri");
        Bekle(w);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(d.istekler.isEmpty()); // a new database is not asked about
        QCOMPARE(Bul<QLabel>(&w, "lblSonucBaslik")->text(), QStringLiteral("✓  Geri yükleme başarılı"));
        QCOMPARE(BaslikRengi(&w), QColor(34, 122, 0));
        QVERIFY2(LogMetni(&w).contains(QStringLiteral("GERI YUKLEME TAMAM")), qPrintable(LogMetni(&w)));
        QCOMPARE(Sayi(QStringLiteral("SELECT ad FROM musteri ORDER BY id"), yeni), QStringLiteral("Çağla\nÖmer"));
        QCOMPARE(Sayi(QStringLiteral("SELECT COUNT(*) FROM siparis"), yeni), QStringLiteral("1"));
        // The restore wizard never writes a settings file.
        QVERIFY(!QFile::exists(AyarDosyasi())); // the restore wizard never saves settings

        // exec runs its own event loop; the zero-delay timer fires inside it and clicks Close,
        // which must end the dialog as Accepted instead of blocking the test.
        QTimer::singleShot(0, &w, [&w] { Bul<QPushButton>(&w, "btnKapat")->click(); });
        QCOMPARE(w.exec(), int(QDialog::Accepted));
    }

    void existingTargetIsAskedAboutNoStaysYesRestores()
    {
        ARACLAR_GEREKLI();
        const QString hedef = TestSunucu::YeniAd(QStringLiteral("rw"));
        // The table eski is not in the backup and shows below whether the restore leaves tables of
        // its own intact.
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE `%1`; CREATE TABLE `%1`.eski (id INT);").arg(hedef));
        SahteDiyalog d;
        TfrmRestoreWizard w;
        w.SetAyar(SunucuAyari());
        w.show();
        Adim2(w, d, "rbSadeceDB", m_sql);
        if (QTest::currentTestFailed())
            return;
        Adim3(w, hedef);
        QCOMPARE(OzetSatirlari(&w).value(1), QStringLiteral("Mod: Sema + veri"));
        QCOMPARE(OzetSatirlari(&w).value(2), QStringLiteral("Hedef veritabanı: ") + hedef);

        // Answering the warning No must keep page 2, the typed target and an empty log.
        d.cevap = [](const Diyaloglar::Istek&) { return Diyaloglar::Cevap{false, {}}; };
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 2);
        QCOMPARE(d.istekler.last().Ikon, Diyaloglar::Tur::Uyari);
        QVERIFY(d.istekler.last().Soru);
        // The warning joins its lines with CRLF pairs and quotes the target.
        QCOMPARE(d.istekler.last().Metin,
                 QStringLiteral("\"%1\" veritabanı zaten var.\r\n\r\nMevcut tabloların uzerine yazılacak. Devam "
                                "edilsin mi?")
                     .arg(hedef));
        QCOMPARE(Bul<QComboBox>(&w, "cbHedef")->currentText(), hedef);
        QVERIFY(LogMetni(&w).isEmpty());

        // The default-constructed answer lets the run go on to page 3.
        d.cevap = [](const Diyaloglar::Istek&) { return Diyaloglar::Cevap{}; };
        TIKLA(&w, "btnIleri");
        Bekle(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(BaslikRengi(&w), QColor(34, 122, 0));
        QCOMPARE(Sayi(QStringLiteral("SELECT COUNT(*) FROM musteri"), hedef), QStringLiteral("2"));
        // eski survives: the restore overwrites the backup's tables and drops nothing else.
        QCOMPARE(Sayi(QStringLiteral("SHOW TABLES LIKE 'eski'"), hedef), QStringLiteral("eski"));
    }

    void tableModeRestoresOnlyTheCheckedTables()
    {
        ARACLAR_GEREKLI();
        SahteDiyalog d;
        TfrmRestoreWizard w;
        w.SetAyar(SunucuAyari());
        w.show();
        Adim2(w, d, "rbTablolar", m_sql);
        if (QTest::currentTestFailed())
            return;
        // The file request's text holds the start folder, which SunucuAyari set to the temporary
        // directory.
        QCOMPARE(d.istekler.last().Metin, m_tmp.path()); // the dialog starts in the backup folder
        QCOMPARE(ListeOgeleri(&w), QStringList({"musteri", "siparis", "urun"}));
        // No table is checked at first.
        QCOMPARE(Bul<QLabel>(&w, "lblTabloSayac")->text(), QStringLiteral("0 / 3 seçili"));
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 1);
        // Next with nothing checked shows a message and stays on page 1.
        QCOMPARE(d.Mesajlar().last(), QStringLiteral("En az bir tablo işaretleyin."));

        // The uppercase filter "MUS" still finds musteri, and "all" then checks just that visible
        // entry: 1 of 3.
        QTest::keyClicks(Bul<QLineEdit>(&w, "edtAra"), QStringLiteral("MUS"));
        TIKLA(&w, "btnTumu");
        QCOMPARE(Bul<QLabel>(&w, "lblTabloSayac")->text(), QStringLiteral("1 / 3 seçili"));
        const QString yeni = TestSunucu::YeniAd(QStringLiteral("rw"));
        Adim3(w, yeni);
        QCOMPARE(OzetSatirlari(&w).value(1), QStringLiteral("Mod: 1 tablo seçili"));
        TIKLA(&w, "btnIleri");
        Bekle(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(BaslikRengi(&w), QColor(34, 122, 0));
        // Only the checked table is created in the new database.
        QCOMPARE(Sayi(QStringLiteral("SHOW TABLES"), yeni), QStringLiteral("musteri"));
    }

    void fileChecksOnStepTwo()
    {
        SahteDiyalog d;
        TfrmRestoreWizard w;
        w.SetAyar(UlasilamazAyar());
        w.show();
        // The second Next, with no file chosen, is refused with exactly one message.
        TIKLA(&w, "btnIleri");
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 1);
        QCOMPARE(d.Mesajlar(), QStringList{QStringLiteral("Geri yüklenecek dosyayı seç.")});

        // Chosen in full mode, the file's tables are not read; table mode then finds none checked.
        const QString gecici = m_tmp.filePath(QStringLiteral("gidecek.sql"));
        DosyaYaz(gecici, "CREATE TABLE `a` (id INT);\n");
        DosyaSec(w, d, gecici);
        // Back to page 0 to change mode; the file was chosen in full mode, so table mode finds an
        // empty list.
        TIKLA(&w, "btnGeri");
        TIKLA(&w, "rbTablolar");
        TIKLA(&w, "btnIleri");
        QCOMPARE(Bul<QListWidget>(&w, "lstTablolar")->count(), 0);
        TIKLA(&w, "btnIleri");
        QCOMPARE(d.Mesajlar().last(), QStringLiteral("En az bir tablo işaretleyin."));

        // A script without recognisable tables: an empty list, counted 0 of 0, no message.
        const int mesajSayisi = d.Mesajlar().size();
        DosyaSec(w, d, m_bosDosya);
        QCOMPARE(Bul<QListWidget>(&w, "lstTablolar")->count(), 0);
        QCOMPARE(Bul<QLabel>(&w, "lblTabloSayac")->text(), QStringLiteral("0 / 0 seçili"));
        QCOMPARE(d.Mesajlar().size(), mesajSayisi);

        // A file that vanished after it was chosen.
        DosyaSec(w, d, gecici);
        QCOMPARE(ListeOgeleri(&w), QStringList{QStringLiteral("a")});
        // Removed after its tables were read, so only the check at Next can notice that it is
        // gone.
        QVERIFY(QFile::remove(gecici));
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 1);
        QCOMPARE(d.Mesajlar().last(), QStringLiteral("Dosya bulunamadı."));
        // A missing file is reported with the error icon.
        QCOMPARE(d.istekler.last().Ikon, Diyaloglar::Tur::Hata);
    }

    // "Doğrula" proves the chosen file: without the test restore no database is touched
    // (the settings point nowhere), and a cut script is refused with its reason.
    void verifyButtonShowsTheSummaryAndTheVerdict()
    {
        // Needs the server only because the backups exist only when initTestCase found one; the
        // wizard's own settings stay unreachable.
        SUNUCU_GEREKLI();
        SahteDiyalog d;
        TfrmRestoreWizard w;
        w.SetAyar(UlasilamazAyar());
        w.show();
        Adim2(w, d, "rbTam", m_zip);
        // The question whether to restore as a test is answered No.
        d.istekler.clear();
        d.cevap = [](const Diyaloglar::Istek& i) { return DosyaCevabi(i, QString(), false); };
        TIKLA(&w, "btnDogrula");
        // Two recorded texts are awaited: the question first, the verdict last.
        QTRY_VERIFY_WITH_TIMEOUT(d.Mesajlar().size() == 2, kCalismaSuresi);
        QVERIFY(d.istekler.first().Soru);
        // Counts from the fixture: three tables and three rows, two in musteri and one in siparis.
        QCOMPARE(d.Mesajlar().last(), QStringLiteral("Yedek doğrulandı.\r\n3 tablo, 3 satir, 0 gorunum, 0 rutin, "
                                                     "0 tetikleyici, 0 olay"));
        QCOMPARE(d.istekler.last().Ikon, Diyaloglar::Tur::Bilgi);

        const QString kesik = m_tmp.filePath(QStringLiteral("kesik.sql"));
        const QByteArray dump = DosyaOku(m_sql);
        // Cut just before siparis's rows, so the script lacks its end and the verdict names it
        // incomplete.
        DosyaYaz(kesik, dump.left(dump.indexOf("INSERT INTO `siparis`")));
        DosyaSec(w, d, kesik);
        d.istekler.clear();
        // The question is answered No again, so no test restore is attempted.
        d.cevap = [](const Diyaloglar::Istek& i) { return DosyaCevabi(i, QString(), false); };
        TIKLA(&w, "btnDogrula");
        QTRY_VERIFY_WITH_TIMEOUT(d.Mesajlar().size() == 2, kCalismaSuresi);
        QVERIFY2(d.Mesajlar().last().startsWith(QStringLiteral("Yedek doğrulanamadı:\r\nYedek eksik")),
                 qPrintable(d.Mesajlar().last()));
        QCOMPARE(d.istekler.last().Ikon, Diyaloglar::Tur::Hata);
    }

    // The summary is what the question and the run will use: it follows the target as it
    // is typed and the check box as it is set on step 3.
    void summaryFollowsTheTypedTarget()
    {
        SahteDiyalog d;
        TfrmRestoreWizard w;
        w.SetAyar(UlasilamazAyar());
        w.show();
        Adim2(w, d, "rbTam", m_bosDosya);
        if (QTest::currentTestFailed())
            return;
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 2);
        // With an empty target the line ends after its label.
        QCOMPARE(OzetSatirlari(&w).value(2), QStringLiteral("Hedef veritabanı: "));
        QTest::keyClicks(Bul<QComboBox>(&w, "cbHedef")->lineEdit(), QStringLiteral("muhasebe_2026"));
        QCOMPARE(OzetSatirlari(&w),
                 QStringList({QStringLiteral("Kaynak dosya: bos.sql"), QStringLiteral("Mod: Tam yükleme"),
                              QStringLiteral("Hedef veritabanı: muhasebe_2026"),
                              QStringLiteral("Hedef DB yoksa otomatik oluşturulacak")}));
        // Unticking the auto-create box drops the fourth summary line, leaving 3.
        TIKLA(&w, "chkOlustur");
        QCOMPARE(OzetSatirlari(&w).size(), 3);
        QCOMPARE(OzetSatirlari(&w).value(2), QStringLiteral("Hedef veritabanı: muhasebe_2026"));
    }

    // Without the table list, step 2 keeps its heading and the file field at the top.
    void stepTwoKeepsItsHeadingAtTheTop_data()
    {
        // One row per mode radio button; each row checks the step 2 layout on its own.
        QTest::addColumn<QString>("mod");
        QTest::newRow("full") << "rbTam";
        QTest::newRow("schema and data") << "rbSadeceDB";
        QTest::newRow("tables") << "rbTablolar";
    }

    void stepTwoKeepsItsHeadingAtTheTop()
    {
        QFETCH(QString, mod);
        SahteDiyalog d;
        TfrmRestoreWizard w;
        w.SetAyar(UlasilamazAyar());
        w.show();
        TIKLA(&w, qPrintable(mod));
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 1);
        // BaslikUstte returns an empty string when the heading is above the file field, and
        // otherwise a description that is printed on failure.
        const QString yer = BaslikUstte(&w, "lblAdim2Baslik", "edtDosya");
        QVERIFY2(yer.isEmpty(), qPrintable(yer));
    }

    void typedTargetSurvivesTheRefill_data()
    {
        QTest::addColumn<bool>("sunucu");
        QTest::newRow("database list") << true;
        QTest::newRow("list fails silently") << false;
    }
    void typedTargetSurvivesTheRefill()
    {
        QFETCH(bool, sunucu);
        // Only the server row is skipped when there is no server; the silent-failure row runs
        // without one.
        if (sunucu)
            SUNUCU_GEREKLI();
        SahteDiyalog d;
        TfrmRestoreWizard w;
        w.SetAyar(sunucu ? SunucuAyari() : UlasilamazAyar());
        w.show();
        Adim2(w, d, "rbTam", m_bosDosya);
        if (QTest::currentTestFailed())
            return;
        TIKLA(&w, "btnIleri");
        auto* cb = Bul<QComboBox>(&w, "cbHedef");
        if (sunucu) {
            QVERIFY(cb->findText(m_kaynak) >= 0);
            // With nothing typed yet the first listed database is current.
            QCOMPARE(cb->currentText(), cb->itemText(0)); // nothing typed yet: the first is chosen
        } else {
            // The unreachable server leaves the list empty, and the end of the test checks that no
            // message was shown.
            QCOMPARE(cb->count(), 0);
        }
        cb->setEditText(QStringLiteral("yazilan_ad"));
        TIKLA(&w, "btnGeri");
        TIKLA(&w, "btnIleri");
        // Leaving step 3 and coming back refills the list but must not replace the typed name.
        QCOMPARE(cb->currentText(), QStringLiteral("yazilan_ad"));
        QCOMPARE(cb->count() > 0, sunucu);
        QCOMPARE(d.Mesajlar(), QStringList());
    }

    void failedRunShowsTheClientErrorAndClosesWithOk()
    {
        SUNUCU_GEREKLI();
        SahteDiyalog d;
        TfrmRestoreWizard w;
        TKelmorAyar a = SunucuAyari();
        // The fake client from the ui folder prints the text given in KELMOR_FAKE_HATA and fails;
        // the log below shows exit code 1.
        a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/ui");
        w.SetAyar(a);
        w.show();
        GeciciOrtam hata("KELMOR_FAKE_HATA", "ERROR 1064 (42000) at line 3: You have an error in your SQL syntax\n");
        Adim2(w, d, "rbTam", m_sql);
        if (QTest::currentTestFailed())
            return;
        // The existing source database as target raises the warning, which this dialog answers
        // Yes.
        Adim3(w, m_kaynak);
        TIKLA(&w, "btnIleri"); // the warning is answered Yes
        Bekle(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Bul<QLabel>(&w, "lblSonucBaslik")->text(), QStringLiteral("✗  Geri yükleme başarısız"));
        QCOMPARE(BaslikRengi(&w), QColor(255, 0, 0));
        const QString log = LogMetni(&w);
        QVERIFY2(log.contains(QStringLiteral("ERROR 1064 (42000) at line 3")), qPrintable(log));
        // The log's last line names the exit code.
        QVERIFY2(log.endsWith(QStringLiteral("HATA: Geri yukleme basarisiz (cikis kodu 1)")), qPrintable(log));
        QTimer::singleShot(0, &w, [&w] { Bul<QPushButton>(&w, "btnKapat")->click(); });
        QCOMPARE(w.exec(), int(QDialog::Accepted));
    }

    void failureKeptOnlyInTheResultIsNamedInTheLog()
    {
        SUNUCU_GEREKLI();
        SahteDiyalog d;
        TfrmRestoreWizard w;
        TKelmorAyar a = SunucuAyari();
        a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/ui"); // never reached: the database fails first
        w.SetAyar(a);
        w.show();
        Adim2(w, d, "rbTam", m_sql);
        if (QTest::currentTestFailed())
            return;
        // Seventy characters exceed the name limit, so creating the database fails before any
        // client runs.
        Adim3(w, QString(70, QLatin1Char('x'))); // longer than any database name may be
        TIKLA(&w, "btnIleri");
        Bekle(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(BaslikRengi(&w), QColor(255, 0, 0));
        const QStringList satirlar = LogMetni(&w).split(QLatin1Char('\n'));
        QVERIFY2(satirlar.last().startsWith(QStringLiteral("HATA: DB olusturulamadi: ")), qPrintable(satirlar.last()));
        // The creation error appears exactly once in the log, on its last line.
        QCOMPARE(satirlar.filter(QStringLiteral("DB olusturulamadi")).size(), 1);
    }

    void errorEscapingTheRunEndsInTheLogWithKapat()
    {
        SahteDiyalog d;
        TfrmRestoreWizard w;
        TKelmorAyar a = UlasilamazAyar();
        // The client path holds "|", so the run fails outside the client and the log starts with
        // HATA and names the path.
        a.BinYolu = m_tmp.filePath(QStringLiteral("a|b")); // a character no path may hold
        w.SetAyar(a);
        w.show();
        Adim2(w, d, "rbTam", m_bosDosya);
        if (QTest::currentTestFailed())
            return;
        Adim3(w, QStringLiteral("hedef"));
        TIKLA(&w, "btnIleri");
        Bekle(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(BaslikRengi(&w), QColor(255, 0, 0));
        const QString log = LogMetni(&w);
        QVERIFY2(log.startsWith(QStringLiteral("HATA: ")) && log.contains(QStringLiteral("a|b")), qPrintable(log));
    }

    // A slow client: the result page shows how much of the script it has read, with
    // the time left; the percentage rises while it reads, and the window answers all
    // the while.
    void clientProgressRisesWhileThePageAnswers()
    {
        SahteDiyalog d;
        TfrmRestoreWizard w;
        TKelmorAyar a = UlasilamazAyar();
        a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/ui");
        w.SetAyar(a);
        w.show();
        const QString betik = m_tmp.filePath(QStringLiteral("yavas.sql"));
        QByteArray icerik;
        // Eighty lines give the fake client enough script for several progress readings.
        for (int n = 0; n < 80; ++n)
            icerik += "INSERT INTO t VALUES (" + QByteArray::number(n) + ",'çalışkan öğrenci');\n";
        DosyaYaz(betik, icerik);
        // The fake client reads slowly and exits with 0, so the run ends green after a visible
        // read.
        GeciciOrtam yavas("KELMOR_FAKE_YAVAS", "0.05");
        GeciciOrtam cikis("KELMOR_FAKE_CIKIS", "0");
        Adim2(w, d, "rbTam", betik);
        if (QTest::currentTestFailed())
            return;
        Adim3(w, QStringLiteral("hedef"));
        // Unticked so no database is created on the unreachable server before the client starts.
        Bul<QCheckBox>(&w, "chkOlustur")->setChecked(false); // straight to the client
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 3);

        auto* bar = Bul<QProgressBar>(&w, "pbCalisiyor");
        auto* durum = Bul<QLabel>(&w, "lblCalismaDurumu");
        auto* kapat = Bul<QPushButton>(&w, "btnKapat");
        // The window's own loop must keep turning: a timer that should fire every 20 ms.
        QElapsedTimer saat;
        saat.start();
        // sonNabiz holds the time of the last timer tick and enUzunAra the longest gap between
        // ticks.
        qint64 sonNabiz = 0, enUzunAra = 0;
        QTimer nabiz;
        connect(&nabiz, &QTimer::timeout, [&] {
            enUzunAra = std::max(enUzunAra, saat.elapsed() - sonNabiz);
            sonNabiz = saat.elapsed();
        });
        nabiz.start(20);
        QList<int> yuzdeler;
        QStringList metinler;
        // Samples every 100 ms until Close appears or the time limit passes; qWait keeps events,
        // and with them the timer, running.
        while (!kapat->isVisible() && saat.elapsed() < kCalismaSuresi) {
            QTest::qWait(100);
            // Sampled only while running and once the bar has a maximum, which also keeps the
            // division from a zero denominator.
            if (!kapat->isVisible() && bar->maximum() > 0) {
                // Example: value 1500 of maximum 6000 gives 25.
                yuzdeler << bar->value() * 100 / bar->maximum();
                metinler << durum->text();
            }
        }
        nabiz.stop();
        QVERIFY(kapat->isVisible());
        QCOMPARE(BaslikRengi(&w), QColor(34, 122, 0));
        // Read as it went: several different percentages, never falling, some of them
        // between the ends.
        QVERIFY2(std::is_sorted(yuzdeler.cbegin(), yuzdeler.cend()), qPrintable(metinler.join(u'\n')));
        const QSet<int> farkli(yuzdeler.cbegin(), yuzdeler.cend());
        // At least three distinct readings show that progress was read during the run, not only at
        // its ends.
        QVERIFY2(farkli.size() >= 3, qPrintable(metinler.join(u'\n')));
        QVERIFY2(std::any_of(yuzdeler.cbegin(), yuzdeler.cend(), [](int y) { return y > 0 && y < 100; }),
                 qPrintable(metinler.join(u'\n')));
        // The status text gives the percentage and a bracketed pair of sizes.
        const QRegularExpression okuyor(QStringLiteral("İstemci betiği okuyor: %[0-9]+ \\(.+ / .+\\)"));
        QVERIFY2(!metinler.filter(okuyor).isEmpty(), qPrintable(metinler.join(u'\n')));
        QVERIFY2(!metinler.filter(QRegularExpression(QStringLiteral("Kalan süre: ~[0-9]{2}:[0-9]{2}"))).isEmpty(),
                 qPrintable(metinler.join(u'\n')));
        // A gap under 500 ms shows that the window's loop was never blocked while the client ran.
        QVERIFY2(enUzunAra < 500, qPrintable(QString::number(enUzunAra)));
    }

    void closeBoxDuringARunWaitsForItsEnd()
    {
        SahteDiyalog d;
        TfrmRestoreWizard w;
        TKelmorAyar a = UlasilamazAyar();
        a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/ui");
        w.SetAyar(a);
        w.show();
        // Keeps the fake client running long enough for the close request to arrive mid-run.
        GeciciOrtam uyku("KELMOR_FAKE_UYKU", "2");
        Adim2(w, d, "rbTam", m_bosDosya);
        if (QTest::currentTestFailed())
            return;
        Adim3(w, QStringLiteral("hedef"));
        Bul<QCheckBox>(&w, "chkOlustur")->setChecked(false); // straight to the client
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 3);
        QVERIFY(Bul<QWidget>(&w, "pnlCalisiyor")->isVisible());
        QVERIFY(!Bul<QPushButton>(&w, "btnKapat")->isVisible());
        // Closing during a run is held: the window stays visible, then closes by itself as
        // Rejected once the run has failed.
        w.close();
        QVERIFY(w.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), kCalismaSuresi);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(LogMetni(&w).contains(QStringLiteral("HATA: Geri yukleme basarisiz")));
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order.
QTEST_MAIN(TestRestoreWizard)
#include "TestRestoreWizard.moc"

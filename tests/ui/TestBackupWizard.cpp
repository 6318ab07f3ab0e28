/*
 * Drives the backup wizard through its pages the way a user would, with clicks on visible buttons,
 * typed text and list checks, then inspects the pages, the log, the saved settings and the files
 * written. Tests that need the suite's server share one fixture database, made in initTestCase and
 * dropped in cleanupTestCase. Runs that must fail or take long point the tool folder at the
 * scripted tools and steer them through environment variables. SahteDiyalog collects the dialog
 * requests, so tests can assert which messages appeared or that none did. Adim2 and Calistir share
 * the page walk: page 0 is the mode, 1 the database and tables, 2 the folder and summary, and 3
 * the run's result.
 */
#include "core/uConfig.h"
#include "platform/Yollar.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestSunucu.h"
#include "tests/ui/SihirbazTest.h"
#include "ui/uBackupWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

// The backup wizard driven as a person would: against the suite's server for the
// lists and real backups, with a scripted dump tool for runs that fail or take long.
class TestBackupWizard : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Stays empty when there is no server, which is how cleanupTestCase knows to drop nothing.
    QString m_db; // adres, musteri, siparis, urun

    QString Klasor(const QString& ad) const { return m_tmp.filePath(ad); }

    // The suite server's settings, with the backup folder under the temporary folder and ZIP
    // packing on.
    TKelmorAyar SunucuAyari(const QString& yedekAdi)
    {
        TKelmorAyar a = TestSunucu::Ayar();
        a.YedekKlasoru = Klasor(yedekAdi);
        a.ZipYap = true;
        return a;
    }

    // Step 1 with the given mode, then step 2 with the fixture database chosen.
    void Adim2(TfrmBackupWizard& w, const char* mod)
    {
        TIKLA(&w, mod);
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 1);
        auto* cb = Bul<QComboBox>(&w, "cbVeritabani");
        // findText matches the whole name, so a similarly named database is not taken.
        const int i = cb->findText(m_db);
        QVERIFY2(i >= 0, "fixture database not listed");
        cb->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so it is
        // sent here to reach the wizard as a real choice would.
        Q_EMIT cb->activated(i);
    }

    // From step 2 to the end of the run.
    void Calistir(TfrmBackupWizard& w, const QString& klasor)
    {
        // Calistir expects to start on step 2 and passes through the folder page to the run.
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 2);
        Bul<QLineEdit>(&w, "edtKlasor")->setText(klasor);
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 3);
        // The run's end is when Kapat is shown; a failed wait records a failure the caller must
        // check for.
        QTRY_VERIFY_WITH_TIMEOUT(Bul<QPushButton>(&w, "btnKapat")->isVisible(), kCalismaSuresi);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        ExeKlasoruAyarla(m_tmp.path());
        // Without a server the database is never made, and the tests that need it skip themselves.
        if (!TestSunucu::Var())
            return;
        m_db = TestSunucu::YeniAd(QStringLiteral("bw"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE `%1`").arg(m_db));
        // Four base tables and one view: table mode must list only the four.
        TestSunucu::Sql(QStringLiteral("CREATE TABLE urun (id INT PRIMARY KEY, ad VARCHAR(40));"
                                       "CREATE TABLE musteri (id INT PRIMARY KEY, ad VARCHAR(40));"
                                       "CREATE TABLE siparis (id INT PRIMARY KEY);"
                                       "CREATE TABLE adres (id INT PRIMARY KEY);"
                                       "CREATE VIEW v_urun AS SELECT * FROM urun;"
                                       "INSERT INTO musteri VALUES (1, 'Çağla'), (2, 'Ömer');"
                                       "INSERT INTO urun VALUES (7, 'vida');"),
                        m_db);
    }

    void cleanupTestCase()
    {
        if (!m_db.isEmpty())
            TestSunucu::Sql(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_db));
        ExeKlasoruAyarla(QString());
    }

    void init() { QFile::remove(AyarDosyasi()); }

    void tableModeListsBaseTablesAndOtherModesHideThem()
    {
        SUNUCU_GEREKLI();
        SahteDiyalog d;
        TfrmBackupWizard w;
        w.SetAyar(SunucuAyari(QStringLiteral("y")));
        w.show();
        QCOMPARE(Bul<QLabel>(&w, "lblAdimEtiket")->text(), QStringLiteral("Adım 1 / 3 — Yedek modu"));
        // Step 1 has no Back button.
        QVERIFY(!Bul<QPushButton>(&w, "btnGeri")->isVisible());

        Adim2(w, "rbTablolar");
        // A failed check inside Adim2 returns only from Adim2, so the test stops here by hand.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Bul<QLabel>(&w, "lblAdimEtiket")->text(), QStringLiteral("Adım 2 / 3 — Veritabanı ve tablolar"));
        // The view v_urun is left out, and the names come in alphabetical order.
        QCOMPARE(ListeOgeleri(&w), QStringList({"adres", "musteri", "siparis", "urun"}));
        QCOMPARE(Bul<QLabel>(&w, "lblTabloSayac")->text(), QStringLiteral("0 / 4 seçili"));
        QVERIFY(Bul<QListWidget>(&w, "lstTablolar")->isVisible());
        QVERIFY(!Bul<QLabel>(&w, "lblYukleniyor")->isVisible());

        // Back and forward in full mode: the list is read again, the former choice is lost.
        TIKLA(&w, "btnGeri");
        TIKLA(&w, "rbTam");
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 1);
        QCOMPARE(Bul<QComboBox>(&w, "cbVeritabani")->currentIndex(), 0);
        for (const char* ad : {"lblTablolarBaslik", "edtAra", "lstTablolar", "btnTumu", "btnHicbiri", "lblTabloSayac"})
            QVERIFY2(!Bul<QWidget>(&w, ad)->isVisible(), ad);
        // No dialog was asked for along the way.
        QVERIFY(d.istekler.isEmpty());
    }

    // With or without the table list, step 2 keeps its heading and the database at the top.
    void stepTwoKeepsItsHeadingAtTheTop_data()
    {
        QTest::addColumn<QString>("mod");
        QTest::newRow("full") << "rbTam";
        QTest::newRow("tables") << "rbTablolar";
    }

    void stepTwoKeepsItsHeadingAtTheTop()
    {
        SUNUCU_GEREKLI();
        QFETCH(QString, mod);
        SahteDiyalog d;
        TfrmBackupWizard w;
        w.SetAyar(SunucuAyari(QStringLiteral("y")));
        w.show();
        Adim2(w, qPrintable(mod));
        if (QTest::currentTestFailed())
            return;
        // BaslikUstte gives an empty text when the heading sits at the top and the combo box right
        // under it, and otherwise the measures that are off.
        const QString yer = BaslikUstte(&w, "lblAdim2Baslik", "cbVeritabani");
        QVERIFY2(yer.isEmpty(), qPrintable(yer));
    }

    void searchAndAllWorkOnTheShownTablesOnly()
    {
        SUNUCU_GEREKLI();
        SahteDiyalog d;
        TfrmBackupWizard w;
        w.SetAyar(SunucuAyari(QStringLiteral("y")));
        w.show();
        Adim2(w, "rbTablolar");
        if (QTest::currentTestFailed())
            return;
        auto* ara = Bul<QLineEdit>(&w, "edtAra");
        auto* sayac = Bul<QLabel>(&w, "lblTabloSayac");

        // Checks are lost whenever the search text changes, even back to empty.
        QVERIFY(Isaretle(&w, QStringLiteral("adres")));
        QVERIFY(Isaretle(&w, QStringLiteral("urun")));
        QCOMPARE(sayac->text(), QStringLiteral("2 / 4 seçili"));
        QTest::keyClicks(ara, QStringLiteral("a"));
        // "a" matches only adres and siparis, and the list shows just those.
        QCOMPARE(ListeOgeleri(&w), QStringList({"adres", "siparis"}));
        QTest::keyClick(ara, Qt::Key_Backspace);
        // Clearing the search brings all four back, but the two checks are gone.
        QCOMPARE(ListeOgeleri(&w).size(), 4);
        QCOMPARE(sayac->text(), QStringLiteral("0 / 4 seçili"));

        // The filter is trimmed and blind to ASCII case; Tümü checks only what is shown.
        QTest::keyClicks(ara, QStringLiteral(" SIP "));
        // The spaces are dropped and SIP matches siparis.
        QCOMPARE(ListeOgeleri(&w), QStringList({"siparis"}));
        TIKLA(&w, "btnTumu");
        // The counter counts over all four tables, not only the shown one.
        QCOMPARE(sayac->text(), QStringLiteral("1 / 4 seçili"));
        TIKLA(&w, "btnHicbiri");
        QCOMPARE(sayac->text(), QStringLiteral("0 / 4 seçili"));
        TIKLA(&w, "btnTumu");
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 2);
        // The summary's second line names the mode with the number of checked tables.
        QCOMPARE(OzetSatirlari(&w).value(1), QStringLiteral("Mod: 1 tablo seçili"));
    }

    void stepChecksStopWithTheirMessage()
    {
        SUNUCU_GEREKLI();
        SahteDiyalog d;
        TfrmBackupWizard w;
        w.SetAyar(SunucuAyari(QStringLiteral("y")));
        w.show();
        Adim2(w, "rbTablolar");
        if (QTest::currentTestFailed())
            return;
        TIKLA(&w, "btnIleri");
        // Next with nothing checked stays on step 2 and shows one message.
        QCOMPARE(Sayfa(&w), 1);
        QCOMPARE(d.Mesajlar(), QStringList{QStringLiteral("En az bir tablo işaretleyin.")});

        QVERIFY(Isaretle(&w, QStringLiteral("musteri")));
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 2);
        QCOMPARE(Bul<QPushButton>(&w, "btnIleri")->text(), QStringLiteral("✓ YEDEK AL"));
        Bul<QLineEdit>(&w, "edtKlasor")->setText(QStringLiteral(" \t "));
        TIKLA(&w, "btnIleri");
        // A folder of only blanks counts as empty and keeps the wizard on the last step, with an
        // information icon.
        QCOMPARE(Sayfa(&w), 2);
        QCOMPARE(d.Mesajlar().last(), QStringLiteral("Yedek klasoru belirtin."));
        QCOMPARE(d.istekler.last().Ikon, Diyaloglar::Tur::Bilgi);

        // The folder browser starts at the typed folder; its choice replaces it, a cancel keeps it.
        Bul<QLineEdit>(&w, "edtKlasor")->setText(QStringLiteral("/bir/yer"));
        // The fake answers only the folder request, with a chosen path.
        d.cevap = [](const Diyaloglar::Istek& i) {
            return i.Cesit == Diyaloglar::Istek::Ne::Klasor ? Diyaloglar::Cevap{true, QStringLiteral("/baska/yer")}
                                                            : Diyaloglar::Cevap{};
        };
        TIKLA(&w, "btnKlasorSec");
        // The request carries the title and the typed folder as its start.
        QCOMPARE(d.istekler.last().Baslik, QStringLiteral("Yedek klasörü"));
        QCOMPARE(d.istekler.last().Metin, QStringLiteral("/bir/yer"));
        QCOMPARE(Bul<QLineEdit>(&w, "edtKlasor")->text(), QStringLiteral("/baska/yer"));
        d.cevap = [](const Diyaloglar::Istek&) { return Diyaloglar::Cevap{false, {}}; };
        TIKLA(&w, "btnKlasorSec");
        QCOMPARE(Bul<QLineEdit>(&w, "edtKlasor")->text(), QStringLiteral("/baska/yer"));
    }

    void failedDatabaseListGoesBackToStepOne()
    {
        SahteDiyalog d;
        TfrmBackupWizard w;
        TKelmorAyar a;
        VarsayilanAyar(a);
        a.Host = QStringLiteral("127.0.0.1");
        a.Port = 1; // nothing listens there
        w.SetAyar(a);
        w.show();
        TIKLA(&w, "btnIleri");
        // The wizard stays on step 1 with an empty database list and one error dialog.
        QCOMPARE(Sayfa(&w), 0);
        QCOMPARE(Bul<QComboBox>(&w, "cbVeritabani")->count(), 0);
        QCOMPARE(d.istekler.size(), 1);
        QCOMPARE(d.istekler[0].Ikon, Diyaloglar::Tur::Hata);
        // The header "Veritabanları alinamadı:" plus CRLF is 26 characters, so a longer text
        // carries the reason after it.
        QVERIFY2(d.istekler[0].Metin.startsWith(QStringLiteral("Veritabanları alinamadı:\r\n")) &&
                     d.istekler[0].Metin.size() > 26,
                 qPrintable(d.istekler[0].Metin));
        // The text ends with the host and port that were tried.
        QVERIFY2(d.istekler[0].Metin.endsWith(QStringLiteral("\r\n\r\nDenenen sunucu: 127.0.0.1, port 1")),
                 qPrintable(d.istekler[0].Metin));
        QCOMPARE(Bul<QLabel>(&w, "lblAdimEtiket")->text(), QStringLiteral("Adım 1 / 3 — Yedek modu"));
    }

    void fullBackupSavesTheSettingsWithTheTrimmedFolder()
    {
        ARACLAR_GEREKLI();
        SahteDiyalog d;
        TfrmBackupWizard w;
        const TKelmorAyar once = SunucuAyari(QStringLiteral("eski"));
        w.SetAyar(once);
        w.show();
        // The folder field starts with the saved backup folder.
        QCOMPARE(Bul<QLineEdit>(&w, "edtKlasor")->text(), once.YedekKlasoru);
        Adim2(w, "rbTam");
        if (QTest::currentTestFailed())
            return;
        TIKLA(&w, "btnIleri");
        // The summary shows the folder as typed; the run and the settings get it trimmed.
        const QString klasor = Klasor(QStringLiteral("tam yedek"));
        Bul<QLineEdit>(&w, "edtKlasor")->setText(QStringLiteral("  ") + klasor + QStringLiteral(" "));
        // The settings ask for the archive check; the box adds the test restore.
        auto* dogrula = Bul<QCheckBox>(&w, "chkDogrula");
        QCOMPARE(dogrula->text(), QStringLiteral("Yedeği deneme geri yüklemesiyle doğrula"));
        QVERIFY(!dogrula->isChecked());
        dogrula->setChecked(true);
        // Back and forward again before the summary is read, so it shows the checked box and the
        // padded folder.
        TIKLA(&w, "btnGeri");
        TIKLA(&w, "btnIleri");
        QCOMPARE(OzetSatirlari(&w),
                 QStringList({QStringLiteral("Veritabanı: ") + m_db, QStringLiteral("Mod: Tam yedek (her şey dahil)"),
                              QStringLiteral("Hedef klasör:   ") + klasor + QStringLiteral(" "),
                              QStringLiteral("ZIP olarak sıkıştırılacak"),
                              QStringLiteral("Doğrulama: arşiv denetimi ve deneme geri yüklemesi")}));
        TIKLA(&w, "btnIleri");
        QCOMPARE(Sayfa(&w), 3);
        QCOMPARE(Bul<QLabel>(&w, "lblAdimEtiket")->text(), QStringLiteral("Tamamlandı"));
        // On the result page Cancel, Back and Next are hidden.
        for (const char* ad : {"btnIptal", "btnGeri", "btnIleri"})
            QVERIFY2(!Bul<QWidget>(&w, ad)->isVisible(), ad);
        QTRY_VERIFY_WITH_TIMEOUT(Bul<QPushButton>(&w, "btnKapat")->isVisible(), kCalismaSuresi);

        QCOMPARE(Bul<QLabel>(&w, "lblSonucBaslik")->text(), QStringLiteral("✓  Yedekleme başarılı"));
        // Success shows the heading in this green; the failures below use pure red.
        QCOMPARE(BaslikRengi(&w), QColor(34, 122, 0));
        QVERIFY(Bul<QPushButton>(&w, "btnKlasorAc")->isVisible());
        QVERIFY(!Bul<QWidget>(&w, "pnlCalisiyor")->isVisible());
        const QString log = LogMetni(&w);
        // The log names the database when the backup starts, before YEDEK TAMAM.
        QVERIFY2(log.indexOf(QStringLiteral("Yedekleme basliyor: ") + m_db) >= 0 &&
                     log.indexOf(QStringLiteral("Yedekleme basliyor")) < log.indexOf(QStringLiteral("YEDEK TAMAM")),
                 qPrintable(log));
        // The proof's lines follow on the result page.
        QVERIFY2(log.indexOf(QStringLiteral("YEDEK TAMAM")) <
                     log.indexOf(QStringLiteral("DOGRULAMA TAMAM (deneme geri yuklemesiyle)")),
                 qPrintable(log));

        TKelmorAyar kayitli;
        AyarlariYukle(kayitli);
        QCOMPARE(kayitli.YedekKlasoru, klasor);
        QVERIFY(kayitli.ZipYap);
        // SonYedek is saved with two digits each for day, month, hour and minute and four for the
        // year, joined by dots, a space and a colon.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"))
                     .match(kayitli.SonYedek)
                     .hasMatch(),
                 qPrintable(kayitli.SonYedek));
        // The last backup file lies in the chosen folder, is a non-empty zip, and is marked as
        // proved by the test restore.
        QCOMPARE(QFileInfo(kayitli.SonYedekDosya).absolutePath(), klasor);
        QVERIFY(kayitli.SonYedekDogrulandi);
        QVERIFY(kayitli.SonYedekDosya.endsWith(QStringLiteral(".zip")));
        QVERIFY(QFileInfo(kayitli.SonYedekDosya).size() > 0);
        QCOMPARE(kayitli.Host, once.Host); // the whole record, connection included
        // w.Ayar() hands back exactly the saved record.
        QCOMPARE(w.Ayar(), kayitli);

        TIKLA(&w, "btnKlasorAc");
        // Opening the folder asks the dialog layer to show the backup file itself.
        QCOMPARE(d.istekler.last().Cesit, Diyaloglar::Istek::Ne::Goster);
        QCOMPARE(d.istekler.last().Metin, kayitli.SonYedekDosya);

        // "Kapat" ends the modal loop with OK.
        QTimer::singleShot(0, &w, [&w] { Bul<QPushButton>(&w, "btnKapat")->click(); });
        QCOMPARE(w.exec(), int(QDialog::Accepted));
    }

    void tableBackupHoldsOnlyTheCheckedTable()
    {
        ARACLAR_GEREKLI();
        SahteDiyalog d;
        TfrmBackupWizard w;
        TKelmorAyar a = SunucuAyari(QStringLiteral("y"));
        // ZIP is off, so the box starts unchecked and the run must leave a plain .sql.
        a.ZipYap = false;
        w.SetAyar(a);
        w.show();
        QVERIFY(!Bul<QCheckBox>(&w, "chkZip")->isChecked());
        Adim2(w, "rbTablolar");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(Isaretle(&w, QStringLiteral("musteri")));
        Calistir(w, Klasor(QStringLiteral("tablo")));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(BaslikRengi(&w), QColor(34, 122, 0));
        TKelmorAyar kayitli;
        AyarlariYukle(kayitli);
        QVERIFY(!kayitli.ZipYap);
        QVERIFY(kayitli.SonYedekDosya.endsWith(QStringLiteral(".sql")));
        const QByteArray dump = DosyaOku(kayitli.SonYedekDosya);
        // The dump holds the checked table with its rows and non-ASCII names intact, and no other
        // table.
        QVERIFY(dump.contains("CREATE TABLE `musteri`"));
        QVERIFY(dump.contains("Çağla"));
        QVERIFY(!dump.contains("`urun`") && !dump.contains("`siparis`"));
    }

    void failedRunShowsTheReasonsAndStillClosesWithOk()
    {
        SUNUCU_GEREKLI();
        SahteDiyalog d;
        TfrmBackupWizard w;
        TKelmorAyar a = SunucuAyari(QStringLiteral("y"));
        // The scripted tools stand in for the real ones, with KELMOR_FAKE_HATA set for them below.
        a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/ui");
        w.SetAyar(a);
        w.show();
        GeciciOrtam hata("KELMOR_FAKE_HATA",
                         "mariadb-dump: Got error: 1044: Access denied for user when selecting the database\n");
        Adim2(w, "rbTam");
        if (QTest::currentTestFailed())
            return;
        Calistir(w, Klasor(QStringLiteral("hata")));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Bul<QLabel>(&w, "lblSonucBaslik")->text(), QStringLiteral("✗  Yedekleme başarısız"));
        // On failure the heading turns red and the tool's reason reaches the log.
        QCOMPARE(BaslikRengi(&w), QColor(255, 0, 0));
        QVERIFY2(LogMetni(&w).contains(QStringLiteral("Access denied for user")), qPrintable(LogMetni(&w)));
        QVERIFY(!Bul<QPushButton>(&w, "btnKlasorAc")->isVisible());
        // A failed run saves no settings and asks for no dialog; the failure is shown on the page
        // only.
        QVERIFY(!QFile::exists(AyarDosyasi()));
        QVERIFY(d.istekler.isEmpty());
        QTimer::singleShot(0, &w, [&w] { Bul<QPushButton>(&w, "btnKapat")->click(); });
        QCOMPARE(w.exec(), int(QDialog::Accepted));
    }

    void errorEscapingTheRunEndsInTheLogWithKapat()
    {
        SUNUCU_GEREKLI();
        SahteDiyalog d;
        TfrmBackupWizard w;
        TKelmorAyar a = SunucuAyari(QStringLiteral("y"));
        a.BinYolu = Klasor(QStringLiteral("a|b")); // a character no path may hold
        w.SetAyar(a);
        w.show();
        Adim2(w, "rbTam");
        if (QTest::currentTestFailed())
            return;
        Calistir(w, Klasor(QStringLiteral("kacan")));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(BaslikRengi(&w), QColor(255, 0, 0));
        const QStringList satirlar = LogMetni(&w).split(QLatin1Char('\n'));
        // The error raised for the '|' in the tool folder escapes the run and ends as the last log
        // line, with its HATA: prefix.
        QVERIFY2(satirlar.last().startsWith(QStringLiteral("HATA: ")) &&
                     satirlar.last().contains(QStringLiteral("a|b")),
                 qPrintable(satirlar.last()));
        QVERIFY(!QFile::exists(AyarDosyasi()));
    }

    void closeBoxDuringARunWaitsForItsEnd()
    {
        SUNUCU_GEREKLI();
        SahteDiyalog d;
        TfrmBackupWizard w;
        TKelmorAyar a = SunucuAyari(QStringLiteral("y"));
        a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/ui");
        a.ZipYap = false;
        w.SetAyar(a);
        w.show();
        Adim2(w, "rbTam");
        if (QTest::currentTestFailed())
            return;
        TIKLA(&w, "btnIleri");
        Bul<QLineEdit>(&w, "edtKlasor")->setText(Klasor(QStringLiteral("yavas")));
        // With both variables set, the scripted dump stays busy for the checks below and then
        // fails with this message, as the log check at the end expects.
        GeciciOrtam uyku("KELMOR_FAKE_UYKU", "3");
        GeciciOrtam hata("KELMOR_FAKE_HATA", "mariadb-dump: Lost connection to server during query\n");
        TIKLA(&w, "btnIleri");

        // The window keeps working while the tool runs: the busy bar with the time and the file's size.
        auto* durum = Bul<QLabel>(&w, "lblCalismaDurumu");
        QVERIFY(Bul<QWidget>(&w, "pnlCalisiyor")->isVisible());
        QVERIFY(!Bul<QPushButton>(&w, "btnKapat")->isVisible());
        const QRegularExpression boyut(QStringLiteral("Yedek dosyası: [1-9][0-9.,]* [kKM]B$"));
        // Within 2.5 seconds the status line must show a non-zero size in kB or MB.
        QTRY_VERIFY2_WITH_TIMEOUT(boyut.match(durum->text()).hasMatch(), qPrintable(durum->text()), 2500);
        // The prefix "00:0" means the time shown is still under ten seconds.
        QVERIFY2(durum->text().startsWith(QStringLiteral("Geçen süre: 00:0")), qPrintable(durum->text()));
        QVERIFY2(LogMetni(&w).contains(QStringLiteral("Yedekleme basliyor")), qPrintable(LogMetni(&w)));

        // A press on Enter starts nothing, and the close box waits for the run.
        QTest::keyClick(&w, Qt::Key_Return);
        // Enter does nothing, and the close request is refused while the run goes: the window
        // stays and Kapat stays hidden.
        w.close();
        QVERIFY(w.isVisible());
        QVERIFY(!Bul<QPushButton>(&w, "btnKapat")->isVisible());
        // After the run the window closes by itself, as rejected, with the failure still shown.
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), kCalismaSuresi);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(LogMetni(&w).contains(QStringLiteral("Lost connection")));
        QCOMPARE(BaslikRengi(&w), QColor(255, 0, 0));
        // The failed run leaves no file in the backup folder.
        QCOMPARE(QDir(Klasor(QStringLiteral("yavas"))).entryList(QDir::Files), QStringList());
    }

    // With ZIP on, the archive grows with the dump and the page says how much is packed;
    // the dump then fails and leaves nothing in the folder, not even an unfinished
    // archive.
    void packingShowsWhileTheDumpRunsAndAFailedDumpLeavesNoArchive()
    {
        SUNUCU_GEREKLI();
        SahteDiyalog d;
        TfrmBackupWizard w;
        TKelmorAyar a = SunucuAyari(QStringLiteral("p"));
        a.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/ui");
        w.SetAyar(a);
        w.show();
        Adim2(w, "rbTam");
        if (QTest::currentTestFailed())
            return;
        TIKLA(&w, "btnIleri");
        // ZIP is on from the settings built by SunucuAyari.
        QVERIFY(Bul<QCheckBox>(&w, "chkZip")->isChecked());
        const QString klasor = Klasor(QStringLiteral("paket"));
        Bul<QLineEdit>(&w, "edtKlasor")->setText(klasor);
        GeciciOrtam uyku("KELMOR_FAKE_UYKU", "3");
        TIKLA(&w, "btnIleri");
        auto* durum = Bul<QLabel>(&w, "lblCalismaDurumu");
        // Both the dump's size and the packed size must be non-zero while the run goes.
        const QRegularExpression paket(QStringLiteral("Yedek dosyası: [1-9][0-9.,]* [kKM]B  —  ZIP'e paketlenen: "
                                                      "[1-9][0-9.,]* [kKM]B$"));
        QTRY_VERIFY2_WITH_TIMEOUT(paket.match(durum->text()).hasMatch(), qPrintable(durum->text()), 2500);
        // Meanwhile the unfinished archive is kept under a .zip.tmp name.
        QVERIFY(!QDir(klasor).entryList({QStringLiteral("*.zip.tmp")}, QDir::Files).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(Bul<QPushButton>(&w, "btnKapat")->isVisible(), kCalismaSuresi);
        QCOMPARE(BaslikRengi(&w), QColor(255, 0, 0));
        // Hidden files are listed too, so not even the temporary archive may remain.
        QCOMPARE(QDir(klasor).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Cancel on the first page ends the modal loop with Rejected.
    void cancelReturnsCancel()
    {
        SahteDiyalog d;
        TfrmBackupWizard w;
        QTimer::singleShot(0, &w, [&w] { Bul<QPushButton>(&w, "btnIptal")->click(); });
        QCOMPARE(w.exec(), int(QDialog::Rejected));
    }
};

// Unlike the tool tests, QTEST_MAIN sets up a widget application, which the wizard needs.
QTEST_MAIN(TestBackupWizard)
#include "TestBackupWizard.moc"

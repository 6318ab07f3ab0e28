/*
 * Drives the main window through its user-facing paths under Qt Test: first and later starts, the
 * password gate before the settings dialog, saving and cancelling settings, a deleted or
 * unwritable settings file, the log link, the link hover colours, and the wizards with the
 * last-backup line. Each test sets up the settings file first, then builds a TfrmMain, because
 * construction already reads the file and may raise boxes. Box requests go through a SahteDiyalog,
 * whose recorded istekler and cevap answer hook the tests inspect. Modal dialogs are handled by
 * ModaldaYap callbacks, which the tests check through Yapildi().
 */
#include "core/uLog.h"
#include "platform/Yollar.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tests/ui/UiYardimci.h"
#include "ui/uBackupWizard.h"
#include "ui/uMain.h"
#include "ui/uRestoreWizard.h"
#include "ui/uSettings.h"

#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Diyaloglar::Cevap;
using Diyaloglar::Istek;
using Diyaloglar::Tur;

namespace {
// Expected welcome text, compared exactly, including its \r\n line breaks, so any change to the
// window's wording must be made here too.
const QString kHosGeldin = QStringLiteral("Kelmor ilk defa çalıştırılıyor.\r\n"
                                          "Varsayılan ayarlar oluşturuldu (ayarlar.ini).\r\n"
                                          "Şimdi Ayarlar penceresinden bağlantı bilgilerini ve yolları kontrol et.");

// Reads a label's current text; the child is looked up by object name through Bul.
QString Yazi(QWidget* w, const char* ad) { return Bul<QLabel>(w, ad)->text(); }
// Left-clicks the named widget; QTest::mouseClick aims at the widget's centre when no position is
// given.
void Tikla(QWidget* w, const char* ad) { QTest::mouseClick(Bul<QWidget>(w, ad), Qt::LeftButton); }
// Sets the text directly; QLineEdit::setText emits textChanged but not textEdited, so only
// handlers on the former see it.
void Yaz(QWidget* w, const char* ad, const QString& metin) { Bul<QLineEdit>(w, ad)->setText(metin); }

// Expected record for a fresh install, filled only by VarsayilanAyar.
TKelmorAyar Varsayilan()
{
    TKelmorAyar a;
    VarsayilanAyar(a);
    return a;
}
// Reloads the settings file on every call, so a comparison sees what is on disk at that moment
// rather than the window's in-memory copy.
TKelmorAyar Dosyadaki()
{
    TKelmorAyar a;
    AyarlariYukle(a);
    return a;
}
} // namespace

// The main window as a person meets it, with the settings file and the debug log
// in a folder of the test's own.
class TestMain : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    // Runs before each test function and each data row.
    void init()
    {
        // Reassigning destroys the previous QTemporaryDir, which removes its folder, so no
        // settings or log file carries over between tests.
        m_dir = std::make_unique<QTemporaryDir>();
        // Points the program's folder at the fresh temporary folder; the settings and log paths
        // used below resolve inside it.
        ExeKlasoruAyarla(m_dir->path());
    }
    // A modal dialog still open after a test means a callback failed to close it, and later tests
    // would block behind it.
    void cleanup() { QVERIFY(!QApplication::activeModalWidget()); }

    // The welcome box comes before the window, the settings dialog after it; the
    // defaults are on disk even when that dialog is cancelled.
    void firstStart()
    {
        // The answer hook runs while the welcome box is requested and records whether any TfrmMain
        // is visible at that moment.
        SahteDiyalog s;
        // Starts true, so if the hook never runs, the check that no window was visible fails too.
        bool pencereGorunurdu = true;
        s.cevap = [&](const Istek&) {
            pencereGorunurdu = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                pencereGorunurdu |= qobject_cast<TfrmMain*>(w) && w->isVisible();
            return Cevap{};
        };
        // Construction alone shows the welcome box and writes the defaults; nothing has been shown
        // yet.
        TfrmMain w;
        QCOMPARE(s.istekler.size(), 1);
        QCOMPARE(s.istekler[0].Ikon, Tur::Bilgi);
        QCOMPARE(s.istekler[0].Baslik, QStringLiteral("Hoş Geldin"));
        QCOMPARE(s.istekler[0].Metin, kHosGeldin);
        QVERIFY(!pencereGorunurdu);
        QVERIFY(AyarDosyasiVarMi());
        // Byte snapshot of the defaults file, used later to prove that cancelling does not rewrite
        // it.
        const QByteArray dosya = DosyaOku(AyarDosyasi());
        QCOMPARE(Dosyadaki(), Varsayilan());
        // The status shows user@host from the defaults.
        QCOMPARE(Yazi(&w, "lblDurum"), QStringLiteral("Hazır - root@localhost"));
        QCOMPARE(Yazi(&w, "lblSonYedek"), QStringLiteral("Henüz yedek alınmadı"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelmor Yedekleme"));
        QCOMPARE(w.size(), QSize(420, 343));

        // Nothing opens before the window is shown.
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());

        bool anaGorunur = false;
        // Records whether the main window was already visible when the dialog opened, and checks
        // that the dialog got the defaults.
        ModaldaYap<TfrmSettings> iptal([&](TfrmSettings* d) {
            anaGorunur = w.isVisible();
            QCOMPARE(d->Ayar(), Varsayilan());
            Tikla(d, "btnIptal");
        });
        w.show();
        // The dialog opens only after show(), so the check polls the event loop until the callback
        // has run.
        QTRY_VERIFY(iptal.Yapildi());
        QVERIFY(anaGorunur);
        QCOMPARE(s.istekler.size(), 1); // no password asked
        // Cancel must leave the file byte-for-byte the same as the first start wrote it.
        QCOMPARE(DosyaOku(AyarDosyasi()), dosya);
        QCOMPARE(w.Ayar(), Varsayilan());
    }

    void secondStartOpensNothing()
    {
        // A settings file already on disk marks this as a later start, so no welcome box and no
        // settings dialog should appear.
        TKelmorAyar a = Varsayilan();
        a.Host = QStringLiteral("db.example");
        a.Kullanici = QStringLiteral("yedekci");
        a.SonYedek = QStringLiteral("01.02.2024 10:20");
        AyarlariKaydet(a);
        SahteDiyalog s;
        TfrmMain w;
        // Catches any dialog at all and rejects it, so a stray one cannot block the test; the wait
        // gives a deferred dialog time to appear.
        ModaldaYap<QDialog> acilan([](QDialog* d) { d->reject(); });
        w.show();
        QTest::qWait(200);
        QVERIFY(s.istekler.isEmpty());
        QVERIFY(!acilan.Yapildi());
        QCOMPARE(Yazi(&w, "lblDurum"), QStringLiteral("Hazır - yedekci@db.example"));
        // The stored text is shown unchanged after the prefix.
        QCOMPARE(Yazi(&w, "lblSonYedek"), QStringLiteral("Son yedek: 01.02.2024 10:20"));
    }

    // Each row gives whether the password box is accepted, the text typed, the expected error text
    // (empty for none), and whether the settings dialog should open; comparison is exact, so
    // letter case and a leading blank both fail.
    void passwordGate_data()
    {
        QTest::addColumn<bool>("kabul");
        QTest::addColumn<QString>("yazilan");
        QTest::addColumn<QString>("mesaj");
        QTest::addColumn<bool>("acilir");
        QTest::newRow("cancelled") << false << "Gizli Kod"
                                   << "" << false;
        QTest::newRow("other letter case") << true << "gizli kod"
                                           << "Hatalı şifre." << false;
        QTest::newRow("blanks count") << true << " Gizli Kod"
                                      << "Hatalı şifre." << false;
        QTest::newRow("empty") << true << ""
                               << "Hatalı şifre." << false;
        QTest::newRow("exact text") << true << "Gizli Kod"
                                    << "" << true;
    }
    void passwordGate()
    {
        QFETCH(bool, kabul);
        QFETCH(QString, yazilan);
        QFETCH(QString, mesaj);
        QFETCH(bool, acilir);
        TKelmorAyar a = Varsayilan();
        a.AyarSifresi = QStringLiteral("Gizli Kod");
        AyarlariKaydet(a);
        TfrmMain w;
        w.show();
        SahteDiyalog s;
        // Only input requests get the row's answer; message boxes get a default Cevap.
        s.cevap = [&](const Istek& i) { return i.Cesit == Istek::Ne::Girdi ? Cevap{kabul, yazilan} : Cevap{}; };
        // Registered once for the whole loop; the loop stops as soon as the dialog has opened, so
        // it opens at most once.
        ModaldaYap<TfrmSettings> dlg([](TfrmSettings* d) { Tikla(d, "btnIptal"); });
        // For rows that stay shut, a second click must prompt again, so a wrong or cancelled entry
        // is not remembered.
        for (int kez = 0; kez < 2; ++kez) { // asked anew each time
            s.istekler.clear();
            Tikla(&w, "lblAyarlar");
            QCOMPARE(dlg.Yapildi(), acilir);
            QVERIFY(!s.istekler.isEmpty());
            QCOMPARE(s.istekler[0].Cesit, Istek::Ne::Girdi);
            QCOMPARE(s.istekler[0].Baslik, QStringLiteral("Ayarlar"));
            QCOMPARE(s.istekler[0].Metin, QStringLiteral("Yönetici şifresi:"));
            QVERIFY(s.istekler[0].Maskeli);
            // A cancelled prompt produces no error box; each wrong entry produces exactly one.
            QCOMPARE(s.Mesajlar(), mesaj.isEmpty() ? QStringList() : QStringList{mesaj});
            // The error box is the request right after the password prompt.
            if (!mesaj.isEmpty())
                QCOMPARE(s.istekler[1].Ikon, Tur::Hata);
            if (acilir)
                break;
        }
    }

    // A password set in the dialog guards the next use of the link; clearing it opens the gate.
    void settingsSavedAndPasswordTurnedOnAndOff()
    {
        // The defaults hold no settings password, so the first click opens the dialog without a
        // prompt.
        AyarlariKaydet(Varsayilan());
        TfrmMain w;
        w.show();
        SahteDiyalog s;
        s.cevap = [](const Istek& i) {
            return i.Cesit == Istek::Ne::Girdi ? Cevap{true, QStringLiteral("Yeni")} : Cevap{};
        };
        {
            ModaldaYap<TfrmSettings> kaydet([](TfrmSettings* d) {
                // Typed with blanks around it; the stored host is expected to be trimmed.
                Yaz(d, "edtHost", QStringLiteral(" db.example "));
                Yaz(d, "edtKullanici", QStringLiteral("yedekci"));
                Yaz(d, "edtAyarSifre", QStringLiteral("Yeni"));
                Tikla(d, "btnKaydet");
            });
            Tikla(&w, "lblAyarlar");
            QVERIFY(kaydet.Yapildi());
        }
        // No prompt was needed to open the dialog, and setting a new password asks nothing either.
        QVERIFY(s.istekler.isEmpty());
        // Saving refreshes the status line from the new record at once.
        QCOMPARE(Yazi(&w, "lblDurum"), QStringLiteral("Hazır - yedekci@db.example"));
        QCOMPARE(Dosyadaki().Host, QStringLiteral("db.example"));
        QCOMPARE(Dosyadaki().AyarSifresi, QStringLiteral("Yeni"));
        QCOMPARE(w.Ayar(), Dosyadaki());

        // Cancelling changes neither the copy nor the file.
        const QByteArray dosya = DosyaOku(AyarDosyasi());
        {
            ModaldaYap<TfrmSettings> iptal([](TfrmSettings* d) {
                Yaz(d, "edtHost", QStringLiteral("baska"));
                Tikla(d, "btnIptal");
            });
            Tikla(&w, "lblAyarlar");
            QVERIFY(iptal.Yapildi());
        }
        // The single request is the prompt for the password saved just before, answered "Yeni" by
        // the hook.
        QCOMPARE(s.istekler.size(), 1);
        QCOMPARE(s.istekler[0].Cesit, Istek::Ne::Girdi);
        QCOMPARE(DosyaOku(AyarDosyasi()), dosya);
        // The cancelled edit must not reach the window's copy.
        QCOMPARE(w.Ayar().Host, QStringLiteral("db.example"));

        {
            // Opening this dialog still prompts, because the password is set until the save inside
            // it.
            ModaldaYap<TfrmSettings> temizle([](TfrmSettings* d) {
                Yaz(d, "edtAyarSifre", QString());
                Tikla(d, "btnKaydet");
            });
            Tikla(&w, "lblAyarlar");
            QVERIFY(temizle.Yapildi());
        }
        // Cleared so that only the next click's requests are counted.
        s.istekler.clear();
        ModaldaYap<TfrmSettings> acik([](TfrmSettings* d) { Tikla(d, "btnIptal"); });
        Tikla(&w, "lblAyarlar");
        QVERIFY(acik.Yapildi());
        // With the password cleared, the dialog opens with no prompt.
        QVERIFY(s.istekler.isEmpty());
    }

    // The settings file deleted while the window is open: no wizard, but the
    // "Ayar gerekli" box and the settings gate; saving brings the file back.
    void settingsFileDeletedWhileOpen_data()
    {
        // Each row names the button clicked and the exact text its "Ayar gerekli" box must show.
        QTest::addColumn<QString>("dugme");
        QTest::addColumn<QString>("metin");
        QTest::newRow("backup") << "btnYedekAl"
                                << "Once Ayarlar menüsunden bağlantı bilgilerini girip kaydet.";
        QTest::newRow("restore") << "btnGeriYukle"
                                 << "Önce Ayarlar menüsünden bağlantı bilgilerini girip kaydet.";
    }
    void settingsFileDeletedWhileOpen()
    {
        QFETCH(QString, dugme);
        QFETCH(QString, metin);
        TKelmorAyar a = Varsayilan();
        a.AyarSifresi = QStringLiteral("x");
        AyarlariKaydet(a);
        TfrmMain w;
        w.show();
        // The file is removed after the window has loaded its copy, which still holds the password
        // "x".
        QVERIFY(QFile::remove(AyarDosyasi()));
        SahteDiyalog s;
        // Answers the settings prompt with the password the window's copy still holds.
        s.cevap = [](const Istek& i) {
            return i.Cesit == Istek::Ne::Girdi ? Cevap{true, QStringLiteral("x")} : Cevap{};
        };
        // Both wizards are only watched so the test can assert that neither opened; they are
        // rejected if they do.
        ModaldaYap<TfrmBackupWizard> yedek([](TfrmBackupWizard* d) { d->reject(); });
        ModaldaYap<TfrmRestoreWizard> geri([](TfrmRestoreWizard* d) { d->reject(); });
        ModaldaYap<TfrmSettings> kaydet([](TfrmSettings* d) { Tikla(d, "btnKaydet"); });
        // The button name comes from the data row, converted for Tikla's const char* parameter.
        Tikla(&w, qPrintable(dugme));
        QVERIFY(kaydet.Yapildi());
        QVERIFY(!yedek.Yapildi() && !geri.Yapildi());
        // First the information box, then the password prompt guarding the settings dialog it
        // leads to.
        QCOMPARE(s.istekler.size(), 2);
        QCOMPARE(s.istekler[0].Cesit, Istek::Ne::Mesaj);
        QCOMPARE(s.istekler[0].Ikon, Tur::Bilgi);
        QCOMPARE(s.istekler[0].Baslik, QStringLiteral("Ayar gerekli"));
        QCOMPARE(s.istekler[0].Metin, metin);
        QCOMPARE(s.istekler[1].Cesit, Istek::Ne::Girdi);
        QVERIFY(AyarDosyasiVarMi());
        // Saving writes the window's copy, which recreates the file equal to the record saved
        // before.
        QCOMPARE(Dosyadaki(), a);
        // The record is the defaults apart from the password, hence root@localhost.
        QCOMPARE(Yazi(&w, "lblDurum"), QStringLiteral("Hazır - root@localhost"));
    }

    // Saving that fails shows the error's text; at creation it also ends the first-start steps.
    void settingsFileNotWritable()
    {
        // The setup below relies on /proc and on the XDG settings path that a program under
        // /usr/bin uses.
        YALNIZ_POSIX("a settings folder that cannot be made is an XDG one under a package's /usr/bin");
        SahteDiyalog s;
        // Installed among the system's programs, with a settings folder that cannot be made.
        const QByteArray eski = qgetenv("XDG_CONFIG_HOME");
        // A directory cannot be created under /proc, so the settings folder can never be made.
        qputenv("XDG_CONFIG_HOME", "/proc/kelmor-yok");
        ExeKlasoruAyarla(QStringLiteral("/usr/bin"));
        {
            TfrmMain w;
            // The only request at construction is the error box; there is no welcome box, and the
            // first-start steps end here.
            QCOMPARE(s.istekler.size(), 1);
            QCOMPARE(s.istekler[0].Ikon, Tur::Hata);
            QCOMPARE(s.istekler[0].Baslik, QStringLiteral("Kelmor Yedekleme"));
            QVERIFY2(s.istekler[0].Metin.startsWith(QStringLiteral("Ayar dosyası yazılamadı: ")),
                     qPrintable(s.istekler[0].Metin));
            // Both labels keep their initial texts because the failed start never filled them.
            QCOMPARE(Yazi(&w, "lblDurum"), QStringLiteral("Bağlantı Durumu"));
            QCOMPARE(Yazi(&w, "lblSonYedek"), QStringLiteral("Son yedek: -"));
            ModaldaYap<TfrmSettings> acilan([](TfrmSettings* d) { d->reject(); });
            // No settings dialog follows show() after the failed first start.
            w.show();
            QTest::qWait(100);
            QVERIFY(!acilan.Yapildi());
        }

        // A variable that was unset must be unset again rather than set empty, so that later code
        // resolves the same path as before.
        if (eski.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", eski);

        // A folder in the file's place: it "exists", reads as the defaults, and cannot be written.
        ExeKlasoruAyarla(m_dir->path());
        // A directory named like the settings file makes the file look present, while writing to
        // it must fail.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ayarlar.ini")));
        s.istekler.clear();
        TfrmMain w;
        w.show();
        // No welcome box, since the file counts as existing.
        QVERIFY(s.istekler.isEmpty());
        ModaldaYap<TfrmSettings> kaydet([](TfrmSettings* d) {
            Yaz(d, "edtKullanici", QStringLiteral("yedekci"));
            Tikla(d, "btnKaydet");
        });
        Tikla(&w, "lblAyarlar");
        QVERIFY(kaydet.Yapildi());
        QCOMPARE(s.istekler.size(), 1);
        QCOMPARE(s.istekler[0].Ikon, Tur::Hata);
        QCOMPARE(s.istekler[0].Baslik, QStringLiteral("Kelmor Yedekleme"));
        // The error text names the settings file with native separators.
        QVERIFY(s.istekler[0].Metin.contains(QDir::toNativeSeparators(AyarDosyasi())));
        // The copy holds the new record; the status was not refreshed.
        QCOMPARE(w.Ayar().Kullanici, QStringLiteral("yedekci"));
        // The failed save still stored the new record in the window's copy, but the status line
        // was not redrawn.
        QCOMPARE(Yazi(&w, "lblDurum"), QStringLiteral("Hazır - root@localhost"));
    }

    void logLink()
    {
        AyarlariKaydet(Varsayilan());
        TfrmMain w;
        w.show();
        SahteDiyalog s;
        // The return value is ignored because the log may not exist yet; either way the first
        // click must find no log.
        QFile::remove(LogDosyasi());
        Tikla(&w, "lblLogAc");
        QCOMPARE(s.istekler.size(), 1);
        QCOMPARE(s.istekler[0].Ikon, Tur::Bilgi);
        QCOMPARE(s.istekler[0].Metin, QStringLiteral("Log dosyası henüz oluşturulmamış."));

        // Creates the log file, so the next click asks to open it instead of reporting it missing.
        QVERIFY(LogBaslat());
        Tikla(&w, "lblLogAc");
        QCOMPARE(s.istekler.size(), 2);
        // An open request carries the file path in Metin.
        QCOMPARE(s.istekler[1].Cesit, Istek::Ne::Ac);
        QCOMPARE(s.istekler[1].Metin, LogDosyasi());
    }

    // Maroon until the mouse passes; blue and underlined over it; grey and plain after.
    void linkLook()
    {
        AyarlariKaydet(Varsayilan());
        TfrmMain w;
        w.show();
        for (const char* ad : {"lblLogAc", "lblAyarlar"}) {
            QLabel* l = Bul<QLabel>(&w, ad);
            QCOMPARE(l->palette().color(QPalette::WindowText), QColor(128, 0, 0));
            // Sending enter and leave events directly changes the look without a real mouse
            // pointer; all three positions are inside the label.
            QEnterEvent gir(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(l, &gir);
            QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0, 0, 255));
            QVERIFY(l->font().underline());
            QEvent cik(QEvent::Leave);
            QApplication::sendEvent(l, &cik);
            // After leaving, the link turns grey rather than going back to maroon.
            QCOMPARE(l->palette().color(QPalette::WindowText), QColor(128, 128, 128));
            QVERIFY(!l->font().underline() && !l->font().bold());
        }
        // Exact texts, including the leading blank on two of them.
        QCOMPARE(Bul<QLabel>(&w, "lblAyarlar")->text(), QStringLiteral(" Ayarlar"));
        QCOMPARE(Bul<QPushButton>(&w, "btnYedekAl")->text(), QStringLiteral(" YEDEK AL"));
        QCOMPARE(Bul<QPushButton>(&w, "btnGeriYukle")->text(), QStringLiteral("GERİ YÜKLE"));
    }

    // The wizards get the window's copy; the restore wizard's result is not read
    // and nothing is reloaded after it.
    void wizardsGetTheCopy()
    {
        TKelmorAyar a = Varsayilan();
        a.Host = QStringLiteral("db.example");
        AyarlariKaydet(a);
        TfrmMain w;
        w.show();
        SahteDiyalog s;
        TKelmorAyar yedekte, geride;
        {
            // Records the record the backup wizard was given.
            ModaldaYap<TfrmBackupWizard> yedek([&](TfrmBackupWizard* d) {
                yedekte = d->Ayar();
                Tikla(d, "btnIptal");
            });
            Tikla(&w, "btnYedekAl");
            QVERIFY(yedek.Yapildi());
        }
        QCOMPARE(yedekte, a);
        {
            TKelmorAyar b = a;
            b.SonYedek = QStringLiteral("02.03.2024 11:12");
            ModaldaYap<TfrmRestoreWizard> geri([&](TfrmRestoreWizard* d) {
                geride = d->Ayar();
                // Overwrites the file while the wizard is open; the window must not reload it
                // afterwards.
                AyarlariKaydet(b); // someone else writes the file meanwhile
                d->accept();
            });
            Tikla(&w, "btnGeriYukle");
            QVERIFY(geri.Yapildi());
        }
        QCOMPARE(geride, a);
        QCOMPARE(w.Ayar(), a);
        // The window still shows its old copy's line, not the SonYedek value written meanwhile.
        QCOMPARE(Yazi(&w, "lblSonYedek"), QStringLiteral("Henüz yedek alınmadı"));
        QVERIFY(s.istekler.isEmpty());
    }

    // A real backup through the wizard: left with the close box the new line shows
    // only at the next start; left with "Kapat" it shows at once.
    void lastBackupLineAfterTheWizard()
    {
        ARACLAR_GEREKLI();
        const QString db = TestSunucu::YeniAd(QStringLiteral("anapencere"));
        // A database with one table and one row, so the backup has something to dump; the same
        // name is then chosen in the wizard's list.
        TestSunucu::Sql(
            QStringLiteral("CREATE DATABASE %1; CREATE TABLE %1.t (id INT); INSERT INTO %1.t VALUES (1);").arg(db));
        TKelmorAyar a = TestSunucu::Ayar();
        // Backups go inside the temporary folder, which is removed after the test.
        a.YedekKlasoru = m_dir->filePath(QStringLiteral("yedek"));
        AyarlariKaydet(a);
        TfrmMain w;
        w.show();
        SahteDiyalog s;

        auto yedekAl = [&](bool kapatIle) {
            // Steps the wizard forward, chooses the test database on the second page, and starts
            // the run; Kapat becoming visible marks the run as finished.
            ModaldaYap<TfrmBackupWizard> sihirbaz([&](TfrmBackupWizard* d) {
                Tikla(d, "btnIleri");
                auto* cb = Bul<QComboBox>(d, "cbVeritabani");
                QVERIFY(cb->findText(db) >= 0);
                cb->setCurrentIndex(cb->findText(db));
                Tikla(d, "btnIleri");
                Tikla(d, "btnIleri");
                QPushButton* kapat = Bul<QPushButton>(d, "btnKapat");
                // The backup runs against a real server, so the wait allows up to a minute.
                QTRY_VERIFY_WITH_TIMEOUT(kapat->isVisible(), 60000);
                if (kapatIle)
                    Tikla(d, "btnKapat");
                else
                    d->close();
            });
            Tikla(&w, "btnYedekAl");
            QVERIFY(sihirbaz.Yapildi());
        };

        yedekAl(false);
        // On failure, the recorded box texts joined with '|' show why no backup was stored.
        QVERIFY2(!Dosyadaki().SonYedek.isEmpty(), qPrintable(s.Mesajlar().join(QLatin1Char('|'))));
        // After the close box, the window's line stays as it was, although the file already holds
        // the new backup.
        QCOMPARE(Yazi(&w, "lblSonYedek"), QStringLiteral("Henüz yedek alınmadı"));
        {
            // A new window reads the file at construction and so shows the new line.
            TfrmMain sonraki;
            // The backup passed the archive check the settings ask for by default.
            QCOMPARE(Yazi(&sonraki, "lblSonYedek"),
                     QStringLiteral("Son yedek: ") + Dosyadaki().SonYedek + QStringLiteral(" (doğrulandı)"));
        }

        yedekAl(true);
        const TKelmorAyar sonra = Dosyadaki();
        // The stored archive path must point to an existing file.
        QVERIFY(QFileInfo::exists(sonra.SonYedekDosya));
        QCOMPARE(Yazi(&w, "lblSonYedek"),
                 QStringLiteral("Son yedek: ") + sonra.SonYedek + QStringLiteral(" (doğrulandı)"));
        // After Kapat, the window's copy matches the file exactly.
        QCOMPARE(w.Ayar(), sonra);
        QVERIFY(s.Mesajlar().isEmpty());
    }
};

// Creates the application object and runs the test slots; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMain)
#include "TestMain.moc"

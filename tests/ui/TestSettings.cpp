/*
 * Tests the settings dialog by filling it from a record with SetAyar, editing its controls by
 * object name, then reading Ayar() back after Kaydet, İptal, Return or the close box. SahteDiyalog
 * takes the place of message boxes and folder browsers, and keeps each request so its title, text
 * and icon can be checked. Tests that need the live server skip through SUNUCU_GEREKLI, and the
 * mail test runs a loopback sink in a child process. init points the program folder at a fresh
 * temporary folder, so checking for a settings file never sees real files.
 */
#include "platform/Yollar.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tests/ui/UiYardimci.h"
#include "ui/uSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>

using Diyaloglar::Istek;
using Diyaloglar::Tur;

// The settings dialog, opened the way the main window opens it: a record in,
// the controls edited, the record read back after "Kaydet".
class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The default record with the two last-backup fields filled in; no control edits those fields,
    // so tests can prove they pass through Kaydet unchanged.
    static TKelmorAyar Ornek()
    {
        TKelmorAyar a;
        VarsayilanAyar(a);
        a.SonYedek = QStringLiteral("01.02.2024 10:20");
        a.SonYedekDosya = QStringLiteral("/yedek/db_tam_2024-02-01_10-20-00.zip");
        return a;
    }
    // Bul stops the run with qFatal when no child has that name, so a renamed control fails loudly
    // instead of crashing on null.
    static QLineEdit* Kutu(TfrmSettings& d, const char* ad) { return Bul<QLineEdit>(&d, ad); }
    static void Yaz(TfrmSettings& d, const char* ad, const QString& metin) { Kutu(d, ad)->setText(metin); }
    static void Tikla(TfrmSettings& d, const char* ad) { QTest::mouseClick(Bul<QPushButton>(&d, ad), Qt::LeftButton); }

private Q_SLOTS:
    // Runs before every test function, so the settings file checked at the end of the trimming
    // test is looked for in the temporary folder.
    void init() { ExeKlasoruAyarla(m_dir.path()); }

    void showsTheRecordItWasGiven()
    {
        TfrmSettings d;
        d.SetAyar(Ornek());
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Ayarlar - Kelmor"));
        // The groups take at least the design's 666 lines, more where the font needs more; on a
        // shorter screen (the offscreen one has 800) they scroll and the buttons stay in sight.
        const int icerik = Bul<QWidget>(&d, "pnlIcerik")->height();
        QVERIFY2(icerik >= 666, qPrintable(QString::number(icerik)));
        const int ekran = d.screen()->availableGeometry().height() - 40;
        // Outer height is 50 above the content, the content clamped to the screen, and 60 below;
        // with an 800-line screen, ekran is 760 and ekran-110 is 650, so 666 lines of content give
        // 50+650+60 = 760.
        QCOMPARE(d.height(), 50 + std::min(icerik, std::max(200, ekran - 110)) + 60);
        QVERIFY(d.width() >= 536);
        QVERIFY(d.rect().contains(Bul<QWidget>(&d, "pnlAlt")->geometry()));
        QCOMPARE(Kutu(d, "edtHost")->text(), QStringLiteral("localhost"));
        QCOMPARE(Kutu(d, "edtPort")->text(), QStringLiteral("3307"));
        QCOMPARE(Kutu(d, "edtKullanici")->text(), QStringLiteral("root"));
        QCOMPARE(Kutu(d, "edtSifre")->text(), QStringLiteral("vabnek407"));
        // The expected tool folder comes from the test binary's own path, so this holds wherever
        // the tests are built.
        QCOMPARE(Kutu(d, "edtBin")->text(), TestPlatformu::VarsayilanBinYolu(QCoreApplication::applicationFilePath()));
        QCOMPARE(Kutu(d, "edtKlasor")->text(), VarsayilanYedekKlasoru());
        QVERIFY(Bul<QCheckBox>(&d, "chkZip")->isChecked());
        QCOMPARE(Bul<QComboBox>(&d, "cbDogrulama")->currentText(), QStringLiteral("Arşiv denetimi"));
        QCOMPARE(Kutu(d, "edtSifre")->echoMode(), QLineEdit::Password);
        QCOMPARE(Kutu(d, "edtAyarSifre")->echoMode(), QLineEdit::Password);
        QCOMPARE(Bul<QGroupBox>(&d, "grpYedek")->title(), QStringLiteral("  Yedek Ayarları"));
        QCOMPARE(Bul<QPushButton>(&d, "btnTest")->text(), QStringLiteral("Baglantıyı Test Et"));
        // Kaydet being the default button is what lets Return in any edit save, as the
        // empty-fields test relies on.
        QVERIFY(Bul<QPushButton>(&d, "btnKaydet")->isDefault());
    }

    // Each opening starts from the record; what was typed before is gone.
    void reopeningShowsTheRecordAgain()
    {
        TfrmSettings d;
        d.SetAyar(Ornek());
        d.show();
        Yaz(d, "edtHost", QStringLiteral("baska"));
        // İptal must hide the dialog without touching the record; the next show then refills the
        // controls from that record.
        Tikla(d, "btnIptal");
        QVERIFY(!d.isVisible());
        d.show();
        // The typed "baska" is gone, so the controls are reloaded on each show and not only in
        // SetAyar.
        QCOMPARE(Kutu(d, "edtHost")->text(), QStringLiteral("localhost"));
    }

    // Text that cannot be read as a whole number falls back to 3306: "33o6", "" and "99999999999",
    // which is too big for an int, all give it. A 0x prefix is read as base 16, so "0x0ceb" gives
    // 3307, while "0" is kept as 0 rather than replaced.
    void portText_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<int>("port");
        QTest::newRow("decimal") << "3310" << 3310;
        QTest::newRow("blanks") << " 3310 " << 3310;
        QTest::newRow("letters") << "abc" << 3306;
        QTest::newRow("digits then letters") << "33o6" << 3306;
        QTest::newRow("empty") << "" << 3306;
        QTest::newRow("hex") << "0x0CEA" << 3306;
        QTest::newRow("hex 0x0CEB") << "0x0ceb" << 3307;
        QTest::newRow("zero taken as is") << "0" << 0;
        QTest::newRow("too large") << "99999999999" << 3306;
    }
    void portText()
    {
        QFETCH(QString, metin);
        QFETCH(int, port);
        TfrmSettings d;
        d.SetAyar(Ornek());
        d.show();
        Yaz(d, "edtPort", metin);
        Tikla(d, "btnKaydet");
        // Kaydet accepts whatever the port text holds; the number is chosen silently and never
        // refused.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Ayar().Port, port);
    }

    // Names and folders lose blanks at both ends; passwords keep every character.
    void savingTrimsFieldsButNotPasswords()
    {
        TfrmSettings d;
        const TKelmorAyar once = Ornek();
        d.SetAyar(once);
        d.show();
        // Tabs count as blanks too, so the host comes back as "db.example".
        Yaz(d, "edtHost", QStringLiteral("  db.example \t"));
        Yaz(d, "edtKullanici", QStringLiteral(" yedekci "));
        Yaz(d, "edtSifre", QStringLiteral(" gizli "));
        Yaz(d, "edtBin", QStringLiteral("  /opt/maria/bin "));
        Yaz(d, "edtKlasor", QStringLiteral(" /srv/yedek  "));
        Yaz(d, "edtAyarSifre", QStringLiteral(" Kilit "));
        Bul<QCheckBox>(&d, "chkZip")->setChecked(false);
        // The combo's index is stored as it is: index 2 is saved as Dogrulama 2.
        Bul<QComboBox>(&d, "cbDogrulama")->setCurrentIndex(2);
        Tikla(d, "btnKaydet");

        QCOMPARE(d.result(), int(QDialog::Accepted));
        const TKelmorAyar a = d.Ayar();
        QCOMPARE(a.Host, QStringLiteral("db.example"));
        QCOMPARE(a.Kullanici, QStringLiteral("yedekci"));
        // Both passwords keep their blanks, because a blank can be part of a password.
        QCOMPARE(a.Sifre, QStringLiteral(" gizli "));
        QCOMPARE(a.BinYolu, QStringLiteral("/opt/maria/bin"));
        QCOMPARE(a.YedekKlasoru, QStringLiteral("/srv/yedek"));
        QCOMPARE(a.AyarSifresi, QStringLiteral(" Kilit "));
        QVERIFY(!a.ZipYap);
        QCOMPARE(a.Dogrulama, 2);
        // The last-backup fields have no control, yet Ayar() still returns them, so saving
        // rebuilds from the given record and does not start from defaults.
        QCOMPARE(a.SonYedek, once.SonYedek);
        QCOMPARE(a.SonYedekDosya, once.SonYedekDosya);
        // Nothing is validated and the dialog writes no file.
        QVERIFY(!AyarDosyasiVarMi());
    }

    void enterSavesEmptyFieldsAsTheyAre()
    {
        TfrmSettings d;
        d.SetAyar(Ornek());
        d.show();
        Yaz(d, "edtHost", QString());
        Yaz(d, "edtAyarSifre", QString());
        // Return in the host edit goes to the default button and saves, with the emptied host and
        // settings password saved as empty.
        QTest::keyClick(Kutu(d, "edtHost"), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Ayar().Host, QString());
        QVERIFY(d.Ayar().AyarSifresi.isEmpty());
    }

    // İptal and the close box give Cancel with the record untouched; Escape does nothing.
    void cancelKeepsTheRecord()
    {
        TfrmSettings d;
        const TKelmorAyar once = Ornek();
        d.SetAyar(once);
        d.show();
        Yaz(d, "edtHost", QStringLiteral("baska"));
        // Escape must leave the dialog open and the typed text still in place.
        QTest::keyClick(Kutu(d, "edtHost"), Qt::Key_Escape);
        QVERIFY(d.isVisible());
        Tikla(d, "btnIptal");
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // After İptal, Ayar() equals the record that was given, so the edits never reached it.
        QCOMPARE(d.Ayar(), once);

        d.show();
        Yaz(d, "edtHost", QStringLiteral("baska"));
        // The close box gives Rejected just as İptal does, even after the dialog was shown a
        // second time.
        d.close();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(d.Ayar(), once);
    }

    void folderBrowsers()
    {
        // Declared before the dialog so the request catcher is in place before any button is
        // clicked and is removed only after the dialog is gone.
        SahteDiyalog s;
        TfrmSettings d;
        TKelmorAyar a = Ornek();
        // A path under the temporary folder that was never created.
        a.BinYolu = m_dir.filePath(QStringLiteral("yok"));
        a.YedekKlasoru = QStringLiteral("  ") + m_dir.path();
        d.SetAyar(a);
        d.show();

        // A tool folder that does not exist: the browser starts nowhere; no new-folder button.
        s.cevap = [](const Istek&) { return Diyaloglar::Cevap{true, QStringLiteral("/secilen/bin")}; };
        Tikla(d, "btnBinSec");
        QCOMPARE(s.istekler.size(), 1);
        QCOMPARE(s.istekler[0].Cesit, Istek::Ne::Klasor);
        QCOMPARE(s.istekler[0].Baslik, QStringLiteral("MariaDB bin klasörü"));
        // The browser gets an empty start folder because the typed one does not exist.
        QCOMPARE(s.istekler[0].Metin, QString());
        QVERIFY(!s.istekler[0].YeniKlasor);
        QCOMPARE(Kutu(d, "edtBin")->text(), QStringLiteral("/secilen/bin"));

        // An existing backup folder is where it starts (as typed); cancelling changes nothing.
        Yaz(d, "edtKlasor", m_dir.path());
        // An answer marked not accepted still carries a path; the field must ignore it, so
        // "/yanlis" must never show.
        s.cevap = [](const Istek&) { return Diyaloglar::Cevap{false, QStringLiteral("/yanlis")}; };
        Tikla(d, "btnKlasorSec");
        QCOMPARE(s.istekler.size(), 2);
        QCOMPARE(s.istekler[1].Baslik, QStringLiteral("Yedek klasörü"));
        QCOMPARE(s.istekler[1].Metin, m_dir.path());
        // Only the backup-folder browser offers a new-folder button; the tool-folder browser does
        // not.
        QVERIFY(s.istekler[1].YeniKlasor);
        QCOMPARE(Kutu(d, "edtKlasor")->text(), m_dir.path());
    }

    // A tool folder without a dump tool: the folders on the machine that hold one are
    // offered, newest version first, and one picked fills the field. On Windows they
    // are found under Program Files and in the installers' registry entries; on Linux
    // the packages' /usr/bin holds the suite's tools.
    void toolFoldersFoundOnTheMachineAreOffered()
    {
        // The dump tool's file name, with ".exe" added on Windows.
        const QString arac =
            QStringLiteral("mariadb-dump") + (TestPlatformu::Posix() ? QString() : QStringLiteral(".exe"));
        QStringList beklenen;
        const QString kayit = QStringLiteral(
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KelmorTestMySQL");
        // Saved so ProgramFiles can be put back once the dialog has searched.
        const QByteArray eskiPf = qgetenv("ProgramFiles");
        if (TestPlatformu::Posix()) {
            beklenen << QStringLiteral("/usr/bin");
        } else {
            const QString pf = m_dir.filePath(QStringLiteral("pf"));
            // Three install folders, each holding a dump tool; the two whose paths start with
            // "MySQL" hold mysqldump.exe instead.
            for (const char* yer : {"MariaDB 10.6/bin", "MariaDB 10.11/bin", "MySQL/MySQL Server 8.0/bin"})
                DosyaYaz(
                    QDir(pf).filePath(QLatin1String(yer) + u'/' +
                                      (QByteArray(yer).startsWith("MySQL") ? QStringLiteral("mysqldump.exe") : arac)),
                    "");
            // Must not be offered, which shows that candidates need a tool inside and not just a
            // bin folder.
            QVERIFY(QDir().mkpath(QDir(pf).filePath(QStringLiteral("MariaDB 11.0/bin")))); // no tool in it
            // An install found only through the uninstall registry entry, whose InstallLocation
            // points here and whose bin holds the tool.
            DosyaYaz(m_dir.filePath(QStringLiteral("kayitli/bin/mysqldump.exe")), "");
            QSettings k(kayit, QSettings::NativeFormat);
            k.setValue(QStringLiteral("DisplayName"), QStringLiteral("MySQL Server 5.7"));
            k.setValue(QStringLiteral("InstallLocation"),
                       QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("kayitli"))));
            k.sync();
            // Points the Program Files search at the folders built above.
            qputenv("ProgramFiles", QFile::encodeName(QDir::toNativeSeparators(pf)));
            // Newest first compares versions as numbers: 10.11 comes before 10.6, though a
            // descending text sort would put "10.6" first. The registry-found folder comes last.
            for (const char* yer : {"MariaDB 10.11/bin", "MariaDB 10.6/bin", "MySQL/MySQL Server 8.0/bin"})
                beklenen << QDir::toNativeSeparators(QDir(pf).filePath(QLatin1String(yer)));
            beklenen << QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("kayitli/bin")));
        }
        TfrmSettings d;
        TKelmorAyar a = Ornek();
        a.BinYolu = m_dir.filePath(QStringLiteral("araci_yok"));
        d.SetAyar(a);
        d.show();
        // The environment and registry entry are restored right after show, so the candidates must
        // already have been gathered while the dialog opened.
        if (!TestPlatformu::Posix()) {
            if (eskiPf.isEmpty())
                qunsetenv("ProgramFiles");
            else
                qputenv("ProgramFiles", eskiPf);
            // An empty key removes every value under the test's uninstall entry.
            QSettings(kayit, QSettings::NativeFormat).remove(QString());
        }
        auto* cb = Bul<QComboBox>(&d, "cbBinAdaylari");
        QVERIFY(cb->isVisible());
        QStringList sunulan;
        for (int i = 0; i < cb->count(); ++i)
            sunulan << cb->itemText(i);
        // On Linux the machine's own packages decide the list, so only /usr/bin being offered is
        // checked.
        if (TestPlatformu::Posix())
            QVERIFY2(sunulan.contains(beklenen.first()), qPrintable(sunulan.join(u'|')));
        else
            QCOMPARE(sunulan, beklenen);
        const int secilen = int(sunulan.indexOf(beklenen.first()));
        cb->setCurrentIndex(secilen);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so the
        // signal is sent by hand to make the dialog fill the field.
        Q_EMIT cb->activated(secilen);
        QCOMPARE(Kutu(d, "edtBin")->text(), beklenen.first());
        // Once the field names a folder that holds a tool, the candidate combo is hidden.
        QVERIFY(!cb->isVisible()); // the folder now holds a tool
        Tikla(d, "btnKaydet");
        QCOMPARE(d.Ayar().BinYolu, beklenen.first());
    }

    // The test uses what stands in the dialog, saved or not, and changes nothing.
    void connectionTestShowsServerVersion()
    {
        SUNUCU_GEREKLI();
        SahteDiyalog s;
        TfrmSettings d;
        TKelmorAyar a = TestSunucu::Ayar();
        // The record's host is under the reserved .invalid domain, so it can never resolve;
        // success can only come from the real host typed into the field.
        a.Host = QStringLiteral("kelmor-no-such-host.invalid");
        d.SetAyar(a);
        d.show();
        // The blanks around the host must be trimmed before connecting.
        Yaz(d, "edtHost", QStringLiteral(" ") + TestSunucu::Ayar().Host + QStringLiteral(" "));
        bool kumSaati = true;
        // Runs while the result message is shown and records whether the busy cursor is still set;
        // the test requires it to be restored before the message appears.
        s.cevap = [&](const Istek&) {
            kumSaati = QApplication::overrideCursor() != nullptr;
            return Diyaloglar::Cevap{};
        };
        Tikla(d, "btnTest");

        // The server is asked for its version directly, to compare with the text the dialog shows.
        const QString surum = TestSunucu::Sql(QStringLiteral("SELECT VERSION()")).trimmed();
        QCOMPARE(s.istekler.size(), 1);
        QCOMPARE(s.istekler[0].Ikon, Tur::Bilgi);
        QCOMPARE(s.istekler[0].Metin, QStringLiteral("Baglantı başarılı.\r\n\r\nMariaDB / MySQL surumu: ") + surum);
        QVERIFY(!kumSaati);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(d.isVisible());
        // Testing changes neither the record nor the dialog's state, even though the host typed
        // was different.
        QCOMPARE(d.Ayar(), a);
    }

    void connectionTestWithWrongPassword()
    {
        SUNUCU_GEREKLI();
        SahteDiyalog s;
        TfrmSettings d;
        const TKelmorAyar a = TestSunucu::Ayar();
        d.SetAyar(a);
        d.show();
        // Only the typed password is wrong; the record keeps the right one, as the last check
        // confirms.
        Yaz(d, "edtSifre", a.Sifre + QStringLiteral("-yanlis"));
        Tikla(d, "btnTest");
        QCOMPARE(s.istekler.size(), 1);
        QCOMPARE(s.istekler[0].Ikon, Tur::Hata);
        QVERIFY2(s.istekler[0].Metin.startsWith(QStringLiteral("Baglantı başarısız:\r\n\r\n")),
                 qPrintable(s.istekler[0].Metin));
        QVERIFY2(s.istekler[0].Metin.contains(QStringLiteral("Access denied")), qPrintable(s.istekler[0].Metin));
        // The server and port tried are named: the client's text names no port.
        QVERIFY2(
            s.istekler[0].Metin.endsWith(QStringLiteral("\r\n\r\nDenenen sunucu: %1, port %2").arg(a.Host).arg(a.Port)),
            qPrintable(s.istekler[0].Metin));
        QVERIFY(!QApplication::overrideCursor());
        Tikla(d, "btnIptal");
        QCOMPARE(d.Ayar(), a);
    }

    // The notifications travel in the record like the rest; left empty, they stay no settings.
    void notificationsRoundTrip()
    {
        TfrmSettings bos;
        bos.SetAyar(Ornek());
        bos.show();
        Tikla(bos, "btnKaydet");
        // Saving with no notification fields filled gives a record equal to a default
        // TBildirimAyar.
        QCOMPARE(bos.Ayar().Bildirim, TBildirimAyar());

        TKelmorAyar a = Ornek();
        a.Bildirim.SmtpSunucu = QStringLiteral("smtp.example.com");
        a.Bildirim.SmtpPort = 587;
        a.Bildirim.SmtpGuvenlik = QStringLiteral("starttls");
        a.Bildirim.SmtpKullanici = QStringLiteral("yedek");
        // The SMTP password keeps its blanks through the round trip, as the other passwords do.
        a.Bildirim.SmtpSifre = QStringLiteral(" gizli ");
        a.Bildirim.Kimden = QStringLiteral("yedek@example.com");
        a.Bildirim.Kime = QStringLiteral("a@example.com, b@example.com");
        a.Bildirim.Gonder = QStringLiteral("her");
        a.Bildirim.NabizAdresi = QStringLiteral("https://hc-ping.com/abc");
        TfrmSettings d;
        d.SetAyar(a);
        d.show();
        QCOMPARE(Kutu(d, "edtSmtpSunucu")->text(), a.Bildirim.SmtpSunucu);
        QCOMPARE(Kutu(d, "edtSmtpPort")->text(), QStringLiteral("587"));
        QCOMPARE(Bul<QComboBox>(&d, "cbSmtpGuvenlik")->currentText(), QStringLiteral("starttls"));
        QCOMPARE(Kutu(d, "edtSmtpSifre")->echoMode(), QLineEdit::Password);
        // The stored value "her" is shown with a readable label; index 0 saves as "hata".
        QCOMPARE(Bul<QComboBox>(&d, "cbGonder")->currentText(), QStringLiteral("Her çalışmada"));
        Yaz(d, "edtKime", QStringLiteral(" patron@example.com "));
        Bul<QComboBox>(&d, "cbGonder")->setCurrentIndex(0);
        Tikla(d, "btnKaydet");
        TKelmorAyar beklenen = a;
        // The recipients are trimmed on save; every other notification field is expected to come
        // back unchanged.
        beklenen.Bildirim.Kime = QStringLiteral("patron@example.com");
        beklenen.Bildirim.Gonder = QStringLiteral("hata");
        QCOMPARE(d.Ayar(), beklenen);
    }

    // "Deneme e-postası gönder": a mail through what is typed (not yet saved), to a sink on loopback.
    void testMailReachesTheServer()
    {
        if (!TestPlatformu::Posix())
            QSKIP("the loopback mail sink runs in the Linux python3");
        QTemporaryDir alinan;
        QProcess alici;
        // The sink script writes each mail it gets into the folder named as its argument.
        alici.start(QStringLiteral("python3"),
                    {QStringLiteral(KELMOR_SOURCE_DIR "/tests/common/bildirim_alicisi.py"), alinan.path()});
        QByteArray cikti;
        // Reads the sink's output until three lines have come or no data arrives for 20 seconds.
        while (cikti.count('\n') < 3 && alici.waitForReadyRead(20000))
            cikti += alici.readAllStandardOutput();
        // The port is the text after "SMTP " up to the end of that line; a line "SMTP 2525" gives
        // "2525".
        const QString smtp = QString::fromLatin1(cikti).section(QStringLiteral("SMTP "), 1).section(u'\n', 0, 0);
        // A failed start or an unexpected line gives 0, and the sink's output is printed with the
        // failure.
        QVERIFY2(smtp.toInt() > 0, cikti.constData());

        SahteDiyalog s;
        TfrmSettings d;
        d.SetAyar(Ornek());
        d.show();
        Tikla(d, "btnDenemeEposta");
        // With no SMTP server or recipients typed, the user is told and nothing is sent.
        QCOMPARE(s.Mesajlar(), QStringList{QStringLiteral("Önce SMTP sunucusunu ve alıcıları girin.")});
        Yaz(d, "edtSmtpSunucu", QStringLiteral("127.0.0.1"));
        Yaz(d, "edtSmtpPort", smtp);
        Yaz(d, "edtKimden", QStringLiteral("yedek@dukkan.example"));
        Yaz(d, "edtKime", QStringLiteral("patron@dukkan.example"));
        Tikla(d, "btnDenemeEposta");
        // value(1) is the second message, because the first came from the click with empty fields.
        QCOMPARE(s.Mesajlar().value(1), QStringLiteral("Deneme e-postası gönderildi: patron@dukkan.example"));
        // The sink saves the first mail as mail-1.txt, starting with the envelope sender and
        // recipient lines checked below.
        const QByteArray posta = DosyaOku(alinan.filePath(QStringLiteral("mail-1.txt")));
        QVERIFY2(posta.startsWith("MAIL FROM <yedek@dukkan.example>\nRCPT TO <patron@dukkan.example>\n"),
                 posta.constData());
        alici.closeWriteChannel();
        // The test expects the sink to exit within 10 seconds once its input is closed.
        QVERIFY(alici.waitForFinished(10000));

        // A server that is not there: the reason, and the dialog stays as it was.
        Yaz(d, "edtSmtpPort", QStringLiteral("1"));
        Tikla(d, "btnDenemeEposta");
        QCOMPARE(s.istekler.last().Ikon, Tur::Hata);
        QVERIFY2(s.istekler.last().Metin.startsWith(QStringLiteral("E-posta gönderilemedi:\r\n\r\n")),
                 qPrintable(s.istekler.last().Metin));
        // A failed send shows the reason as an error and leaves the dialog open.
        QVERIFY(d.isVisible());
    }
};

// QTEST_MAIN makes the application object that the dialogs and the offscreen screen need.
QTEST_MAIN(TestSettings)
#include "TestSettings.moc"

// The "Zamanlama" dialog, reached from the main window behind the settings password, and
// driven by its control names: it lists the server's databases, sets and removes the schedule
// through the scheduler (a stand-in crontab first on PATH, no service manager), and shows how
// the last headless backup went from the logs.
#include "core/uConfig.h"
#include "platform/Yollar.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tests/ui/UiYardimci.h"
#include "ui/uMain.h"
#include "ui/uZamanlama.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

using Diyaloglar::Istek;

// The crontab and systemctl scripts, the PATH change and the test database are all set up once in
// initTestCase and shared by the test functions.
class TestZamanlamaPenceresi : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // A fresh database name for this run, so the list can be searched for exactly one match.
    QString m_db;

    // Reads the file that the crontab script writes, which is the schedule as the dialog left it.
    QString Crontab() const { return QString::fromUtf8(DosyaOku(m_dir.filePath(QStringLiteral("crontab")))); }
    static void Tikla(QWidget* w, const char* ad) { QTest::mouseClick(Bul<QPushButton>(w, ad), Qt::LeftButton); }
    static QString Yazi(QWidget* w, const char* ad) { return Bul<QLabel>(w, ad)->text(); }

private Q_SLOTS:
    void initTestCase()
    {
        if (!TestPlatformu::Posix())
            QSKIP("the stand-in crontab is a shell script; the Windows scheduler is tested through the program");
        SUNUCU_GEREKLI();
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        // The script reads its folder from KELMOR_SAHTE_ZAMAN: "-l" prints the crontab file, or
        // fails with exit 1 when there is none, and "-" replaces the file with what comes on
        // input.
        DosyaYaz(bin + QStringLiteral("/crontab"),
                 "#!/bin/sh\nd=\"$KELMOR_SAHTE_ZAMAN\"\ncase \"$1\" in\n"
                 "-l) [ -f \"$d/crontab\" ] || { echo \"no crontab for kelmor\" >&2; exit 1; }; cat \"$d/crontab\" ;;\n"
                 "-) cat >\"$d/crontab\" ;;\nesac\n");
        // Always exits 1, so no service manager is ever available and crontab is used.
        DosyaYaz(bin + QStringLiteral("/systemctl"), "#!/bin/sh\nexit 1\n");
        // The scripts must be executable by the owner, or PATH lookup would skip them.
        for (const char* ad : {"crontab", "systemctl"})
            QFile::setPermissions(bin + QLatin1Char('/') + QLatin1String(ad),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Put first on PATH, so these scripts are found before any real commands.
        qputenv("PATH", (bin + QDir::listSeparator()).toLocal8Bit() + qgetenv("PATH"));
        qputenv("KELMOR_SAHTE_ZAMAN", m_dir.path().toLocal8Bit());
        m_db = TestSunucu::YeniAd(QStringLiteral("zamanla"));
        TestSunucu::Sql(QStringLiteral("CREATE DATABASE `%1`").arg(m_db));
        // A user's own line, which setting and removing the schedule must both keep.
        DosyaYaz(m_dir.filePath(QStringLiteral("crontab")), "MAILTO=admin@example.com\n");
        ExeKlasoruAyarla(m_dir.path());
    }

    // Set, shown, removed: through the dialog, with the user's crontab line kept.
    void setsShowsAndRemoves()
    {
        SahteDiyalog diyalog;
        // Last night's headless backup, as its log tells it.
        DosyaYaz(LogKlasoru() + QStringLiteral("/kelmor_debug.log.1"),
                 "===\r\nKELMOR DEBUG LOG\r\nBaşlangıç: 12.12.2026 02:30:01\r\n===\r\n\r\n"
                 "02:30:01.100 | BASSIZ YEDEK basliyor: db=shop\r\n"
                 "02:30:09.400 | BASSIZ YEDEK HATA: Dump basarisiz (cikis kodu: 2)\r\n");
        TfrmZamanlama d;
        TKelmorAyar a = TestSunucu::Ayar();
        d.SetAyar(a);
        d.show();
        // The crontab holds only the user's line, so no schedule is found yet.
        QCOMPARE(Yazi(&d, "lblZamanlama"), QStringLiteral("Zamanlama yok"));
        // The last run is read from the log: its start time cut to minutes, followed by the error
        // line.
        QCOMPARE(Yazi(&d, "lblSonCalisma"),
                 QStringLiteral(
                     "Son zamanlanmış çalışma: 12.12.2026 02:30 — BASSIZ YEDEK HATA: Dump basarisiz (cikis kodu: 2)"));
        auto* liste = Bul<QListWidget>(&d, "lstVeritabanlari");
        const QList<QListWidgetItem*> bizim = liste->findItems(m_db, Qt::MatchExactly);
        QCOMPARE(bizim.size(), 1);

        // Nothing chosen: nothing is set, and the user is told.
        Tikla(&d, "btnKur");
        QCOMPARE(diyalog.Mesajlar(), QStringList{QStringLiteral("En az bir veritabanı seçin.")});
        QCOMPARE(Crontab(), QStringLiteral("MAILTO=admin@example.com\n"));

        bizim.first()->setCheckState(Qt::Checked);
        Bul<QTimeEdit>(&d, "edtSaat")->setTime(QTime(3, 15));
        Tikla(&d, "btnKur");
        QVERIFY2(Crontab().startsWith(QStringLiteral("MAILTO=admin@example.com\n# KelmorBackup: gece yedegi")),
                 qPrintable(Crontab()));
        // Cron lists minute before hour, so 03:15 becomes "15 3 * * *".
        QVERIFY2(Crontab().contains(QStringLiteral("\n15 3 * * * ")), qPrintable(Crontab()));
        // The database name ends the line inside single quotes.
        QVERIFY2(Crontab().contains(QStringLiteral("/yedek '") + m_db + QStringLiteral("'\n")), qPrintable(Crontab()));
        QCOMPARE(Yazi(&d, "lblZamanlama"), QStringLiteral("Zamanlama: Her gece 03:15 — %1 (crontab)").arg(m_db));
        QVERIFY(Yazi(&d, "lblSonraki").startsWith(QStringLiteral("Sonraki çalışma: ")));

        // Opened again, it shows the schedule it finds, with the scheduled database chosen.
        TfrmZamanlama d2;
        d2.SetAyar(a);
        d2.show();
        QCOMPARE(Bul<QTimeEdit>(&d2, "edtSaat")->time(), QTime(3, 15));
        QCOMPARE(Bul<QListWidget>(&d2, "lstVeritabanlari")->findItems(m_db, Qt::MatchExactly).value(0)->checkState(),
                 Qt::Checked);

        Tikla(&d2, "btnKaldir");
        // Removing takes out only the schedule's lines; the MAILTO line remains.
        QCOMPARE(Crontab(), QStringLiteral("MAILTO=admin@example.com\n"));
        QCOMPARE(Yazi(&d2, "lblZamanlama"), QStringLiteral("Zamanlama yok"));
    }

    // Like the settings, the dialog is behind the settings password.
    void behindTheSettingsPassword()
    {
        TKelmorAyar a = TestSunucu::Ayar();
        a.AyarSifresi = QStringLiteral("gizli");
        AyarlariKaydet(a);
        SahteDiyalog diyalog;
        // Every prompt gets the answer "yanlis" and is accepted, as if the user typed it.
        diyalog.cevap = [](const Istek&) { return Diyaloglar::Cevap{true, QStringLiteral("yanlis")}; };
        TfrmMain w;
        w.lblZamanlamaClick();
        // Two requests: the password prompt and then the wrong-password message.
        QCOMPARE(diyalog.istekler.size(), 2);
        QCOMPARE(diyalog.istekler.at(0).Baslik, QStringLiteral("Zamanlama"));
        QCOMPARE(diyalog.Mesajlar(), QStringList{QStringLiteral("Hatalı şifre.")});

        // Cleared so the earlier requests do not count in what follows.
        diyalog.istekler.clear();
        diyalog.cevap = [](const Istek&) { return Diyaloglar::Cevap{true, QStringLiteral("gizli")}; };
        bool acildi = false;
        // Must be alive before the click, because exec() blocks until the window closes.
        ModaldaYap<TfrmZamanlama> ac([&](TfrmZamanlama* d) {
            acildi = true;
            // Rejecting ends the modal exec() so the click returns.
            d->reject();
        });
        w.lblZamanlamaClick();
        QVERIFY(acildi);
    }
};

QTEST_MAIN(TestZamanlamaPenceresi)
#include "TestZamanlamaPenceresi.moc"

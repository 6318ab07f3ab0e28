// Runs a copy of the real executable from a folder of its own, where it writes
// its debug log and would look for its settings.
#include "tests/common/Program.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class TestEntry : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_exe;

    QByteArray m_cikti, m_hata; // standard output and error of the last run
    QString m_display;          // DISPLAY for a run without a usable display

    int calistir(const QStringList& args, bool pencereBekle = false, bool ekranVar = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (ekranVar) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            // As cron and ssh start it: no display (or one that is gone), and Qt's
            // platform not chosen.
            for (const char* ad : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QLatin1String(ad));
            if (!m_display.isEmpty())
                env.insert(QStringLiteral("DISPLAY"), m_display);
        }
        m_cikti.clear();
        m_hata.clear();
        if (pencereBekle) {
            QProcess p;
            p.setProgram(m_exe);
            p.setArguments(args);
            p.setProcessEnvironment(env);
            p.start();
            if (!p.waitForStarted())
                return -1;
            // The windowed mode runs until closed: give it time to start, then end it.
            QTest::qWait(1500);
            const bool bitti = p.state() == QProcess::NotRunning;
            p.kill();
            p.waitForFinished();
            return bitti ? -2 : 0;
        }
        const Program::Sonuc s = Program::Calistir(QStringList{m_exe} + args, env, QString(), 60000);
        m_cikti = s.Cikti;
        m_hata = s.Hata;
        return s.Kod;
    }
    // What the folder of the executable holds besides the executable.
    QStringList yanindakiler() const
    {
        QStringList l = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        l.removeAll(QFileInfo(m_exe).fileName());
        return l;
    }
    QString log() const { return QString::fromUtf8(DosyaOku(m_dir.filePath(QStringLiteral("kelmor_debug.log")))); }

private Q_SLOTS:
    void initTestCase()
    {
        m_exe = Program::Kopyala(m_dir.path());
        QVERIFY(!m_exe.isEmpty());
    }

    void slashYedekAloneExitsTwo()
    {
        QCOMPARE(calistir({QStringLiteral("/yedek")}), 2);
        const QByteArray ham = DosyaOku(m_dir.filePath(QStringLiteral("kelmor_debug.log")));
        QVERIFY(!ham.startsWith("\xEF\xBB\xBF"));
        const QStringList s = QString::fromUtf8(ham).split(QStringLiteral("\r\n"));
        QCOMPARE(s.value(0), QString(43, QLatin1Char('=')));
        QCOMPARE(s.value(1), QStringLiteral("KELMOR DEBUG LOG"));
        QVERIFY(s.value(2).startsWith(QStringLiteral("Başlangıç: ")));
        QCOMPARE(s.value(3), QStringLiteral("Exe: ") + QDir::toNativeSeparators(m_exe));
        QCOMPARE(s.value(4), QString(43, QLatin1Char('=')));
        QCOMPARE(s.value(5), QString());
        // The first line says which settings file the run reads; the usage names the
        // program as it was started, and goes to standard error too.
        const QString damga = QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\| ");
        QVERIFY2(QRegularExpression(damga + QStringLiteral("Ayar dosyasi: ") +
                                    QRegularExpression::escape(
                                        QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("ayarlar.ini")))) +
                                    QStringLiteral(" \\(yok, varsayilan ayarlar\\)$"))
                     .match(s.value(6))
                     .hasMatch(),
                 qPrintable(s.value(6)));
        const QString kullanim = QStringLiteral("BASSIZ YEDEK HATA: DB adi bos. Kullanim: ") +
                                 QFileInfo(m_exe).fileName() + QStringLiteral(" /yedek <dbadi>");
        QVERIFY2(QRegularExpression(damga + QRegularExpression::escape(kullanim) + u'$').match(s.value(7)).hasMatch(),
                 qPrintable(s.value(7)));
        QCOMPARE(s.value(8), QString());
        QCOMPARE(s.size(), 9);
        QCOMPARE(TestPlatformu::ProgramCiktisi(m_hata), kullanim + u'\n');
        QCOMPARE(m_cikti, QByteArray());
        QCOMPARE(calistir({QStringLiteral("/yedek"), QStringLiteral("  \t")}), 2);
        QCOMPARE(TestPlatformu::ProgramCiktisi(m_hata), kullanim + u'\n');
        // Several names with a blank one among them: nothing runs.
        QCOMPARE(calistir({QStringLiteral("/yedek"), QStringLiteral("shop"), QString()}), 2);
        QCOMPARE(TestPlatformu::ProgramCiktisi(m_hata), kullanim + u'\n');
        QVERIFY(!log().contains(QStringLiteral("basliyor")));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("ayarlar.ini"))));
    }

    // --help and --version answer on standard output where there is no display (ssh,
    // cron), and leave no trace: no log, no settings, no window.
    void helpAndVersionWithoutADisplay_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::newRow("--help") << "--help";
        QTest::newRow("-h") << "-h";
        QTest::newRow("--version") << "--version";
    }

    void helpAndVersionWithoutADisplay()
    {
        QFETCH(QString, arg);
        for (const QString& f : yanindakiler())
            QVERIFY(QDir(m_dir.path()).remove(f));
        QCOMPARE(calistir({arg}, false, false), 0);
        QCOMPARE(m_hata, QByteArray());
        const QString cikti = TestPlatformu::ProgramCiktisi(m_cikti);
        const QString ad = QFileInfo(m_exe).fileName();
        const auto yerel = [this](const char* dosya) {
            return QDir::toNativeSeparators(m_dir.filePath(QLatin1String(dosya)));
        };
        if (arg == QLatin1String("--version")) {
            QCOMPARE(cikti, QStringLiteral("KelmorBackup %1\n").arg(QStringLiteral(KELMOR_SURUM)));
        } else {
            QVERIFY2(cikti.contains(ad + QStringLiteral(" /yedek <dbadi> [dbadi ...]")), qPrintable(cikti));
            QVERIFY2(cikti.contains(ad + QStringLiteral(" /geriyukle <dosya> <dbadi> [tablo ...]")), qPrintable(cikti));
            // Where this run's settings and log are (a portable folder here).
            QVERIFY2(cikti.contains(QStringLiteral("Ayarlar:  ") + yerel("ayarlar.ini")), qPrintable(cikti));
            QVERIFY2(cikti.contains(QStringLiteral("Log:      ") + yerel("kelmor_debug.log")), qPrintable(cikti));
        }
        QCOMPARE(yanindakiler(), QStringList());
    }

    // A window asked for where none can open: one line on standard error and exit code
    // 1, instead of Qt's abort; the earlier logs stay as they are.
    void windowWithoutADisplay_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("neden");
        QTest::newRow("none") << QString() << QStringLiteral("ekran yok (DISPLAY ve WAYLAND_DISPLAY boş)");
        // A stale DISPLAY (an ssh session that ended, a crontab line): nothing serves it.
        QTest::newRow("gone") << QStringLiteral(":4799") << QStringLiteral("ekrana bağlanılamıyor (DISPLAY=:4799)");
    }

    void windowWithoutADisplay()
    {
        YALNIZ_POSIX("a session without a display; Windows always has its desktop");
        QFETCH(QString, display);
        QFETCH(QString, neden);
        DosyaYaz(m_dir.filePath(QStringLiteral("kelmor_debug.log")), "earlier run\r\n");
        m_display = display;
        const int kod = calistir({}, false, false);
        m_display.clear();
        QCOMPARE(kod, 1);
        QCOMPARE(m_cikti, QByteArray());
        const QString hata = TestPlatformu::ProgramCiktisi(m_hata);
        QCOMPARE(hata, QStringLiteral("KelmorBackup: pencere açılamıyor: %1. Komut satırı için: KelmorBackup --help\n")
                           .arg(neden));
        QCOMPARE(DosyaOku(m_dir.filePath(QStringLiteral("kelmor_debug.log"))), QByteArray("earlier run\r\n"));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("ayarlar.ini"))));
    }

    void headlessWordInAnyCase_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("capitals") << QStringList{QStringLiteral("/YEDEK"), QStringLiteral("shop")};
        QTest::newRow("mixed, two names")
            << QStringList{QStringLiteral("/YeDeK"), QStringLiteral("shop"), QStringLiteral("other")};
    }

    void headlessWordInAnyCase()
    {
        QFETCH(QStringList, args);
        // Settings whose tool folder is empty: the run fails at once and touches nothing.
        const QString ini = m_dir.filePath(QStringLiteral("ayarlar.ini"));
        QTemporaryDir bosBin;
        const QByteArray icerik = "[Baglanti]\r\nBinYolu=" + bosBin.path().toUtf8() + "\r\n";
        DosyaYaz(ini, icerik);
        QCOMPARE(calistir(args), 1);
        // Every name after the word is backed up in turn.
        for (const QString& ad : args.mid(1))
            QVERIFY(log().contains(QStringLiteral(" | BASSIZ YEDEK basliyor: db=") + ad + QStringLiteral("\r\n")));
        QCOMPARE(DosyaOku(ini), icerik); // a headless run never writes the settings
        QFile::remove(ini);
    }

    void otherWordsOpenTheWindow_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("hyphen") << QStringList{QStringLiteral("-yedek"), QStringLiteral("shop")};
        QTest::newRow("no solidus") << QStringList{QStringLiteral("yedek"), QStringLiteral("shop")};
        QTest::newRow("dotless i") << QStringList{QStringLiteral("/YEDEK\u0130"), QStringLiteral("shop")};
        // Our words are never Qt's options: a platform that does not exist would abort.
        QTest::newRow("Qt option words") << QStringList{QStringLiteral("-platform"), QStringLiteral("nonexist")};
    }

    void otherWordsOpenTheWindow()
    {
        QFETCH(QStringList, args);
        QCOMPARE(calistir(args, true), 0);
        QVERIFY(log().startsWith(QString(43, QLatin1Char('='))));
        QVERIFY(!log().contains(QStringLiteral("BASSIZ")));
    }
};

QTEST_GUILESS_MAIN(TestEntry)
#include "TestEntry.moc"

// "KelmorBackup /zamanla": the real program against stand-ins for crontab, systemctl and
// loginctl (first on PATH), which keep the crontab in a file and record every call. The
// user's own crontab lines and comments must come through every step as they were.
#include "tests/common/TestPlatformu.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every call is logged to "cagrilar". "-l" fails when the "okunamaz" marker exists or no table is
// stored, and otherwise prints the stored table. "-" stores stdin unless the "yazilamaz" marker
// exists. Anything else exits 2. Markers live in the folder named by KELMOR_SAHTE_ZAMAN.
const char* const kCrontab = R"sh(#!/bin/sh
d="$KELMOR_SAHTE_ZAMAN"
echo "crontab $*" >>"$d/cagrilar"
case "$1" in
-l) [ -f "$d/okunamaz" ] && { echo "You (kelmor) are not allowed to use this program (crontab)" >&2; exit 1; }
    [ -f "$d/crontab" ] || { echo "no crontab for kelmor" >&2; exit 1; }; cat "$d/crontab" ;;
-) [ -f "$d/yazilamaz" ] && { echo "crontab: cannot write the new crontab" >&2; exit 1; }; cat >"$d/crontab" ;;
*) exit 2 ;;
esac
)sh";
// Logs the call, then succeeds silently if the "systemd" marker exists and otherwise fails as if
// no user bus were there.
const char* const kSystemctl = R"(#!/bin/sh
d="$KELMOR_SAHTE_ZAMAN"
echo "systemctl $*" >>"$d/cagrilar"
[ -f "$d/systemd" ] || { echo "Failed to connect to bus: No medium found" >&2; exit 1; }
)";
// Logs the call and prints the "linger" file: init writes "yes", and systemdTimer writes "no".
const char* const kLoginctl = R"(#!/bin/sh
echo "loginctl $*" >>"$KELMOR_SAHTE_ZAMAN/cagrilar"
cat "$KELMOR_SAHTE_ZAMAN/linger"
)";

// A variable line, a comment, a job with a trailing comment, a blank line and an @reboot job.
// Tests compare the crontab against this text byte for byte.
const QString kKullaniciSatirlari = QStringLiteral("MAILTO=admin@example.com\n"
                                                   "# yedek disindaki isler\n"
                                                   "15 1 * * * /usr/local/bin/temizle --eski  # gece temizligi\n"
                                                   "\n"
                                                   "@reboot /usr/bin/true\n");
// Written right above the schedule line. cronLineRunsTheProgramWithItsNames takes the line after
// it as the job.
const QString kIsaret = QStringLiteral("# KelmorBackup: gece yedegi (KelmorBackup /zamanla)");

// Gives an empty array when the file cannot be opened, so a crontab that was never written reads
// as an empty string.
QByteArray Oku(const QString& yol)
{
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates, so each call replaces what a marker or crontab file held before.
void Yaz(const QString& yol, const QByteArray& icerik)
{
    QFile f(yol);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(icerik);
}

} // namespace

class TestZamanla : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // m_sahte is one folder per test function and data tag, m_ev the home folder inside it, and
    // m_exe the program copy.
    QString m_sahte, m_ev, m_exe;
    // Output and error text of the last Calistir, which the next call overwrites.
    QString m_cikti, m_hata;

    QString Yol(const QString& ad) const { return m_sahte + QLatin1Char('/') + ad; }
    QString Crontab() const { return QString::fromUtf8(Oku(Yol(QStringLiteral("crontab")))); }
    QString UnitDosyasi(const QString& uzanti) const
    {
        // User units are expected under HOME's .config. Calistir removes XDG_CONFIG_HOME so a
        // value from the test environment cannot point elsewhere.
        return m_ev + QStringLiteral("/.config/systemd/user/kelmor-yedek.") + uzanti;
    }

    // Always passes "/zamanla" first. It returns -1 on a timeout or crash, so a hang shows up as a
    // wrong exit code.
    int Calistir(const QStringList& args, const QString& exe = QString())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"),
                   m_dir.filePath(QStringLiteral("bin")) + QDir::listSeparator() + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("HOME"), m_ev);
        env.insert(QStringLiteral("KELMOR_SAHTE_ZAMAN"), m_sahte);
        // The two XDG variables are removed, so the child sees only the HOME set above.
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_STATE_HOME"));
        p.setProcessEnvironment(env);
        p.start(exe.isEmpty() ? m_exe : exe, QStringList{QStringLiteral("/zamanla")} + args);
        const bool bitti = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
        m_cikti = TestPlatformu::ProgramCiktisi(p.readAllStandardOutput());
        m_hata = TestPlatformu::ProgramCiktisi(p.readAllStandardError());
        return bitti ? p.exitCode() : -1;
    }

    // Owner read, write and execute is enough for /bin/sh to run the script through PATH.
    void Sahte(const QString& ad, const char* metin)
    {
        const QString yol = m_dir.filePath(QStringLiteral("bin/") + ad);
        Yaz(yol, metin);
        QFile::setPermissions(yol, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private Q_SLOTS:
    // On a non-POSIX platform only the temporary folder is checked; taskSchedulerOnWindows makes
    // its own program copy.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (!TestPlatformu::Posix())
            return;
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("bin"))));
        Sahte(QStringLiteral("crontab"), kCrontab);
        Sahte(QStringLiteral("systemctl"), kSystemctl);
        Sahte(QStringLiteral("loginctl"), kLoginctl);
        // A copy in a folder with a blank in its name: the schedule must quote the path.
        const QString klasor = m_dir.filePath(QStringLiteral("program klasoru"));
        QVERIFY(QDir().mkpath(klasor));
        m_exe = klasor + QStringLiteral("/KelmorBackup");
        QVERIFY(QFile::copy(QStringLiteral(KELMOR_EXE), m_exe));
    }

    void init()
    {
        // On POSIX only taskSchedulerOnWindows is skipped; elsewhere every test except it is
        // skipped.
        const bool windows = QByteArray(QTest::currentTestFunction()) == "taskSchedulerOnWindows";
        if (TestPlatformu::Posix() == windows)
            QSKIP(windows ? "Task Scheduler is Windows'" : "crontab and systemd are the Linux schedulers");
        // Appending the data tag keeps each row's crontab, markers and call log apart.
        m_sahte = m_dir.filePath(QStringLiteral("sahte-") + QString::fromLatin1(QTest::currentTestFunction()) +
                                 QString::fromLatin1(QTest::currentDataTag()));
        m_ev = m_sahte + QStringLiteral("/ev");
        QVERIFY(QDir().mkpath(m_ev));
        // Lingering is "yes" by default, so only systemdTimer expects the hint.
        Yaz(Yol(QStringLiteral("linger")), "yes\n");
    }

    // Set, show, replace, remove: the user's lines survive each step, exactly.
    void crontabKeepsTheUsersLines_data()
    {
        QTest::addColumn<bool>("crontabVar");
        QTest::newRow("a crontab with the user's own lines") << true;
        QTest::newRow("no crontab yet") << false;
    }
    // The steps are set, show, replace, remove, and remove again. With no crontab, "once" is empty
    // and each result must be only our lines, or nothing at all.
    void crontabKeepsTheUsersLines()
    {
        QFETCH(bool, crontabVar);
        const QString once = crontabVar ? kKullaniciSatirlari : QString();
        if (crontabVar)
            Yaz(Yol(QStringLiteral("crontab")), once.toUtf8());

        QCOMPARE(Calistir({QStringLiteral("02:30"), QStringLiteral("shop"), QStringLiteral("muhasebe")}), 0);
        // The minute comes first and the hour's leading zero is dropped, so 02:30 becomes "30 2".
        // The path and each name are single-quoted, which covers the blank in the folder name.
        const QString satir = QStringLiteral("30 2 * * * '") + m_exe + QStringLiteral("' /yedek 'shop' 'muhasebe'");
        QCOMPARE(Crontab(), once + kIsaret + QLatin1Char('\n') + satir + QLatin1Char('\n'));
        QVERIFY2(m_cikti.contains(QStringLiteral("Zamanlama kuruldu: her gece 02:30: shop muhasebe (crontab)")),
                 qPrintable(m_cikti));

        QCOMPARE(Calistir({}), 0);
        QVERIFY2(m_cikti.startsWith(QStringLiteral("Zamanlama: her gece 02:30: shop muhasebe (crontab)\n"
                                                   "Sonraki calisma: ")),
                 qPrintable(m_cikti));

        // A one-digit hour is accepted: 3:05 becomes "5 3". The old line and its marker are
        // replaced, not added to.
        QCOMPARE(Calistir({QStringLiteral("3:05"), QStringLiteral("stok")}), 0);
        QCOMPARE(Crontab(),
                 once + kIsaret + QStringLiteral("\n5 3 * * * '") + m_exe + QStringLiteral("' /yedek 'stok'\n"));

        QCOMPARE(Calistir({QStringLiteral("--kaldir")}), 0);
        QCOMPARE(Crontab(), once);
        QCOMPARE(Calistir({}), 0);
        QCOMPARE(m_cikti, QStringLiteral("Zamanlama yok\n"));
        // A second removal finds nothing and is no error.
        QCOMPARE(Calistir({QStringLiteral("--kaldir")}), 0);
        QCOMPARE(Crontab(), once);
    }

    // The line cron hands to the shell starts this very program with these very names.
    void cronLineRunsTheProgramWithItsNames()
    {
        // The apostrophe, the quotes and the percent sign all need quoting, and cron treats an
        // unescaped '%' as a newline.
        const QString ad = QStringLiteral("it's 100% \"x\"");
        QCOMPARE(Calistir({QStringLiteral("23:59"), ad}), 0);
        const QStringList satirlar = Crontab().split(QLatin1Char('\n'));
        const qsizetype i = satirlar.indexOf(kIsaret);
        QVERIFY(i >= 0 && i + 1 < satirlar.size());
        // What cron does before the shell: "\%" is a percent sign, and the five time fields go.
        QVERIFY2(!satirlar.at(i + 1).contains(QRegularExpression(QStringLiteral("(^|[^\\\\])%"))),
                 qPrintable(satirlar.at(i + 1)));
        // Fields 0 to 4 are the five time fields, so the command starts at field 5. For "59 23 * *
        // * '...'" that is the quoted path.
        QString komut = satirlar.at(i + 1).section(QLatin1Char(' '), 5);
        // Undoes cron's percent escaping so that /bin/sh sees what cron would hand it.
        komut.replace(QStringLiteral("\\%"), QStringLiteral("%"));
        // The program itself runs: its backup fails (no server on the defaults), and its log names the database.
        QProcess sh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_ev);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        sh.setProcessEnvironment(env);
        // The working folder is "/", so the log is expected next to the program and not in a
        // folder of the test's.
        sh.setWorkingDirectory(QStringLiteral("/"));
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), komut});
        QVERIFY(sh.waitForFinished(120000));
        // Exit code 1: the backup itself fails, but the program did start.
        QCOMPARE(sh.exitCode(), 1);
        const QString log = QString::fromUtf8(Oku(QFileInfo(m_exe).path() + QStringLiteral("/kelmor_debug.log")));
        // The log line ends in CRLF, and the name must appear exactly as given.
        QVERIFY2(log.contains(QStringLiteral("BASSIZ YEDEK basliyor: db=") + ad + QStringLiteral("\r\n")),
                 qPrintable(log));
    }

    // With the user's service manager answering: a timer, the crontab left alone, and a
    // word about lingering when it is off.
    void systemdTimer()
    {
        // The "systemd" marker makes systemctl succeed, and "no" lingering should bring the
        // enable-linger hint.
        Yaz(Yol(QStringLiteral("systemd")), "");
        Yaz(Yol(QStringLiteral("linger")), "no\n");
        Yaz(Yol(QStringLiteral("crontab")), kKullaniciSatirlari.toUtf8());

        QCOMPARE(Calistir({QStringLiteral("02:30"), QStringLiteral("shop"), QStringLiteral("a%b")}), 0);
        QVERIFY2(m_cikti.contains(QStringLiteral("(systemd)")), qPrintable(m_cikti));
        QVERIFY2(m_cikti.contains(QStringLiteral("sudo loginctl enable-linger")), qPrintable(m_cikti));
        const QString servis = QString::fromUtf8(Oku(UnitDosyasi(QStringLiteral("service"))));
        const QString zamanlayici = QString::fromUtf8(Oku(UnitDosyasi(QStringLiteral("timer"))));
        // In the unit, the path and names are double-quoted, and '%' is doubled because systemd
        // expands '%' specifiers in ExecStart.
        QVERIFY2(
            servis.contains(QStringLiteral("ExecStart=\"") + m_exe + QStringLiteral("\" /yedek \"shop\" \"a%%b\"\n")),
            qPrintable(servis));
        QVERIFY2(zamanlayici.contains(QStringLiteral("OnCalendar=*-*-* 02:30:00\nPersistent=true\n")),
                 qPrintable(zamanlayici));
        const QString cagrilar = QString::fromUtf8(Oku(Yol(QStringLiteral("cagrilar"))));
        QVERIFY2(cagrilar.contains(QStringLiteral("systemctl --user daemon-reload\n"
                                                  "systemctl --user enable --now kelmor-yedek.timer\n")),
                 qPrintable(cagrilar));
        // Setting the timer leaves the user's crontab exactly as it was.
        QCOMPARE(Crontab(), kKullaniciSatirlari);

        // The units as systemd itself reads them.
        const QString analiz = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
        QVERIFY2(!analiz.isEmpty(), "systemd-analyze is missing (package systemd)");
        QProcess dogrula;
        dogrula.start(analiz, {QStringLiteral("verify"), UnitDosyasi(QStringLiteral("service")),
                               UnitDosyasi(QStringLiteral("timer"))});
        QVERIFY(dogrula.waitForFinished(60000));
        QVERIFY2(dogrula.exitCode() == 0, dogrula.readAllStandardError().constData());

        QCOMPARE(Calistir({}), 0);
        QVERIFY2(m_cikti.startsWith(QStringLiteral("Zamanlama: her gece 02:30: shop a%b (systemd)\n")),
                 qPrintable(m_cikti));

        // Removing the schedule disables the timer, deletes both unit files and leaves the crontab
        // as it was.
        QCOMPARE(Calistir({QStringLiteral("--kaldir")}), 0);
        QVERIFY(!QFileInfo::exists(UnitDosyasi(QStringLiteral("service"))));
        QVERIFY(!QFileInfo::exists(UnitDosyasi(QStringLiteral("timer"))));
        QVERIFY(QString::fromUtf8(Oku(Yol(QStringLiteral("cagrilar"))))
                    .contains(QStringLiteral("systemctl --user disable --now kelmor-yedek.timer\n")));
        QCOMPARE(Crontab(), kKullaniciSatirlari);
    }

    // Moving between keepers leaves one schedule: a timer set after a crontab line takes its place.
    void oneScheduleWhereverItWasKept()
    {
        // With no "systemd" marker the first run uses crontab. Once the marker appears the next
        // run sets a timer and takes our crontab line out. When the marker is gone again, crontab
        // returns and the timer files go.
        Yaz(Yol(QStringLiteral("crontab")), kKullaniciSatirlari.toUtf8());
        QCOMPARE(Calistir({QStringLiteral("01:00"), QStringLiteral("shop")}), 0);
        Yaz(Yol(QStringLiteral("systemd")), "");
        QCOMPARE(Calistir({QStringLiteral("04:00"), QStringLiteral("shop")}), 0);
        QCOMPARE(Crontab(), kKullaniciSatirlari);
        QVERIFY(QFileInfo::exists(UnitDosyasi(QStringLiteral("timer"))));
        QFile::remove(Yol(QStringLiteral("systemd")));
        QCOMPARE(Calistir({QStringLiteral("05:00"), QStringLiteral("shop")}), 0);
        QVERIFY(!QFileInfo::exists(UnitDosyasi(QStringLiteral("timer"))));
        QVERIFY(Crontab().contains(QStringLiteral("0 5 * * * '")));

        // A crontab line that cannot be taken out would leave two schedules: no timer then.
        Yaz(Yol(QStringLiteral("systemd")), "");
        // "-l" still works but "-" fails, so our crontab line cannot be taken out. The run exits 1
        // and no timer is written.
        Yaz(Yol(QStringLiteral("yazilamaz")), "");
        QCOMPARE(Calistir({QStringLiteral("06:00"), QStringLiteral("shop")}), 1);
        QVERIFY2(m_hata.startsWith(QStringLiteral("ZAMANLAMA HATA: crontab basarisiz")), qPrintable(m_hata));
        QVERIFY(!QFileInfo::exists(UnitDosyasi(QStringLiteral("timer"))));
        // A crontab the user may not read (cron.deny) holds no schedule of ours: the timer is set.
        QFile::remove(Yol(QStringLiteral("yazilamaz")));
        // "yazilamaz" is gone and "-l" now fails with a permission message. That is read as no
        // line of ours, and the timer is set.
        Yaz(Yol(QStringLiteral("okunamaz")), "");
        QCOMPARE(Calistir({QStringLiteral("06:00"), QStringLiteral("shop")}), 0);
        QVERIFY(QFileInfo::exists(UnitDosyasi(QStringLiteral("timer"))));
    }

    // Windows: the task through the system's own schtasks (under Wine its Task Scheduler
    // service keeps the task as a file in system32\\tasks, but cannot give its trigger back).
    void taskSchedulerOnWindows()
    {
        QProcess net;
        // The exit code is not checked, because the service may already be running.
        net.start(QStringLiteral("net.exe"), {QStringLiteral("start"), QStringLiteral("schedule")});
        net.waitForFinished(60000);
        const QString exe = m_dir.filePath(QStringLiteral("KelmorBackup.exe"));
        // A copy left by an earlier run is reused.
        QVERIFY(QFile::exists(exe) || QFile::copy(QStringLiteral(KELMOR_EXE), exe));
        // C:/windows is used when SystemRoot is unset.
        const QString gorev = qEnvironmentVariable("SystemRoot", QStringLiteral("C:/windows")) +
                              QStringLiteral("/system32/tasks/KelmorBackup");
        QCOMPARE(Calistir({QStringLiteral("02:30"), QStringLiteral("shop"), QStringLiteral("it's \"x\"")}, exe), 0);
        QVERIFY2(
            m_cikti.contains(QStringLiteral("Zamanlama kuruldu: her gece 02:30: shop it's \"x\" (Task Scheduler)")),
            qPrintable(m_cikti + m_hata));
        QVERIFY(QFileInfo::exists(gorev));
        QCOMPARE(Calistir({QStringLiteral("--kaldir")}, exe), 0);
        QVERIFY(!QFileInfo::exists(gorev));
    }

    void usageAndFailures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("yazilamaz");
        QTest::addColumn<int>("kod");
        QTest::addColumn<QString>("hata");
        // Usage errors exit 2 and print this line; a crontab failure exits 1 with its own message.
        const QString kullanim =
            QStringLiteral("ZAMANLAMA HATA: Kullanim: KelmorBackup /zamanla [HH:MM <dbadi> [dbadi ...] | --kaldir]\n");
        // "24:00" has an hour out of range. "02:3" is rejected for a one-digit minute, whereas a
        // one-digit hour such as "3:05" is accepted.
        QTest::newRow("no hour") << QStringList{QStringLiteral("24:00"), QStringLiteral("shop")} << false << 2
                                 << kullanim;
        QTest::newRow("no minute") << QStringList{QStringLiteral("02:3"), QStringLiteral("shop")} << false << 2
                                   << kullanim;
        QTest::newRow("no database") << QStringList{QStringLiteral("02:30")} << false << 2 << kullanim;
        QTest::newRow("a blank name") << QStringList{QStringLiteral("02:30"), QStringLiteral("shop"),
                                                     QStringLiteral(" ")}
                                      << false << 2 << kullanim;
        QTest::newRow("--kaldir with more")
            << QStringList{QStringLiteral("--kaldir"), QStringLiteral("shop")} << false << 2 << kullanim;
        QTest::newRow("crontab refuses the new table")
            << QStringList{QStringLiteral("02:30"), QStringLiteral("shop")} << true << 1
            << QStringLiteral(
                   "ZAMANLAMA HATA: crontab basarisiz (cikis kodu: 1): crontab: cannot write the new crontab\n");
    }
    void usageAndFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, yazilamaz);
        QFETCH(int, kod);
        QFETCH(QString, hata);
        // In every row, whether it fails on usage or on crontab, the user's crontab must come
        // through unchanged, and the whole error text is compared.
        Yaz(Yol(QStringLiteral("crontab")), kKullaniciSatirlari.toUtf8());
        if (yazilamaz)
            Yaz(Yol(QStringLiteral("yazilamaz")), "");
        QCOMPARE(Calistir(args), kod);
        QCOMPARE(m_hata, hata);
        QCOMPARE(Crontab(), kKullaniciSatirlari);
    }
};

QTEST_GUILESS_MAIN(TestZamanla)
#include "TestZamanla.moc"

/*
 * Checks the POSIX platform layer: running an external tool through SurecCalistir with its streams
 * redirected, stop signals passing on to that tool, new private temp files and folders, flushing
 * to disk, and choosing the settings and log folders. Betik writes the small shell scripts that
 * serve as tools, Kip reads back a path's mode and Umask sets the process umask for one scope.
 * Each process test fills a SurecIstegi, runs it once or twice and checks the fields of the
 * SurecSonucu it gets back. The tests share m_dir, the environment and the signal dispositions,
 * and each test puts back what it changes.
 */
#include "platform/DiskeIsle.h"
#include "platform/GuvenliDosya.h"
#include "platform/Sinyaller.h"
#include "platform/Sistem.h"
#include "platform/Surec.h"
#include "platform/Yollar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Writes "#!/bin/sh\n" followed by the body into a file in d, opened WriteOnly so an earlier
// script with the same name is replaced. The file is then made owner-only rwx, so that it can be
// started directly as Program.
QString Betik(const QTemporaryDir& d, const QString& ad, const QByteArray& govde)
{
    const QString yol = d.filePath(ad);
    QFile f(yol);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + govde);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return yol;
}

// Returns the permission bits together with the setuid, setgid and sticky bits (07777), or -1 when
// stat fails, so a comparison with 0600 also shows that those extra bits are clear.
int Kip(const QString& yol)
{
    struct stat st {};
    return ::stat(QFile::encodeName(yol).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Runs with the process umask set to `maske`, so that a mode shows what the code asked for.
struct Umask {
    // Holds the umask in force before construction, which ::umask returns, and the destructor puts
    // it back.
    mode_t Eski;
    explicit Umask(mode_t maske) : Eski(::umask(maske)) {}
    ~Umask() { ::umask(Eski); }
};
} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void stdoutToFileStderrCapturedExitCode()
    {
        // The script prints "out-" and its first argument to stdout, "err " and its second
        // argument to stderr, then exits with 7. The space and the quote in the arguments show
        // that each one reaches the script as a single argv entry.
        const QString tool = Betik(m_dir, QStringLiteral("t1"), "echo out-$1; echo \"err $2\" >&2; exit 7\n");
        SurecIstegi i;
        i.Program = tool;
        i.Argumanlar = {QStringLiteral("a b"), QStringLiteral("ş\"x")};
        i.CikisTuru = SurecIstegi::Cikis::Dosya;
        i.CikisDosyasi = m_dir.filePath(QStringLiteral("out.txt"));
        QFile::remove(i.CikisDosyasi);
        // The old content is longer than the tool's output, so the exact comparison below also
        // shows that the output file is truncated.
        DosyaYazSabit(i.CikisDosyasi, "old content that must go away");
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY(s.Basladi);
        QCOMPARE(s.CikisKodu, 7u);
        QCOMPARE(s.Stderr, QStringLiteral("err ş\"x\n"));
        QFile f(i.CikisDosyasi);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("out-a b\n"));
    }

    void hugeErrorStreamDoesNotBlock()
    {
        // Three million bytes on stderr are far more than a pipe holds. If stderr were read only
        // after the tool exits, the tool would block on its write and never exit.
        const QString tool =
            Betik(m_dir, QStringLiteral("t2"), "head -c 3000000 /dev/zero | tr '\\0' 'e' >&2; echo done\n");
        SurecIstegi i;
        i.Program = tool;
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY(s.Basladi);
        QCOMPARE(s.CikisKodu, 0u);
        QCOMPARE(s.Stderr.size(), 3000000);
    }

    void onlyStandardHandlesAreInherited()
    {
        // An open descriptor without close-on-exec must not reach the tool.
        int fd = ::open("/dev/null", O_RDONLY);
        QVERIFY(fd > 2);
        // /proc/self/fd lists the descriptors of the process that reads it.
        const QString tool = Betik(m_dir, QStringLiteral("t3"), "ls /proc/self/fd >&2\n");
        SurecIstegi i;
        i.Program = tool;
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        const SurecSonucu s = SurecCalistir(i);
        ::close(fd);
        QVERIFY(s.Basladi);
        // ls itself opens one descriptor to read the folder.
        QStringList fds = s.Stderr.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        fds.removeAll(QStringLiteral("0"));
        fds.removeAll(QStringLiteral("1"));
        fds.removeAll(QStringLiteral("2"));
        // Once 0, 1 and 2 are removed, only the descriptor ls uses for the folder may be left. A
        // leaked /dev/null descriptor would make two.
        QVERIFY2(fds.size() <= 1, qPrintable(s.Stderr));
    }

    void stdinFromFileAndSignals()
    {
        DosyaYazSabit(m_dir.filePath(QStringLiteral("in.txt")), "girdi\n");
        // cat copies stdin to stderr, then the shell kills itself with SIGKILL.
        const QString tool = Betik(m_dir, QStringLiteral("t4"), "cat >&2; kill -9 $$\n");
        SurecIstegi i;
        i.Program = tool;
        i.GirisTuru = SurecIstegi::Giris::Dosya;
        i.GirisDosyasi = m_dir.filePath(QStringLiteral("in.txt"));
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY(s.Basladi);
        QCOMPARE(s.Stderr, QStringLiteral("girdi\n"));
        // Death by a signal is reported as 128 plus the signal number, so SIGKILL gives 137.
        QCOMPARE(s.CikisKodu, 128u + 9u);
    }

    // Standard input through a pipe the run fills: the tool gets every byte in order
    // while its error stream is read in the same loop; the progress is what went in.
    void stdinFromAPipeFilledByTheRun()
    {
        // cat writes everything it reads from stdin into the file named by the first argument.
        const QString tool = Betik(m_dir, QStringLiteral("t5"), "cat > \"$1\"; echo read >&2\n");
        const QString cikti = m_dir.filePath(QStringLiteral("borudan.txt"));
        QByteArray icerik;
        // Builds just over 3 MiB (3 << 20 = 3145728 bytes) of numbered INSERT lines, so any byte
        // that goes missing or out of order shows in the comparison.
        for (int n = 0; icerik.size() < (3 << 20); ++n)
            icerik += "INSERT INTO t VALUES (" + QByteArray::number(n) + ");\n";
        SurecIstegi i;
        i.Program = tool;
        i.Argumanlar = {cikti};
        i.GirisTuru = SurecIstegi::Giris::Akis;
        qint64 verilen = 0;
        i.GirisKaynagi = [&](char* hedef, qint64 boyut) {
            // Gives at most 100000 bytes per call, and less when the buffer or the rest of the
            // content is smaller. Once everything is given it returns 0, which ends the input.
            const qint64 n = std::min<qint64>({boyut, icerik.size() - verilen, 100000});
            std::memcpy(hedef, icerik.constData() + verilen, size_t(n));
            verilen += n;
            return n;
        };
        int basladi = 0;
        i.Basladi = [&] { ++basladi; };
        QList<qint64> ilerleme;
        i.Ilerleme = [&](qint64 n) { ilerleme << n; };
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY(s.Basladi && s.DurumAlindi);
        QCOMPARE(s.CikisKodu, 0u);
        QCOMPARE(s.Stderr, QStringLiteral("read\n"));
        QVERIFY(!s.GirisKesildi);
        // The Basladi callback must be called exactly once, however many times the source is read.
        QCOMPARE(basladi, 1);
        QVERIFY(DosyaOkuSabit(cikti) == icerik);
        QVERIFY(!ilerleme.isEmpty());
        // The last progress value is the total number of bytes handed to the tool.
        QCOMPARE(ilerleme.last(), qint64(icerik.size()));
    }

    // A tool that stops reading its input (it ends early) ends nothing here: the run
    // goes on and reports the tool's own exit code. A source that fails stops the
    // tool, which must not take the input it got for the whole.
    void pipeInputThatEndsEarly_data()
    {
        QTest::addColumn<QByteArray>("govde");
        QTest::addColumn<bool>("kaynakBozulur");
        QTest::addColumn<int>("kod");
        // head reads 10 bytes and exits with 3 while the source could still give 64 MiB. The run
        // must stop feeding and report 3, and the input does not count as cut off.
        QTest::newRow("tool reads a little and ends") << QByteArray("head -c 10 >/dev/null; exit 3\n") << false << 3;
        // The tool reads forever and exits with 9 on SIGTERM. The source fails after 1 MiB, so the
        // code 9 shows that the run stopped the tool with SIGTERM.
        QTest::newRow("source fails half way")
            << QByteArray("trap 'exit 9' TERM; while :; do cat >/dev/null; sleep 1; done\n") << true << 9;
    }
    void pipeInputThatEndsEarly()
    {
        QFETCH(QByteArray, govde);
        QFETCH(bool, kaynakBozulur);
        QFETCH(int, kod);
        SurecIstegi i;
        i.Program = Betik(m_dir, QStringLiteral("t6"), govde);
        i.GirisTuru = SurecIstegi::Giris::Akis;
        qint64 verilen = 0;
        i.GirisKaynagi = [&](char* hedef, qint64 boyut) -> qint64 {
            if (kaynakBozulur && verilen >= (1 << 20))
                return -1;
            // Caps the healthy source at 64 MiB, after which it reports the end of the input.
            if (verilen >= (64 << 20))
                return 0;
            // Fills the whole buffer with 'x' and reports all of it as given.
            std::memset(hedef, 'x', size_t(boyut));
            verilen += boyut;
            return boyut;
        };
        QElapsedTimer t;
        t.start();
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY(s.Basladi && s.DurumAlindi);
        QCOMPARE(s.CikisKodu, quint32(kod));
        QCOMPARE(s.GirisKesildi, kaynakBozulur);
        // In both rows the tool must end long before the full 64 MiB could pass and before the
        // failing row's loop of one-second sleeps goes on.
        QVERIFY2(t.elapsed() < 4000, "the tool was not stopped at once");
    }

    // An input file: the tool's position in it, read from the handle it shares with
    // the run, while it runs.
    void inputFilePositionWhileTheToolRuns()
    {
        DosyaYazSabit(m_dir.filePath(QStringLiteral("konum.txt")), QByteArray(5000, 'k'));
        SurecIstegi i;
        i.Program = Betik(m_dir, QStringLiteral("t7"),
                          "dd bs=1000 count=1 of=/dev/null 2>/dev/null; sleep 1; cat >/dev/null\n");
        i.GirisTuru = SurecIstegi::Giris::Dosya;
        i.GirisDosyasi = m_dir.filePath(QStringLiteral("konum.txt"));
        QList<qint64> ilerleme;
        i.Ilerleme = [&](qint64 n) { ilerleme << n; };
        QVERIFY(SurecCalistir(i).DurumAlindi);
        // On failure, the message shows how many progress values came in.
        QVERIFY2(ilerleme.contains(1000), qPrintable(QString::number(ilerleme.size())));
        QCOMPARE(ilerleme.last(), qint64(5000));
        // The position read from the shared handle never goes back.
        QVERIFY(std::is_sorted(ilerleme.cbegin(), ilerleme.cend()));
    }

    void failuresToStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("cikis");
        QTest::addColumn<QString>("giris");
        // A missing program, a missing output folder and a missing input file must each keep the
        // tool from starting and give ENOENT in SistemHatasi.
        QTest::newRow("missing tool") << m_dir.filePath(QStringLiteral("none")) << QString() << QString();
        QTest::newRow("output in missing folder")
            << QStringLiteral("/bin/true") << m_dir.filePath(QStringLiteral("no/such/out.sql")) << QString();
        QTest::newRow("missing input") << QStringLiteral("/bin/true") << QString()
                                       << m_dir.filePath(QStringLiteral("none.sql"));
    }

    void failuresToStart()
    {
        QFETCH(QString, program);
        QFETCH(QString, cikis);
        QFETCH(QString, giris);
        SurecIstegi i;
        i.Program = program;
        if (!cikis.isEmpty()) {
            i.CikisTuru = SurecIstegi::Cikis::Dosya;
            i.CikisDosyasi = cikis;
        }
        if (!giris.isEmpty()) {
            i.GirisTuru = SurecIstegi::Giris::Dosya;
            i.GirisDosyasi = giris;
        }
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY(!s.Basladi);
        QCOMPARE(s.SistemHatasi, quint32(ENOENT));
    }

    void secureTempFilesAreNewAndPrivate()
    {
        QString y1, y2, h;
        // Arguments are the folder, name prefix, suffix and content. The path comes back in the
        // fifth argument and a message in the last.
        QVERIFY(YeniGeciciDosyaYaz(m_dir.path(), QStringLiteral("kelmor_"), QStringLiteral(".cnf"), "a", y1, h));
        QVERIFY(YeniGeciciDosyaYaz(m_dir.path(), QStringLiteral("kelmor_"), QStringLiteral(".cnf"), "b", y2, h));
        // Two calls in a row must give two different files.
        QVERIFY(y1 != y2); // same tick or not, never the same file
        QVERIFY(QFileInfo(y1).fileName().startsWith(QStringLiteral("kelmor_")));
        QVERIFY(y1.endsWith(QStringLiteral(".cnf")));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(y1).constData(), &st), 0);
        // The file mode is checked with the type bits masked off by 0777.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QString k1, k2;
        QVERIFY(YeniGeciciKlasor(m_dir.path(), QStringLiteral("kelmor_restore_"), k1, h));
        QVERIFY(YeniGeciciKlasor(m_dir.path(), QStringLiteral("kelmor_restore_"), k2, h));
        QVERIFY(k1 != k2);
        QCOMPARE(::stat(QFile::encodeName(k1).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QString y3;
        // The parent folder does not exist, so the call fails, leaves the path empty and puts text
        // into h.
        QVERIFY(!YeniGeciciDosyaYaz(m_dir.filePath(QStringLiteral("yok/yok")), QStringLiteral("k_"),
                                    QStringLiteral(".cnf"), "x", y3, h));
        QVERIFY(y3.isEmpty());
        QVERIFY(!h.isEmpty());
    }

    // A parent that ignored SIGCHLD leaves it ignored for us: the system reaps the tool
    // and its status is lost. That is reported as such, never as exit code 0, and the
    // program's first step puts SIGCHLD back to its default.
    void ignoredSigchldLosesNoStatus()
    {
        // Reuses the name t5 and so replaces the earlier script of that name.
        const QString tool = Betik(m_dir, QStringLiteral("t5"), "echo e >&2; exit 2\n");
        SurecIstegi i;
        i.Program = tool;
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        ::signal(SIGCHLD, SIG_IGN);
        const SurecSonucu kayip = SurecCalistir(i);
        // Putting SIGCHLD back to its default lets the second run collect the real exit status.
        SinyalleriVarsayilanaDondur();
        const SurecSonucu alindi = SurecCalistir(i);
        ::signal(SIGCHLD, SIG_DFL);
        QVERIFY(kayip.Basladi);
        QVERIFY(!kayip.DurumAlindi);
        QCOMPARE(kayip.SistemHatasi, quint32(ECHILD));
        // Stderr is still captured in full when the status is lost.
        QCOMPARE(kayip.Stderr, QStringLiteral("e\n"));
        QVERIFY(alindi.DurumAlindi);
        QCOMPARE(alindi.CikisKodu, 2u);
    }

    // Whatever the umask, the output file is its owner's only, also one that was there.
    void outputFileIsPrivate()
    {
        const QString tool = Betik(m_dir, QStringLiteral("t6"), "echo dump\n");
        SurecIstegi i;
        i.Program = tool;
        i.CikisTuru = SurecIstegi::Cikis::Dosya;
        i.CikisDosyasi = m_dir.filePath(QStringLiteral("ozel.sql"));
        // With umask 0, nothing masks the mode the code asks for, so 0600 shows what the code
        // itself sets. The umask stays in force until the function returns.
        Umask u(0);
        QVERIFY(SurecCalistir(i).DurumAlindi);
        QCOMPARE(Kip(i.CikisDosyasi), 0600);
        // Widening an existing output file to 0644 and running again checks that the run brings it
        // back to 0600.
        QCOMPARE(::chmod(QFile::encodeName(i.CikisDosyasi).constData(), 0644), 0);
        QVERIFY(SurecCalistir(i).DurumAlindi);
        QCOMPARE(Kip(i.CikisDosyasi), 0600);
    }

    // Once stops are caught, a stop reaches the running tool: SIGTERM, and SIGKILL when
    // the tool ignores it; a stop that came before the start stops the tool at once.
    void stopReachesTheTool_data()
    {
        QTest::addColumn<QByteArray>("govde");
        QTest::addColumn<int>("sinyal");
        QTest::addColumn<bool>("once");
        QTest::addColumn<quint32>("kod");
        QTest::addColumn<QString>("ad");
        QTest::newRow("SIGTERM during the run")
            << QByteArray("echo basladi >&2; exec sleep 30\n") << SIGTERM << false << 128u + SIGTERM << "SIGTERM";
        // A SIGINT to this process still reaches the tool as SIGTERM, so the expected code is 128
        // plus SIGTERM.
        QTest::newRow("SIGINT during the run, the tool gets SIGTERM")
            << QByteArray("echo basladi >&2; exec sleep 30\n") << SIGINT << false << 128u + SIGTERM << "SIGINT";
        // Raised before SurecCalistir, so the run must see the stop that is already pending and
        // stop the tool at once.
        QTest::newRow("SIGHUP before the start")
            << QByteArray("exec sleep 30\n") << SIGHUP << true << 128u + SIGTERM << "SIGHUP";
        // trap '' TERM leaves SIGTERM ignored across the exec, so only SIGKILL ends the sleep,
        // giving 128 plus 9.
        QTest::newRow("a tool that ignores SIGTERM is killed")
            << QByteArray("trap '' TERM; echo basladi >&2; exec sleep 30\n") << SIGTERM << false << 128u + SIGKILL
            << "SIGTERM";
    }

    void stopReachesTheTool()
    {
        QFETCH(QByteArray, govde);
        QFETCH(int, sinyal);
        QFETCH(bool, once);
        QFETCH(quint32, kod);
        QFETCH(QString, ad);
        // With stop signals caught, the signals sent below do not end the test process itself.
        DurdurmaSinyalleriniYakala();
        const QString tool = Betik(m_dir, QStringLiteral("t7"), govde);
        SurecIstegi i;
        i.Program = tool;
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        if (once)
            ::raise(sinyal);
        // A real signal to this process, from another thread, once the tool runs.
        std::thread gonderen([&] {
            if (!once) {
                // Waits 300 ms so the tool has time to start before the signal is sent.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                ::kill(::getpid(), sinyal);
            }
        });
        QElapsedTimer t;
        t.start();
        const SurecSonucu s = SurecCalistir(i);
        gonderen.join();
        const QString gelen = DurdurmaSinyali();
        // The caught signal's name is read and then cleared. The check at the end shows that the
        // clearing worked, so the next row starts with no stop pending.
        DurdurmaSinyaliniUnut();
        QVERIFY(s.DurumAlindi);
        QCOMPARE(s.CikisKodu, kod);
        QCOMPARE(gelen, ad);
        // The 15-second bound is far below the tool's 30-second sleep and leaves room for any wait
        // before SIGKILL.
        QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(DurdurmaSinyali().isEmpty());
    }

    // New folders and their new parents are the owner's only; a folder that was there
    // keeps its mode; a file in the way is an error that names the place.
    void privateFoldersWithParents()
    {
        Umask u(0);
        const QString var = m_dir.filePath(QStringLiteral("var"));
        QVERIFY(QDir().mkpath(var));
        // A folder that already exists is set to 0755 and must keep that mode.
        QCOMPARE(::chmod(QFile::encodeName(var).constData(), 0755), 0);
        QString hata;
        // The trailing slash is accepted, and both missing levels a and b are made with mode 0700.
        QVERIFY2(OzelKlasorOlustur(var + QStringLiteral("/a/b/"), hata), qPrintable(hata));
        QCOMPARE(Kip(var), 0755);
        QCOMPARE(Kip(var + QStringLiteral("/a")), 0700);
        QCOMPARE(Kip(var + QStringLiteral("/a/b")), 0700);
        QVERIFY(OzelKlasorOlustur(var + QStringLiteral("/a/b"), hata)); // there already: fine
        DosyaYazSabit(var + QStringLiteral("/dosya"), "x");
        // A path through a regular file fails, and the message names the file in the way,
        // "var/dosya", followed by the system text for ENOTDIR.
        QVERIFY(!OzelKlasorOlustur(var + QStringLiteral("/dosya/c"), hata));
        QCOMPARE(hata, var + QStringLiteral("/dosya: ") + SistemHataMetni(ENOTDIR));
    }

    void systemTextForAnErrorNumber()
    {
        // The expected strings are the system's own messages for these error numbers.
        QCOMPARE(SistemHataMetni(EROFS), QStringLiteral("Read-only file system"));
        QCOMPARE(SistemHataMetni(ECHILD), QStringLiteral("No child processes"));
    }

    void flushingToDisk()
    {
        const QString f = m_dir.filePath(QStringLiteral("kalici"));
        DosyaYazSabit(f, "x");
        QString hata;
        QVERIFY2(DosyaDiskeIsle(f, hata), qPrintable(hata));
        QVERIFY2(KlasorDiskeIsle(m_dir.path(), hata), qPrintable(hata));
        QVERIFY(!DosyaDiskeIsle(m_dir.filePath(QStringLiteral("yok")), hata));
        // The expected message is the missing path, then ": ", then the system text for ENOENT.
        QCOMPARE(hata, m_dir.filePath(QStringLiteral("yok: ")) + SistemHataMetni(ENOENT));
    }

    void folderFromTheSettings_data()
    {
        QTest::addColumn<QString>("klasor");
        QTest::addColumn<bool>("tam");
        // The boolean column says whether KlasoruCoz reports the folder as complete; the text
        // column is what it gives back.
        QTest::addColumn<QString>("sonuc"); // "~" stands for the home folder
        QTest::newRow("absolute") << "/var/yedek" << true << "/var/yedek";
        QTest::newRow("home") << "~/yedek" << true << "~/yedek";
        QTest::newRow("home alone") << "~" << true << "~";
        QTest::newRow("relative") << "yedek" << false << "yedek";
        QTest::newRow("dot") << "./yedek" << false << "./yedek";
        // Only "~" and "~/..." expand, so another user's home stays as written and counts as not
        // complete.
        QTest::newRow("another user's home is not expanded") << "~root/yedek" << false << "~root/yedek";
        // A blank setting is returned unchanged and still reported as complete.
        QTest::newRow("blank stays blank") << "  " << true << "  ";
    }

    void folderFromTheSettings()
    {
        QFETCH(QString, klasor);
        QFETCH(bool, tam);
        QFETCH(QString, sonuc);
        QString s;
        QCOMPARE(KlasoruCoz(klasor, s), tam);
        // "~" is replaced by the home folder only in rows reported complete, so the "~root" row
        // keeps its tilde.
        if (sonuc.startsWith(QLatin1Char('~')) && tam)
            sonuc = QDir::homePath() + sonuc.mid(1);
        QCOMPARE(s, sonuc);
    }

    // Next to the executable while that is the user's own folder; in the user's XDG
    // folders when a package put the program among the system's programs.
    void whereSettingsAndLogLive_data()
    {
        QTest::addColumn<QString>("exe"); // "<t>" stands for a temporary folder
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("ayar");
        QTest::addColumn<QString>("log");
        QTest::newRow("own folder") << "<t>/prog"
                                    << "<t>/cfg"
                                    << "<t>/st"
                                    << "<t>/prog"
                                    << "<t>/prog";
        // A system folder such as /usr/bin sends settings to XDG_CONFIG_HOME/KelmorBackup and the
        // log to XDG_STATE_HOME/KelmorBackup.
        QTest::newRow("/usr/bin") << "/usr/bin"
                                  << "<t>/cfg"
                                  << "<t>/st"
                                  << "<t>/cfg/KelmorBackup"
                                  << "<t>/st/KelmorBackup";
        // With the XDG variables unset, the defaults under HOME, .config and .local/state, are
        // used.
        QTest::newRow("/usr/local/bin, defaults")
            << "/usr/local/bin" << QString() << QString() << "<t>/ev/.config/KelmorBackup"
            << "<t>/ev/.local/state/KelmorBackup";
        // Relative XDG values are ignored and the defaults under HOME are used instead.
        QTest::newRow("/bin, relative XDG ignored") << "/bin"
                                                    << "cfg"
                                                    << "st"
                                                    << "<t>/ev/.config/KelmorBackup"
                                                    << "<t>/ev/.local/state/KelmorBackup";
        QTest::newRow("/opt/<name>/bin") << "/opt/kelmor/bin"
                                         << "<t>/cfg"
                                         << "<t>/st"
                                         << "<t>/cfg/KelmorBackup"
                                         << "<t>/st/KelmorBackup";
    }

    void whereSettingsAndLogLive()
    {
        QFETCH(QString, exe);
        QFETCH(QString, config);
        QFETCH(QString, state);
        QFETCH(QString, ayar);
        QFETCH(QString, log);
        // Replaces "<t>" with the temporary folder.
        const auto yer = [this](QString s) { return s.replace(QStringLiteral("<t>"), m_dir.path()); };
        // Makes the "own folder" row's program folder, which the other rows do not need.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("prog"))));
        // qgetenv gives a null array for an unset variable, and OrtamiGeriKoy turns that back into
        // unsetting it.
        const QByteArray eski[] = {qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_STATE_HOME"), qgetenv("HOME")};
        const auto koy = [](const char* ad, const QString& deger) {
            // An empty value in the table means the variable is unset, as the defaults rows need.
            if (deger.isEmpty())
                qunsetenv(ad);
            else
                qputenv(ad, QFile::encodeName(deger));
        };
        koy("XDG_CONFIG_HOME", yer(config));
        koy("XDG_STATE_HOME", yer(state));
        koy("HOME", yer(QStringLiteral("<t>/ev")));
        ExeKlasoruAyarla(yer(exe));
        const QString a = AyarKlasoru();
        const QString l = LogKlasoru();
        // Both folders are read first and the environment is put back before any QCOMPARE. A
        // failed comparison returns early, so this order keeps the changed variables from reaching
        // later tests.
        ExeKlasoruAyarla(QString());
        OrtamiGeriKoy("XDG_CONFIG_HOME", eski[0]);
        OrtamiGeriKoy("XDG_STATE_HOME", eski[1]);
        OrtamiGeriKoy("HOME", eski[2]);
        QCOMPARE(a, yer(ayar));
        QCOMPARE(l, yer(log));
        // Working out the settings folder must not create it.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("cfg")))); // nothing is made here
    }

    // A service started without HOME still has its account's home.
    void homeWithoutHome()
    {
        const QByteArray eski = qgetenv("HOME");
        // With HOME unset, EvKlasoru must give the home folder of the real user id's passwd entry.
        qunsetenv("HOME");
        const QString ev = EvKlasoru();
        OrtamiGeriKoy("HOME", eski);
        const struct passwd* pw = ::getpwuid(::getuid());
        QVERIFY(pw);
        QCOMPARE(ev, QFile::decodeName(pw->pw_dir));
    }

private:
    static void OrtamiGeriKoy(const char* ad, const QByteArray& eski)
    {
        // A null array means the variable was unset before. A set but empty value is put back as
        // empty.
        if (eski.isNull())
            qunsetenv(ad);
        else
            qputenv(ad, eski);
    }
    static QByteArray DosyaOkuSabit(const QString& yol)
    {
        QFile f(yol);
        // Gives an empty array when the file cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void DosyaYazSabit(const QString& yol, const QByteArray& b)
    {
        QFile f(yol);
        // Truncate makes the file hold exactly b, whatever was there before.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(b);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "TestPlatform.moc"

#include "platform/DiskeIsle.h"
#include "platform/GuvenliDosya.h"
#include "platform/Sinyaller.h"
#include "platform/Sistem.h"
#include "platform/Surec.h"
#include "platform/Yollar.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {
// A shell script, for what only POSIX tests ask of a tool (ending by a signal, modes).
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

// A run of `program` as the program starts its tools on each system: the argument vector
// (POSIX) and the command line (Windows).
SurecIstegi Istek(const QString& program, const QStringList& argumanlar = {})
{
    SurecIstegi i;
    i.Program = program;
    i.Argumanlar = argumanlar;
    i.KomutSatiri = WindowsTirnakla(QDir::toNativeSeparators(program));
    for (const QString& a : argumanlar)
        i.KomutSatiri += u' ' + WindowsTirnakla(a);
    return i;
}

QString Dump() { return TestPlatformu::SahteArac(QStringLiteral("dump"), QStringLiteral("mariadb-dump")); }
QString Client() { return TestPlatformu::SahteArac(QStringLiteral("client"), QStringLiteral("mariadb")); }

const char* const kSahteDegiskenler[] = {"KELMOR_FAKE_KAYIT", "KELMOR_FAKE_STDOUT", "KELMOR_FAKE_STDERR",
                                         "KELMOR_FAKE_EXIT",  "KELMOR_FAKE_CIKIS",  "KELMOR_FAKE_TUTAMAK",
                                         "KELMOR_FAKE_UYKU",  "KELMOR_FAKE_OKU"};
} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString Dosya(const QString& ad, const QByteArray& icerik)
    {
        const QString yol = m_dir.filePath(ad);
        DosyaYazSabit(yol, icerik);
        return yol;
    }

private Q_SLOTS:
    void init()
    {
        for (const char* ad : kSahteDegiskenler)
            qunsetenv(ad);
    }

    // The output file lies in a folder given with "/", as every path the program makes:
    // on Windows the native path handed to the system must live as long as the call.
    void stdoutToFileStderrCapturedExitCode()
    {
        qputenv("KELMOR_FAKE_KAYIT", QFile::encodeName(m_dir.filePath(QStringLiteral("k1"))));
        qputenv("KELMOR_FAKE_STDOUT", QFile::encodeName(Dosya(QStringLiteral("o1"), "out-a b\n")));
        // The error stream is text in the system's 8-bit code page ("ö" is in every Latin one).
        qputenv("KELMOR_FAKE_STDERR",
                QFile::encodeName(Dosya(QStringLiteral("e1"), QStringLiteral("err ö\"x\n").toLocal8Bit())));
        qputenv("KELMOR_FAKE_EXIT", "7");
        SurecIstegi i = Istek(Dump(), {QStringLiteral("a b"), QStringLiteral("ş\"x"), QStringLiteral("c:\\d\\")});
        i.CikisTuru = SurecIstegi::Cikis::Dosya;
        i.CikisDosyasi = m_dir.filePath(QStringLiteral("out.txt"));
        DosyaYazSabit(i.CikisDosyasi, "old content that must go away");
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY2(s.Basladi, qPrintable(SistemHataMetni(s.SistemHatasi)));
        QVERIFY(s.DurumAlindi);
        QCOMPARE(s.CikisKodu, 7u);
        QCOMPARE(s.Stderr, QStringLiteral("err ö\"x\n"));
        QFile f(i.CikisDosyasi);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("out-a b\n"));
        QCOMPARE(QString::fromUtf8(DosyaOku(m_dir.filePath(QStringLiteral("k1.args")))),
                 QStringLiteral("a b\nş\"x\nc:\\d\\\n"));
    }

    void hugeErrorStreamDoesNotBlock()
    {
        qputenv("KELMOR_FAKE_STDERR", QFile::encodeName(Dosya(QStringLiteral("e2"), QByteArray(3000000, 'e'))));
        qputenv("KELMOR_FAKE_STDOUT", QFile::encodeName(Dosya(QStringLiteral("o2"), "done\n")));
        SurecIstegi i = Istek(Dump());
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY(s.Basladi);
        QVERIFY(s.DurumAlindi);
        QCOMPARE(s.CikisKodu, 0u);
        QCOMPARE(s.Stderr.size(), 3000000);
    }

    // An inheritable descriptor (handle) of this process must not reach the tool: only the
    // three standard ones do.
    void onlyStandardHandlesAreInherited()
    {
        TestPlatformu::AcikTutamak acik;
        qputenv("KELMOR_FAKE_TUTAMAK", QByteArray::number(acik.Numara()));
        SurecIstegi i = Istek(Dump());
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY(s.DurumAlindi);
        QCOMPARE(s.Stderr, QStringLiteral("tutamak %1: kapali\n").arg(acik.Numara()));
    }

    void stdinFromFile()
    {
        const QString kayit = m_dir.filePath(QStringLiteral("k3"));
        qputenv("KELMOR_FAKE_KAYIT", QFile::encodeName(kayit));
        qputenv("KELMOR_FAKE_CIKIS", "3");
        const QByteArray girdi("girdi\r\n\0ikinci satir\n", 21);
        SurecIstegi i = Istek(Client());
        i.GirisTuru = SurecIstegi::Giris::Dosya;
        i.GirisDosyasi = Dosya(QStringLiteral("in.txt"), girdi);
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY(s.DurumAlindi);
        QCOMPARE(s.CikisKodu, 3u);
        QCOMPARE(DosyaOku(kayit + QStringLiteral("/stdin")), girdi);
    }

    void toolEndedBySignal()
    {
        YALNIZ_POSIX("a tool ended by a signal");
        DosyaYazSabit(m_dir.filePath(QStringLiteral("in.txt")), "girdi\n");
        const QString tool = Betik(m_dir, QStringLiteral("t4"), "cat >&2; kill -9 $$\n");
        SurecIstegi i;
        i.Program = tool;
        i.GirisTuru = SurecIstegi::Giris::Dosya;
        i.GirisDosyasi = m_dir.filePath(QStringLiteral("in.txt"));
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY(s.Basladi);
        QCOMPARE(s.Stderr, QStringLiteral("girdi\n"));
        QCOMPARE(s.CikisKodu, 128u + 9u);
    }

    // A file that looks like a program but is not one of this system's: never a run that
    // passed. (Wine starts a Linux program from such a file and gives no process back to
    // wait for; its exit status is lost, and that must show.)
    void aProgramItCannotFollowIsNeverASuccess()
    {
        const QString yol = m_dir.filePath(QStringLiteral("yabanci.exe"));
        TestPlatformu::YabanciProgramYaz(yol);
        SurecIstegi i = Istek(yol);
        i.CikisTuru = SurecIstegi::Cikis::Dosya;
        i.CikisDosyasi = m_dir.filePath(QStringLiteral("yabanci.out"));
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY2(!s.Basladi || !s.DurumAlindi, qPrintable(QString::number(s.CikisKodu)));
        QVERIFY(s.SistemHatasi != 0);
    }

    // Standard input through a pipe the run fills: the tool gets every byte in order
    // while its error stream is read in the same loop; the progress is what went in.
    void stdinFromAPipeFilledByTheRun()
    {
        const QString kayit = m_dir.filePath(QStringLiteral("k5"));
        qputenv("KELMOR_FAKE_KAYIT", QFile::encodeName(kayit));
        qputenv("KELMOR_FAKE_STDERR", "read\n");
        QByteArray icerik;
        for (int n = 0; icerik.size() < (3 << 20); ++n)
            icerik += "INSERT INTO t VALUES (" + QByteArray::number(n) + ");\n";
        SurecIstegi i = Istek(Client());
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        i.GirisTuru = SurecIstegi::Giris::Akis;
        qint64 verilen = 0;
        i.GirisKaynagi = [&](char* hedef, qint64 boyut) {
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
        QVERIFY2(s.Basladi && s.DurumAlindi, qPrintable(SistemHataMetni(s.SistemHatasi)));
        QCOMPARE(s.CikisKodu, 0u);
        QCOMPARE(s.Stderr, QStringLiteral("read\n"));
        QVERIFY(!s.GirisKesildi);
        QCOMPARE(basladi, 1);
        QVERIFY(DosyaOku(kayit + QStringLiteral("/stdin")) == icerik);
        QVERIFY(!ilerleme.isEmpty());
        QCOMPARE(ilerleme.last(), qint64(icerik.size()));
    }

    // A tool that stops reading its input (it ends early) ends nothing here: the run
    // goes on and reports the tool's own exit code. A source that fails stops the
    // tool, which must not take the input it got for the whole: it ends as a stop ends
    // it (SIGTERM; TerminateProcess with exit code 1 on Windows).
    void pipeInputThatEndsEarly_data()
    {
        QTest::addColumn<bool>("kaynakBozulur");
        QTest::addColumn<quint32>("kod");
        QTest::newRow("tool reads a little and ends") << false << 3u;
        QTest::newRow("source fails half way")
            << true << (TestPlatformu::Posix() ? 128u + quint32(TestPlatformu::Sinyal("SIGTERM")) : 1u);
    }
    void pipeInputThatEndsEarly()
    {
        QFETCH(bool, kaynakBozulur);
        QFETCH(quint32, kod);
        if (kaynakBozulur) {
            // Reads all it gets, then waits long: only a stop ends it soon.
            qputenv("KELMOR_FAKE_KAYIT", QFile::encodeName(m_dir.filePath(QStringLiteral("k6"))));
            qputenv("KELMOR_FAKE_UYKU", "30");
        } else {
            qputenv("KELMOR_FAKE_OKU", "10");
            qputenv("KELMOR_FAKE_CIKIS", "3");
        }
        SurecIstegi i = Istek(Client());
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        i.GirisTuru = SurecIstegi::Giris::Akis;
        qint64 verilen = 0;
        i.GirisKaynagi = [&](char* hedef, qint64 boyut) -> qint64 {
            if (kaynakBozulur && verilen >= (1 << 20))
                return -1;
            if (verilen >= (64 << 20))
                return 0;
            std::memset(hedef, 'x', size_t(boyut));
            verilen += boyut;
            return boyut;
        };
        QElapsedTimer t;
        t.start();
        const SurecSonucu s = SurecCalistir(i);
        QVERIFY2(s.Basladi && s.DurumAlindi, qPrintable(SistemHataMetni(s.SistemHatasi)));
        QCOMPARE(s.CikisKodu, kod);
        QCOMPARE(s.GirisKesildi, kaynakBozulur);
        QVERIFY2(t.elapsed() < 4000, "the tool was not stopped at once");
    }

    // An input file: the tool's position in it, read from the handle it shares with
    // the run, while it runs.
    void inputFilePositionWhileTheToolRuns()
    {
        qputenv("KELMOR_FAKE_OKU", "1000:1"); // 1000 bytes, a second's wait, the rest
        SurecIstegi i = Istek(Client());
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        i.GirisTuru = SurecIstegi::Giris::Dosya;
        i.GirisDosyasi = Dosya(QStringLiteral("konum.txt"), QByteArray(5000, 'k'));
        QList<qint64> ilerleme;
        i.Ilerleme = [&](qint64 n) { ilerleme << n; };
        QVERIFY(SurecCalistir(i).DurumAlindi);
        QVERIFY2(ilerleme.contains(1000), qPrintable(QString::number(ilerleme.size())));
        QCOMPARE(ilerleme.last(), qint64(5000));
        QVERIFY(std::is_sorted(ilerleme.cbegin(), ilerleme.cend()));
    }

    void failuresToStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("cikis");
        QTest::addColumn<QString>("giris");
        QTest::addColumn<quint32>("hata");
        QTest::newRow("missing tool") << m_dir.filePath(QStringLiteral("none")) << QString() << QString()
                                      << TestPlatformu::HataDosyaYok();
        QTest::newRow("output in missing folder") << Dump() << m_dir.filePath(QStringLiteral("no/such/out.sql"))
                                                  << QString() << TestPlatformu::HataKlasorYok();
        QTest::newRow("missing input") << Dump() << QString() << m_dir.filePath(QStringLiteral("none.sql"))
                                       << TestPlatformu::HataDosyaYok();
    }

    void failuresToStart()
    {
        QFETCH(QString, program);
        QFETCH(QString, cikis);
        QFETCH(QString, giris);
        QFETCH(quint32, hata);
        SurecIstegi i = Istek(program);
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
        QCOMPARE(s.SistemHatasi, hata);
    }

    void secureTempFilesAreNewAndPrivate()
    {
        QString y1, y2, h;
        QVERIFY(YeniGeciciDosyaYaz(m_dir.path(), QStringLiteral("kelmor_"), QStringLiteral(".cnf"), "a", y1, h));
        QVERIFY(YeniGeciciDosyaYaz(m_dir.path(), QStringLiteral("kelmor_"), QStringLiteral(".cnf"), "b", y2, h));
        QVERIFY(y1 != y2); // same tick or not, never the same file
        QVERIFY(QFileInfo(y1).fileName().startsWith(QStringLiteral("kelmor_")));
        QVERIFY(y1.endsWith(QStringLiteral(".cnf")));
        QString k1, k2;
        QVERIFY(YeniGeciciKlasor(m_dir.path(), QStringLiteral("kelmor_restore_"), k1, h));
        QVERIFY(YeniGeciciKlasor(m_dir.path(), QStringLiteral("kelmor_restore_"), k2, h));
        QVERIFY(k1 != k2);
        QString y3;
        QVERIFY(!YeniGeciciDosyaYaz(m_dir.filePath(QStringLiteral("yok/yok")), QStringLiteral("k_"),
                                    QStringLiteral(".cnf"), "x", y3, h));
        QVERIFY(y3.isEmpty());
        QVERIFY(!h.isEmpty());
        YALNIZ_POSIX("file modes");
        QCOMPARE(TestPlatformu::Kip(y1) & 0777, 0600);
        QCOMPARE(TestPlatformu::Kip(k1) & 0777, 0700);
    }

    // A parent that ignored SIGCHLD leaves it ignored for us: the system reaps the tool
    // and its status is lost. That is reported as such, never as exit code 0, and the
    // program's first step puts SIGCHLD back to its default.
    void ignoredSigchldLosesNoStatus()
    {
        YALNIZ_POSIX("SIGCHLD");
        const QString tool = Betik(m_dir, QStringLiteral("t5"), "echo e >&2; exit 2\n");
        SurecIstegi i;
        i.Program = tool;
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        TestPlatformu::SigchldYokSay(true);
        const SurecSonucu kayip = SurecCalistir(i);
        SinyalleriVarsayilanaDondur();
        const SurecSonucu alindi = SurecCalistir(i);
        TestPlatformu::SigchldYokSay(false);
        QVERIFY(kayip.Basladi);
        QVERIFY(!kayip.DurumAlindi);
        QCOMPARE(kayip.SistemHatasi, quint32(ECHILD));
        QCOMPARE(kayip.Stderr, QStringLiteral("e\n"));
        QVERIFY(alindi.DurumAlindi);
        QCOMPARE(alindi.CikisKodu, 2u);
    }

    // Whatever the umask, the output file is its owner's only, also one that was there.
    void outputFileIsPrivate()
    {
        YALNIZ_POSIX("file modes");
        const QString tool = Betik(m_dir, QStringLiteral("t6"), "echo dump\n");
        SurecIstegi i;
        i.Program = tool;
        i.CikisTuru = SurecIstegi::Cikis::Dosya;
        i.CikisDosyasi = m_dir.filePath(QStringLiteral("ozel.sql"));
        TestPlatformu::Umask u(0);
        QVERIFY(SurecCalistir(i).DurumAlindi);
        QCOMPARE(TestPlatformu::Kip(i.CikisDosyasi), 0600);
        QVERIFY(TestPlatformu::KipAyarla(i.CikisDosyasi, 0644));
        QVERIFY(SurecCalistir(i).DurumAlindi);
        QCOMPARE(TestPlatformu::Kip(i.CikisDosyasi), 0600);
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
        const int term = TestPlatformu::Sinyal("SIGTERM"), kill = TestPlatformu::Sinyal("SIGKILL");
        QTest::newRow("SIGTERM during the run")
            << QByteArray("echo basladi >&2; exec sleep 30\n") << term << false << 128u + term << "SIGTERM";
        QTest::newRow("SIGINT during the run, the tool gets SIGTERM")
            << QByteArray("echo basladi >&2; exec sleep 30\n") << TestPlatformu::Sinyal("SIGINT") << false
            << 128u + term << "SIGINT";
        QTest::newRow("SIGHUP before the start")
            << QByteArray("exec sleep 30\n") << TestPlatformu::Sinyal("SIGHUP") << true << 128u + term << "SIGHUP";
        QTest::newRow("a tool that ignores SIGTERM is killed")
            << QByteArray("trap '' TERM; echo basladi >&2; exec sleep 30\n") << term << false << 128u + kill
            << "SIGTERM";
    }

    void stopReachesTheTool()
    {
        QFETCH(QByteArray, govde);
        QFETCH(int, sinyal);
        QFETCH(bool, once);
        QFETCH(quint32, kod);
        QFETCH(QString, ad);
        YALNIZ_POSIX("stop signals; on Windows a stop ends the tool with TerminateProcess");
        DurdurmaSinyalleriniYakala();
        const QString tool = Betik(m_dir, QStringLiteral("t7"), govde);
        SurecIstegi i;
        i.Program = tool;
        i.CikisTuru = SurecIstegi::Cikis::Yok;
        if (once)
            TestPlatformu::KendineSinyal(sinyal);
        // A real signal to this process, from another thread, once the tool runs.
        std::thread gonderen([&] {
            if (!once) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                TestPlatformu::SinyalGonder(QCoreApplication::applicationPid(), sinyal);
            }
        });
        QElapsedTimer t;
        t.start();
        const SurecSonucu s = SurecCalistir(i);
        gonderen.join();
        const QString gelen = DurdurmaSinyali();
        DurdurmaSinyaliniUnut();
        QVERIFY(s.DurumAlindi);
        QCOMPARE(s.CikisKodu, kod);
        QCOMPARE(gelen, ad);
        QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(DurdurmaSinyali().isEmpty());
    }

    // New folders and their new parents are the owner's only; a folder that was there
    // keeps its mode; a file in the way is an error that names the place.
    void privateFoldersWithParents()
    {
        TestPlatformu::Umask u(0);
        const QString var = m_dir.filePath(QStringLiteral("var"));
        QVERIFY(QDir().mkpath(var));
        QString hata;
        QVERIFY2(OzelKlasorOlustur(var + QStringLiteral("/a/b/"), hata), qPrintable(hata));
        QVERIFY(QFileInfo(var + QStringLiteral("/a/b")).isDir());
        QVERIFY(OzelKlasorOlustur(var + QStringLiteral("/a/b"), hata)); // there already: fine
        DosyaYazSabit(var + QStringLiteral("/dosya"), "x");
        QVERIFY(!OzelKlasorOlustur(var + QStringLiteral("/dosya/c"), hata));
        QVERIFY2(hata.startsWith(var + QStringLiteral("/dosya")) && hata.contains(QStringLiteral(": ")),
                 qPrintable(hata));
        YALNIZ_POSIX("the folder that failed and its error text as POSIX names them; file modes");
        QCOMPARE(hata, var + QStringLiteral("/dosya: ") + SistemHataMetni(TestPlatformu::HataDosyaDegil()));
        QVERIFY(TestPlatformu::KipAyarla(var, 0755));
        QVERIFY2(OzelKlasorOlustur(var + QStringLiteral("/x/y/"), hata), qPrintable(hata));
        QCOMPARE(TestPlatformu::Kip(var), 0755);
        QCOMPARE(TestPlatformu::Kip(var + QStringLiteral("/a")), 0700);
        QCOMPARE(TestPlatformu::Kip(var + QStringLiteral("/a/b")), 0700);
        QCOMPARE(TestPlatformu::Kip(var + QStringLiteral("/x/y")), 0700);
    }

    void systemTextForAnErrorNumber()
    {
        const QString metin = SistemHataMetni(TestPlatformu::HataDosyaYok());
        QVERIFY2(!metin.isEmpty() && metin != QString::number(TestPlatformu::HataDosyaYok()), qPrintable(metin));
        YALNIZ_POSIX("the C library's own texts");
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
        QCOMPARE(hata, m_dir.filePath(QStringLiteral("yok: ")) + SistemHataMetni(TestPlatformu::HataDosyaYok()));
    }

    void folderFromTheSettings_data()
    {
        QTest::addColumn<QString>("klasor");
        QTest::addColumn<bool>("tam");
        QTest::addColumn<QString>("sonuc"); // "~" stands for the home folder
        QTest::newRow("absolute") << "/var/yedek" << true << "/var/yedek";
        QTest::newRow("home") << "~/yedek" << true << "~/yedek";
        QTest::newRow("home alone") << "~" << true << "~";
        QTest::newRow("relative") << "yedek" << false << "yedek";
        QTest::newRow("dot") << "./yedek" << false << "./yedek";
        QTest::newRow("another user's home is not expanded") << "~root/yedek" << false << "~root/yedek";
        QTest::newRow("blank stays blank") << "  " << true << "  ";
    }

    void folderFromTheSettings()
    {
        QFETCH(QString, klasor);
        QFETCH(bool, tam);
        QFETCH(QString, sonuc);
        if (!TestPlatformu::Posix() && klasor.startsWith(QLatin1Char('~'))) {
            tam = false; // "~" is the home folder on POSIX only: on Windows a relative name
            sonuc = klasor;
        }
        QString s;
        QCOMPARE(KlasoruCoz(klasor, s), tam);
        if (sonuc.startsWith(QLatin1Char('~')) && tam)
            sonuc = QDir::homePath() + sonuc.mid(1);
        QCOMPARE(s, sonuc);
    }

    // Next to the executable while that is the user's own folder; in the user's own
    // folders (XDG's on Linux, the application data folders on Windows) when a package
    // put the program among the system's programs, or it lies where the user may not
    // write.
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
        // A folder no file can be made in, whoever runs the test (root and Wine write
        // everywhere else): its place is a file.
        QTest::newRow("folder that cannot be written") << "<t>/dosya/prog"
                                                       << "<t>/cfg"
                                                       << "<t>/st"
                                                       << "<t>/cfg/KelmorBackup"
                                                       << "<t>/st/KelmorBackup";
        if (!TestPlatformu::Posix()) {
            QTest::newRow("settings kept beside") << "<t>/ayarli"
                                                  << "<t>/cfg"
                                                  << "<t>/st"
                                                  << "<t>/ayarli"
                                                  << "<t>/ayarli";
            return;
        }
        QTest::newRow("/usr/bin") << "/usr/bin"
                                  << "<t>/cfg"
                                  << "<t>/st"
                                  << "<t>/cfg/KelmorBackup"
                                  << "<t>/st/KelmorBackup";
        QTest::newRow("/usr/local/bin, defaults")
            << "/usr/local/bin" << QString() << QString() << "<t>/ev/.config/KelmorBackup"
            << "<t>/ev/.local/state/KelmorBackup";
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
        const auto yer = [this](QString s) { return s.replace(QStringLiteral("<t>"), m_dir.path()); };
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("prog"))));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("ayarli"))));
        DosyaYaz(m_dir.filePath(QStringLiteral("dosya")), "x");
        DosyaYaz(m_dir.filePath(QStringLiteral("ayarli/ayarlar.ini")), "");
        const char* const configDegiskeni = TestPlatformu::Posix() ? "XDG_CONFIG_HOME" : "APPDATA";
        const char* const stateDegiskeni = TestPlatformu::Posix() ? "XDG_STATE_HOME" : "LOCALAPPDATA";
        const QByteArray eski[] = {qgetenv(configDegiskeni), qgetenv(stateDegiskeni), qgetenv("HOME")};
        const auto koy = [](const char* ad, const QString& deger) {
            if (deger.isEmpty())
                qunsetenv(ad);
            else
                qputenv(ad, QFile::encodeName(deger));
        };
        koy(configDegiskeni, yer(config));
        koy(stateDegiskeni, yer(state));
        if (TestPlatformu::Posix())
            koy("HOME", yer(QStringLiteral("<t>/ev")));
        ExeKlasoruAyarla(yer(exe));
        const QString a = AyarKlasoru();
        const QString l = LogKlasoru();
        ExeKlasoruAyarla(QString());
        OrtamiGeriKoy(configDegiskeni, eski[0]);
        OrtamiGeriKoy(stateDegiskeni, eski[1]);
        OrtamiGeriKoy("HOME", eski[2]);
        QCOMPARE(a, yer(ayar));
        QCOMPARE(l, yer(log));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("cfg")))); // nothing is made here
    }

    // Qt aborts a windowed start when the X server that DISPLAY names does not answer
    // (a stale DISPLAY in an ssh session or a crontab): that counts as no display.
    void displayThatDoesNotAnswerIsNone()
    {
        YALNIZ_POSIX("X displays; Windows always has its desktop");
        const QByteArray eski[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("WAYLAND_DISPLAY");
        const auto engel = [](const QString& display) {
            if (display.isNull())
                qunsetenv("DISPLAY");
            else
                qputenv("DISPLAY", display.toLocal8Bit());
            return EkranEngeli();
        };
        // A display number that nothing serves, here or over TCP.
        int n = 4711;
        while (n < 4800 && (engel(QStringLiteral(":%1").arg(n)).isEmpty() ||
                            engel(QStringLiteral("127.0.0.1:%1").arg(n)).isEmpty()))
            ++n;
        const QString yerel = QStringLiteral(":%1").arg(n), tcp = QStringLiteral("127.0.0.1:%1").arg(n);
        QStringList sonuc{engel(QString()), engel(yerel), engel(yerel + QStringLiteral(".0")), engel(tcp)};
        {
            TestPlatformu::XDinleyici x(n, false);
            TestPlatformu::XDinleyici t(n, true);
            QVERIFY(x.Dinliyor() && t.Dinliyor());
            sonuc << engel(yerel) << engel(QStringLiteral("unix:%1.0").arg(n)) << engel(tcp);
        }
        qputenv("WAYLAND_DISPLAY", "wayland-0"); // left to Qt
        sonuc << engel(yerel);
        OrtamiGeriKoy("QT_QPA_PLATFORM", eski[0]);
        OrtamiGeriKoy("WAYLAND_DISPLAY", eski[1]);
        OrtamiGeriKoy("DISPLAY", eski[2]);
        QCOMPARE(sonuc, (QStringList{QStringLiteral("ekran yok (DISPLAY ve WAYLAND_DISPLAY boş)"),
                                     QStringLiteral("ekrana bağlanılamıyor (DISPLAY=%1)").arg(yerel),
                                     QStringLiteral("ekrana bağlanılamıyor (DISPLAY=%1.0)").arg(yerel),
                                     QStringLiteral("ekrana bağlanılamıyor (DISPLAY=%1)").arg(tcp), QString(),
                                     QString(), QString(), QString()}));
    }

    // A service started without HOME still has its account's home.
    void homeWithoutHome()
    {
        YALNIZ_POSIX("the account database; Windows has no HOME of this kind");
        const QByteArray eski = qgetenv("HOME");
        qunsetenv("HOME");
        const QString ev = EvKlasoru();
        OrtamiGeriKoy("HOME", eski);
        QVERIFY(!TestPlatformu::HesapEvKlasoru().isEmpty());
        QCOMPARE(ev, TestPlatformu::HesapEvKlasoru());
    }

private:
    static void OrtamiGeriKoy(const char* ad, const QByteArray& eski)
    {
        if (eski.isNull())
            qunsetenv(ad);
        else
            qputenv(ad, eski);
    }
    static void DosyaYazSabit(const QString& yol, const QByteArray& b)
    {
        QFile f(yol);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(b);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "TestPlatform.moc"

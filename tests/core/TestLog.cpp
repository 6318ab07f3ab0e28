#include "core/uLog.h"
#include "platform/Yollar.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

class TestLog : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        ExeKlasoruAyarla(m_dir.path());
        QFile::remove(LogDosyasi());
    }

    void headerBlockAndLineFormat()
    {
        QVERIFY(LogBaslat());
        LogYaz(QStringLiteral("şık ıİ"));
        LogYaz(QString());
        LogYaz(QStringLiteral("a\r\nb"));
        LogYazF("TDB.Test -> %s:%d kullanici=%s", QStringLiteral("h"), 3307, QStringLiteral("u"));
        LogYazF("YedekAl BASARILI: %s (%d bytes)", QStringLiteral("/x.zip"), qint64(5000000000LL));
        const QByteArray b = DosyaOku(LogDosyasi());
        QVERIFY(!b.startsWith("\xEF\xBB\xBF"));
        const QStringList s = QString::fromUtf8(b).split(QStringLiteral("\r\n"));
        QCOMPARE(s.at(0), QString(43, QLatin1Char('=')));
        QCOMPARE(s.at(1), QStringLiteral("KELMOR DEBUG LOG"));
        QVERIFY2(QRegularExpression(QStringLiteral("^Başlangıç: \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                     .match(s.at(2))
                     .hasMatch(),
                 qPrintable(s.at(2)));
        QCOMPARE(s.at(3), QStringLiteral("Exe: ") + QDir::toNativeSeparators(ExeYolu()));
        QCOMPARE(s.at(4), QString(43, QLatin1Char('=')));
        QCOMPARE(s.at(5), QString());
        const QRegularExpression damga(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\| "));
        QVERIFY(damga.match(s.at(6)).hasMatch());
        QVERIFY(s.at(6).endsWith(QStringLiteral(" | şık ıİ")));
        QVERIFY(b.contains("\xC5\x9F")); // ş as two UTF-8 bytes
        QVERIFY(s.at(7).endsWith(QStringLiteral(" | ")));
        QVERIFY(s.at(8).endsWith(QStringLiteral(" | a")));
        QCOMPARE(s.at(9), QStringLiteral("b")); // the text's own second line has no stamp
        QVERIFY(s.at(10).endsWith(QStringLiteral(" | TDB.Test -> h:3307 kullanici=u")));
        QVERIFY(s.at(11).endsWith(QStringLiteral(" | YedekAl BASARILI: /x.zip (5000000000 bytes)")));
        QCOMPARE(s.at(12), QString());
        QCOMPARE(s.size(), 13);
    }

    // Every start begins a new file; the five before it stay as ".1" (the newest) to
    // ".5", each holding its own run whole, and the oldest goes.
    void everyStartKeepsTheEarlierLogs()
    {
        QDir d(m_dir.path());
        for (const QString& f : d.entryList({QStringLiteral("kelmor_debug.log*")}, QDir::Files))
            d.remove(f);
        for (int i = 1; i <= 7; ++i) {
            QVERIFY(LogBaslat());
            LogYaz(QStringLiteral("run %1").arg(i));
        }
        for (int i = 0; i <= 5; ++i) {
            const QString ad =
                i == 0 ? QStringLiteral("kelmor_debug.log") : QStringLiteral("kelmor_debug.log.%1").arg(i);
            const QString t = QString::fromUtf8(DosyaOku(d.filePath(ad)));
            QCOMPARE(t.count(QStringLiteral("KELMOR DEBUG LOG")), 1);
            QVERIFY2(t.endsWith(QStringLiteral(" | run %1\r\n").arg(7 - i)), qPrintable(ad + u'\n' + t));
        }
        QVERIFY(!d.exists(QStringLiteral("kelmor_debug.log.6")));
        QCOMPARE(LogDosyasi(), d.filePath(QStringLiteral("kelmor_debug.log")));
    }

    // A log that cannot be moved aside is never emptied: the new run writes its own file
    // beside it, and LogDosyasi names that one.
    void aLogThatCannotBeMovedIsKept()
    {
        LogBaslat();
        LogYaz(QStringLiteral("earlier run"));
        const QString engel = m_dir.filePath(QStringLiteral("kelmor_debug.log.1"));
        QFile::remove(engel);
        DosyaYaz(engel + QStringLiteral("/dolu"), "x"); // a non-empty folder in the way
        QVERIFY(LogBaslat());
        LogYaz(QStringLiteral("this run"));
        QDir(engel).removeRecursively();
        QVERIFY(DosyaOku(m_dir.filePath(QStringLiteral("kelmor_debug.log"))).endsWith(" | earlier run\r\n"));
        const QString bu = LogDosyasi();
        QCOMPARE(QFileInfo(bu).fileName(),
                 QStringLiteral("kelmor_debug.%1.log").arg(QCoreApplication::applicationPid()));
        const QString t = QString::fromUtf8(DosyaOku(bu));
        QVERIFY(t.startsWith(QString(43, QLatin1Char('='))));
        QVERIFY(t.endsWith(QStringLiteral(" | this run\r\n")));
        QFile::remove(bu);
    }

    // On a full disk no start can write its log: however many starts fail, the earlier
    // logs stay as they were and no empty file takes their place. With room again, the
    // next start moves them on as usual.
    void aFullDiskKeepsTheEarlierLogs()
    {
        YALNIZ_POSIX("a full disk made by the file size limit");
        QDir d(m_dir.path());
        const QStringList desen{QStringLiteral("kelmor_debug*")};
        for (const QString& f : d.entryList(desen, QDir::Files))
            d.remove(f);
        for (int i = 1; i <= 6; ++i) {
            QVERIFY(LogBaslat());
            LogYaz(QStringLiteral("run %1").arg(i));
        }
        const QStringList adlar = d.entryList(desen, QDir::Files, QDir::Name);
        QCOMPARE(adlar.size(), 7); // the log, .1 to .5, the lock
        QByteArrayList once;
        for (const QString& f : adlar)
            once << DosyaOku(d.filePath(f));
        bool basladi = false;
        {
            TestPlatformu::DiskDolu dolu;
            for (int i = 0; i < 5; ++i)
                basladi = LogBaslat() || basladi;
            LogYaz(QStringLiteral("lost"));
        }
        LogYaz(QStringLiteral("lost too: this run has no log of its own"));
        QVERIFY(!basladi);
        QCOMPARE(d.entryList(desen, QDir::Files, QDir::Name), adlar);
        for (qsizetype i = 0; i < adlar.size(); ++i)
            QVERIFY2(DosyaOku(d.filePath(adlar.at(i))) == once.at(i), qPrintable(adlar.at(i)));

        QVERIFY(LogBaslat());
        LogYaz(QStringLiteral("run 7"));
        QVERIFY(DosyaOku(d.filePath(QStringLiteral("kelmor_debug.log.1"))).endsWith(" | run 6\r\n"));
        QVERIFY(DosyaOku(d.filePath(QStringLiteral("kelmor_debug.log"))).endsWith(" | run 7\r\n"));
    }

    // The log names databases, folders and users: its file is the owner's only, also
    // when a deleted log is made again, whatever the umask.
    void logFileIsPrivate()
    {
        YALNIZ_POSIX("file modes");
        QFileDevice::Permissions ilk, sonra;
        bool basladi = false;
        {
            TestPlatformu::Umask u(0);
            basladi = LogBaslat();
            ilk = QFile::permissions(LogDosyasi());
            QFile::remove(LogDosyasi());
            LogYaz(QStringLiteral("after delete"));
            sonra = QFile::permissions(LogDosyasi());
        }
        QVERIFY(basladi);
        const auto sahibi =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
        QCOMPARE(ilk, sahibi);
        QCOMPARE(sonra, sahibi);
    }

    void deletedLogIsRecreatedWithoutHeader()
    {
        LogBaslat();
        QFile::remove(LogDosyasi());
        LogYaz(QStringLiteral("after delete"));
        const QString t = QString::fromUtf8(DosyaOku(LogDosyasi()));
        QVERIFY(t.endsWith(QStringLiteral(" | after delete\r\n")));
        QVERIFY(!t.contains(QStringLiteral("KELMOR")));
    }

    void unwritableFolderNeverThrows()
    {
        YALNIZ_POSIX("a folder made read-only by its mode; Windows would need an access control list");
        if (TestPlatformu::HerYereYazar())
            QSKIP("root writes everywhere; the read-only case needs an ordinary user");
        QTemporaryDir ro;
        QFile::setPermissions(ro.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ExeKlasoruAyarla(ro.path());
        QVERIFY(!LogBaslat());
        LogYaz(QStringLiteral("lost"));
        QVERIFY(!QFile::exists(LogDosyasi()));
        QFile::setPermissions(ro.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void logFolderThatIsAFileFailsQuietly()
    {
        // A folder that cannot hold a file (works as root too): the start goes on without a log.
        const QString dosya = m_dir.filePath(QStringLiteral("klasor-degil"));
        DosyaYaz(dosya, "x");
        ExeKlasoruAyarla(dosya);
#ifdef _WIN32
        // Windows takes a program folder it cannot write for an installed program's and logs
        // into %LOCALAPPDATA%: that one cannot hold a file either here.
        const QByteArray eskiYer = qgetenv("LOCALAPPDATA");
        qputenv("LOCALAPPDATA", QDir::toNativeSeparators(dosya).toLocal8Bit());
#endif
        QVERIFY(!LogBaslat());
        LogYaz(QStringLiteral("lost"));
        QCOMPARE(DosyaOku(dosya), QByteArray("x"));
#ifdef _WIN32
        qputenv("LOCALAPPDATA", eskiYer);
#endif
        ExeKlasoruAyarla(m_dir.path());
    }

    void twoThreadsWriteWholeLines()
    {
        LogBaslat();
        auto yaz = [](char harf) {
            return QThread::create([harf] {
                for (int i = 0; i < 1000; ++i)
                    LogYaz(QString(60, QLatin1Char(harf)) + QString::number(i));
            });
        };
        QThread* a = yaz('a');
        QThread* b = yaz('b');
        a->start();
        b->start();
        a->wait();
        b->wait();
        delete a;
        delete b;
        const QStringList s = QString::fromUtf8(DosyaOku(LogDosyasi())).split(QStringLiteral("\r\n"));
        const QRegularExpression satir(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\| (a{60}|b{60})\\d{1,3}$"));
        int tam = 0;
        for (const QString& l : s.mid(6))
            if (!l.isEmpty()) {
                QVERIFY2(satir.match(l).hasMatch(), qPrintable(l));
                ++tam;
            }
        QCOMPARE(tam, 2000);
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "TestLog.moc"

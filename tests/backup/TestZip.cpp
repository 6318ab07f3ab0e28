// Packing a dump: what the archive holds, what other tools think of it, and that a
// failed packing leaves no archive behind.
#include "backup/ZipPaketleyici.h"
#include "tests/common/PythonZip.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tests/common/ZipOlustur.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include "zip/ZipOkuyucu.h"

namespace {

// unzip -t: the reference tool's own check of every entry.
QString UnzipTest(const QString& zip)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    if (!p.waitForFinished(-1))
        return QStringLiteral("unzip did not run");
    const QString cikti = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode() == 0 ? QString() : cikti;
}

// Read from a copy of the two bytes: with the sanitizers on, the compiler cannot tell
// a possibly empty QByteArray's shared empty buffer from the data and warns.
quint16 U16(const QByteArray& b, qsizetype at)
{
    QByteArray parca = b.mid(at, 2);
    return parca.size() == 2 ? qFromLittleEndian<quint16>(parca.data()) : 0;
}

} // namespace

class TestZip : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void oneDeflatedEntryWithUtf8NameAndTime()
    {
        const QString ad = QStringLiteral("şirket_tam_2026-08-23_20-49-32.sql");
        const QString sql = m_dir.filePath(ad);
        QByteArray icerik;
        for (int i = 0; i < 20000; ++i)
            icerik += "INSERT INTO `t` VALUES (" + QByteArray::number(i) + ",'çalışkan öğrenci');\n";
        DosyaYaz(sql, icerik);
        const QDateTime zaman(QDate(2026, 8, 23), QTime(20, 49, 32));
        {
            QFile f(sql);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(zaman, QFileDevice::FileModificationTime));
        }
        const QString zip = m_dir.filePath(QStringLiteral("out.zip"));
        DosyaYaz(m_dir.filePath(QStringLiteral("out.zip")), "an older file of that name is replaced");
        QStringList cb;
        QVERIFY(ZipOlustur(sql, zip, [&](const QString& s) { cb << s; }));
        QVERIFY(cb.isEmpty());
        QVERIFY(QFile::exists(sql)); // deleting the dump is the caller's decision

        QString pyHata;
        const QList<PyZipGirdi> girdiler = PythonZipOku(zip, pyHata);
        QVERIFY2(pyHata.isEmpty(), qPrintable(pyHata));
        QCOMPARE(girdiler.size(), 1);
        QCOMPARE(girdiler.first().Ad, ad);
        QCOMPARE(girdiler.first().Yontem, 8);
        QCOMPARE(girdiler.first().Zaman, zaman);
        QCOMPARE(girdiler.first().Boyut, icerik.size());
        QCOMPARE(girdiler.first().Icerik, icerik);
        QVERIFY(DosyaOku(zip).size() < icerik.size() / 5);

        // Raw bytes: the UTF-8 name and flag bit 11 in the local header; no ZIP64 fields
        // on a small entry, which older readers would stumble over.
        const QByteArray ham = DosyaOku(zip);
        QVERIFY(ham.startsWith("PK\x03\x04"));
        QVERIFY(U16(ham, 6) & 0x0800);
        QCOMPARE(U16(ham, 4), quint16(20)); // deflate needs 2.0, nothing newer
        const qsizetype merkez = ham.lastIndexOf("PK\x01\x02");
        QVERIFY(merkez > 0);
        QVERIFY(U16(ham, merkez + 8) & 0x0800);
        QCOMPARE(U16(ham, merkez + 6), quint16(20));
        const quint16 adUzun = U16(ham, 26), ekUzun = U16(ham, 28);
        QCOMPARE(ham.mid(30, adUzun), ad.toUtf8());
        const QByteArray ek = ham.mid(30 + adUzun, ekUzun);
        for (qsizetype i = 0; i + 4 <= ek.size(); i += 4 + U16(ek, i + 2))
            QVERIFY(U16(ek, i) != 0x0001);
        LINUX_ARACI_GEREKLI("unzip");
        const QString hata = UnzipTest(zip);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
    }

    // A dump holds the whole database: its archive is the owner's alone, also when an
    // older file of that name was readable by others.
    // A dump packed while it grows in small pieces: its sections begin at its header
    // blocks wherever the pieces broke, and the archive holds it whole.
    void sectionsOfAGrowingDump()
    {
        QByteArray betik = "-- MariaDB dump 10.19\n/*!40101 SET NAMES utf8mb4 */;\n";
        QList<qsizetype> baslar;
        for (const QByteArray& ad : {QByteArray("t1"), QByteArray("çağ"), QByteArray("t1")}) {
            for (const char* ifade : {"Table structure for table", "Dumping data for table"}) {
                baslar << betik.size();
                betik += "--\n-- " + QByteArray(ifade) + " `" + ad + "`\n--\n\n";
                for (int n = 0; n < 400; ++n)
                    betik += "INSERT INTO `" + ad + "` VALUES (" + QByteArray::number(n) + ",'--\\n-- x');\n";
            }
        }
        betik += "-- Dump completed on 2026-12-12 20:00:00";
        const QString sql = m_dir.filePath(QStringLiteral("buyuyen.sql"));
        const QString zip = m_dir.filePath(QStringLiteral("buyuyen.zip"));
        QFile dump(sql);
        QVERIFY(dump.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        {
            TZipPaketleyici paketleyici(sql, zip);
            paketleyici.Baslat();
            for (qsizetype i = 0, n = 1; i < betik.size(); i += n, n = n % 13 + 1) {
                QCOMPARE(dump.write(betik.constData() + i, std::min(n, betik.size() - i)),
                         std::min(n, betik.size() - i));
                if (i % 64 == 0)
                    QThread::usleep(200); // the packer reads whatever is there by then
            }
            dump.close();
            QVERIFY(paketleyici.Bitir({}));
        }
        TZipOkuyucu okur;
        QVERIFY2(okur.Ac(zip), qPrintable(okur.Hata()));
        const QList<TZipBolum> b = TZipOkuyucu::Bolumler(okur.Girdiler().first());
        // The two headers of one table make one section.
        QCOMPARE(b.size(), 4);
        QCOMPARE(b[0].Etiket, QByteArray());
        QCOMPARE(b[1].Etiket, QByteArray("t1"));
        QCOMPARE(b[2].Etiket, QByteArray("çağ"));
        QCOMPARE(b[3].Etiket, QByteArray("t1"));
        for (int k = 1; k < 4; ++k)
            QCOMPARE(b[k].Bas, quint64(baslar[2 * (k - 1)]));
        LINUX_ARACI_GEREKLI("unzip");
        QCOMPARE(UnzipTest(zip), QString());
    }

    void archiveIsTheOwnersAlone()
    {
        YALNIZ_POSIX("file modes");
        const QString sql = m_dir.filePath(QStringLiteral("gizli_tam_2026-01-01_00-00-00.sql"));
        DosyaYaz(sql, "INSERT INTO `t` VALUES (1,'gizli');\n");
        const QString zip = m_dir.filePath(QStringLiteral("gizli.zip"));
        DosyaYaz(zip, "old");
        QVERIFY(QFile::setPermissions(zip, QFile::permissions(zip) | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(ZipOlustur(sql, zip, TLogProc()));
        const QFileDevice::Permissions izin = QFile::permissions(zip);
        QVERIFY(izin.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY2(!(izin & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                           QFileDevice::WriteOther)),
                 qPrintable(QString::number(izin.toInt(), 16)));
    }

    void failedPackingLeavesNoArchive_data()
    {
        QTest::addColumn<QString>("kaynak");
        QTest::newRow("missing dump") << m_dir.filePath(QStringLiteral("yok.sql"));
        // Opens, then fails on the first read: the archive is half written by then.
        QTest::newRow("read error midway") << QStringLiteral("/proc/self/mem");
    }

    // The archive is written under a temporary name: a failure leaves nothing of it, and
    // a file that had the archive's name is not touched.
    void failedPackingLeavesNoArchive()
    {
        QFETCH(QString, kaynak);
        const QString zip = m_dir.filePath(QStringLiteral("bozuk.zip"));
        DosyaYaz(zip, "old");
        QStringList cb;
        QVERIFY(!ZipOlustur(kaynak, zip, [&](const QString& s) { cb << s; }));
        QCOMPARE(cb.size(), 1);
        QVERIFY2(cb.first().startsWith(QStringLiteral("  HATA: ZIP olusturulamadi: ")) && cb.first().size() > 29,
                 qPrintable(cb.first()));
        QCOMPARE(DosyaOku(zip), QByteArray("old"));
        QVERIFY(!QFile::exists(zip + QStringLiteral(".tmp")));
        QFile::remove(zip);
        QVERIFY(!ZipOlustur(kaynak, zip, TLogProc()));
        QVERIFY(!QFile::exists(zip));
        QVERIFY(!QFile::exists(zip + QStringLiteral(".tmp")));
    }

    void unwritableArchivePath()
    {
        const QString sql = m_dir.filePath(QStringLiteral("x.sql"));
        DosyaYaz(sql, "x");
        QStringList cb;
        QVERIFY(
            !ZipOlustur(sql, m_dir.filePath(QStringLiteral("klasor/yok/x.zip")), [&](const QString& s) { cb << s; }));
        QCOMPARE(cb.size(), 1);
        QVERIFY(cb.first().startsWith(QStringLiteral("  HATA: ZIP olusturulamadi: ")));
    }
};

QTEST_GUILESS_MAIN(TestZip)
#include "TestZip.moc"

// Reading archives: those other tools write (several entries, stored ones, data
// descriptors, ZIP64, data in front, a code page 437 name) compared with Python's
// reading of them, and damaged archives, which must give an error and never a crash.
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tests/zip/ZipTestYardimci.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ZipTest;

namespace {

// Archives as Python's zipfile writes them; each entry's content is text.
const char* kUretici = R"(
import io, sys, zipfile
d = sys.argv[1]
def metin(ad, n):
    return ("-- %s\n" % ad + "INSERT INTO t VALUES (1,'çalışkan öğrenci');\n" * n).encode()
with zipfile.ZipFile(d + "/cok.zip", "w") as z:
    z.writestr(zipfile.ZipInfo("oku.txt", (2020, 1, 2, 3, 4, 6)), b"stored text", zipfile.ZIP_STORED)
    z.writestr("klasor/a.sql", metin("a", 5000), zipfile.ZIP_DEFLATED)
    z.writestr("çğ_şöü.sql", metin("b", 10), zipfile.ZIP_DEFLATED)
    z.writestr("bos.sql", b"", zipfile.ZIP_DEFLATED)
class Akis(io.RawIOBase):
    def __init__(self, f): self.f = f
    def writable(self): return True
    def write(self, b): return self.f.write(b)
with open(d + "/akis.zip", "wb") as f:
    with zipfile.ZipFile(Akis(f), "w", zipfile.ZIP_DEFLATED) as z:
        with z.open("akis.sql", "w") as e: e.write(metin("akis", 20000))
        with z.open("iki.sql", "w") as e: e.write(metin("iki", 3))
with zipfile.ZipFile(d + "/z64.zip", "w", zipfile.ZIP_DEFLATED) as z:
    with z.open("z64.sql", "w", force_zip64=True) as e: e.write(metin("z64", 1000))
b = io.BytesIO()
with zipfile.ZipFile(b, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Xy.sql", metin("cp", 2))
    z.writestr("ikinci.sql", metin("2", 2))
open(d + "/cp437.zip", "wb").write(b.getvalue().replace(b"Xy.sql", b"\x80y.sql"))
open(d + "/onunde.zip", "wb").write(b"#!/bin/sh\nexit 0\n" * 64 + b.getvalue())
)";

// Overwrites four bytes at offset at with v through Y32; used below to damage header fields.
void Yama32(QByteArray& b, qsizetype at, quint32 v) { Y32(b, at, v); }

} // namespace

// m_dir holds the Python-made archives from initTestCase and the archives that each damage row
// writes.
class TestZipOkuyucu : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // The generator script gets the temporary folder as its argument; a nonzero exit fails the
        // whole test case and shows the tool's output.
        const AracSonucu s =
            Calistir(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kUretici), m_dir.path()});
        QVERIFY2(s.Kod == 0, qPrintable(s.Cikti));
    }

    void archivesOfOtherTools_data()
    {
        // Each row gives a generated file and its expected entry count, which Python's listing
        // must match too.
        QTest::addColumn<QString>("ad");
        QTest::addColumn<int>("girdiSayisi");
        QTest::newRow("stored and deflated entries, folders, UTF-8 name") << "cok.zip" << 4;
        QTest::newRow("data descriptors (written as a stream)") << "akis.zip" << 2;
        QTest::newRow("ZIP64 fields in the local header") << "z64.zip" << 1;
        QTest::newRow("code page 437 name without the UTF-8 flag") << "cp437.zip" << 2;
        QTest::newRow("data in front of the archive") << "onunde.zip" << 2;
    }

    void archivesOfOtherTools()
    {
        QFETCH(QString, ad);
        QFETCH(int, girdiSayisi);
        const QString zip = m_dir.filePath(ad);
        QStringList py;
        const QString pyHata = PythonListesi(zip, py);
        QVERIFY2(pyHata.isEmpty(), qPrintable(pyHata));
        QCOMPARE(py.size(), girdiSayisi);

        TZipOkuyucu okur;
        QVERIFY2(okur.Ac(zip), qPrintable(okur.Hata()));
        QCOMPARE(okur.Girdiler().size(), girdiSayisi);
        for (int i = 0; i < girdiSayisi; ++i) {
            const TZipGirdi& g = okur.Girdiler().at(i);
            // Each listing line is split on spaces; this test reads field 0 as the name's UTF-8 in
            // hex, 1 as size, 2 as CRC, 3 as SHA-256, 5 as flags and 6 as time.
            const QStringList f = py.at(i).split(QLatin1Char(' '));
            // Names are compared in hex, so spaces or non-ASCII characters in a name cannot break
            // the space-separated split.
            QCOMPARE(g.Ad.toUtf8().toHex(), f[0].toLatin1());
            QCOMPARE(g.Boyut, f[1].toULongLong());
            // CRC as eight zero-padded hex digits, e.g. 0x1a2b gives "00001a2b".
            QCOMPARE(QStringLiteral("%1").arg(g.Crc, 8, 16, QLatin1Char('0')), f[2]);
            QCOMPARE(g.Bayraklar, quint16(f[5].toUInt()));
            QCOMPARE(g.Zaman.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")), f[6]);
            QVERIFY2(okur.YerelBaslikTutarli(g), qPrintable(okur.Hata()));
            QString hata;
            const QByteArray icerik = GirdiIcerigi(okur, g, hata);
            QVERIFY2(hata.isEmpty(), qPrintable(hata));
            QCOMPARE(Sha256(icerik), f[3]);
            // Pulled in order, with and without reading ahead, in pieces of odd sizes.
            for (const bool onOku : {false, true}) {
                // A piece size of 7919 bytes, so reads end at positions that do not line up with
                // any buffer boundary.
                QCOMPARE(Sha256(AkisIcerigi(okur, g, onOku, hata, 7919)), f[3]);
                QVERIFY2(hata.isEmpty(), qPrintable(hata));
            }
        }
        if (ad == QLatin1String("cp437.zip"))
            QCOMPARE(okur.Girdiler().first().Ad, QStringLiteral("Çy.sql"));
    }

    void damagedArchivesGiveErrors_data()
    {
        QTest::addColumn<QByteArray>("arsiv");
        const QString zip = m_dir.filePath(QStringLiteral("iyi.zip"));
        const QString zip64 = m_dir.filePath(QStringLiteral("iyi64.zip"));
        const QString ad = QStringLiteral("yedek.sql");
        const QByteArray icerik = SqlMetni(200000);
        for (const QString& yol : {zip, zip64}) {
            // Level 1; the second archive is forced to ZIP64.
            TZipYazici y({1, yol == zip64});
            QVERIFY(y.Baslat(yol, ad, QDateTime::currentDateTime()) && y.Yaz(icerik.constData(), icerik.size()) &&
                    y.Bitir());
        }
        const QByteArray iyi = DosyaOku(zip);
        const QByteArray iyi64 = DosyaOku(zip64);
        // With no comment, the end record is its last 22 bytes; its offset 16 holds the central
        // directory's offset.
        const qsizetype son = iyi.size() - 22;
        const qsizetype m = qsizetype(U32(iyi, son + 16));
        // Entry data starts after the 30-byte local header, the name and the writer's 20-byte
        // extra field.
        const qsizetype veri = 30 + ad.size() + 20;
        // Compressed size, at offset 20 of the central directory header.
        const quint32 sikisik = U32(iyi, m + 20);
        // The ZIP64 locator is the 20 bytes before the end record; its offset 8 gives the ZIP64
        // end record, whose offset 48 gives the central directory.
        const qsizetype m64 = qsizetype(U64(iyi64, qsizetype(U64(iyi64, iyi64.size() - 22 - 20 + 8)) + 48));

        auto satir = [&](const char* neden, const QByteArray& taban, const std::function<void(QByteArray&)>& boz) {
            // Each row starts from a copy, so one damage never carries into another row.
            QByteArray b = taban;
            boz(b);
            QTest::newRow(neden) << b;
        };
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not an archive") << QByteArray("hello world, no archive here").repeated(10);
        satir("end record promises a directory that is not there", QByteArray(22, 0), [](QByteArray& b) {
            // A bare end record claiming one entry and a 46-byte directory at offset 0, which is
            // where the record itself sits.
            Yama32(b, 0, 0x06054b50);
            Y16(b, 8, 1);
            Y16(b, 10, 1);
            Yama32(b, 12, 46);
        });
        satir("cut in half", iyi, [](QByteArray& b) { b.truncate(b.size() / 2); });
        satir("last byte cut", iyi, [](QByteArray& b) { b.chop(1); });
        satir("directory offset past the end", iyi, [&](QByteArray& b) { Yama32(b, son + 16, 0x7FFFFFF0); });
        satir("directory size past the start", iyi, [&](QByteArray& b) { Yama32(b, son + 12, 0x7FFFFFF0); });
        satir("more entries than the directory holds", iyi, [&](QByteArray& b) {
            Y16(b, son + 8, 50);
            Y16(b, son + 10, 50);
        });
        // Offset 6 of the end record is the disk on which the directory begins.
        satir("entries on another disk", iyi, [&](QByteArray& b) { Y16(b, son + 6, 1); });
        // Offset 28 of the central header is the name length.
        satir("name longer than the directory", iyi, [&](QByteArray& b) { Y16(b, m + 28, 0xFFFF); });
        // Offset 42 of the central header is the local header's position.
        satir("local header past the end", iyi, [&](QByteArray& b) { Yama32(b, m + 42, quint32(b.size() + 100)); });
        satir("local header signature broken", iyi, [](QByteArray& b) { b[0] = 'X'; });
        // Offset 14 of the local header is its CRC.
        satir("local header says another CRC", iyi, [](QByteArray& b) { Yama32(b, 14, U32(b, 14) ^ 1); });
        // Byte 30 is the first byte of the name in the local header.
        satir("local header name differs", iyi, [](QByteArray& b) { b[30] = 'Y'; });
        satir("compressed size past the end", iyi, [&](QByteArray& b) { Yama32(b, m + 20, 0x7FFFFFFF); });
        satir("compressed data cut short", iyi, [&](QByteArray& b) { Yama32(b, m + 20, sikisik / 2); });
        satir("size stated too small", iyi, [&](QByteArray& b) { Yama32(b, m + 24, U32(b, m + 24) - 1); });
        satir("size stated too big", iyi, [&](QByteArray& b) { Yama32(b, m + 24, U32(b, m + 24) + 1); });
        satir("CRC wrong", iyi, [&](QByteArray& b) { Yama32(b, m + 16, U32(b, m + 16) ^ 0x80000000u); });
        satir("compressed data damaged", iyi, [&](QByteArray& b) {
            // Flips 40 bytes starting 100 bytes into the compressed data.
            for (qsizetype i = veri + 100; i < veri + 140; ++i)
                b[i] = char(b[i] ^ 0x5A);
        });
        satir("unknown method", iyi, [&](QByteArray& b) { Y16(b, m + 10, 12); });
        // Sets bit 0 (encryption) and keeps bit 11 (UTF-8).
        satir("encrypted", iyi, [&](QByteArray& b) { Y16(b, m + 8, 0x0801); });
        // Method 0 is stored, but the deflated data leaves the compressed and uncompressed sizes
        // different.
        satir("stored with two sizes", iyi, [&](QByteArray& b) { Y16(b, m + 10, 0); });
        // 0xFFFFFFFF sends the reader to a ZIP64 field that this plain archive does not have.
        satir("ZIP64 marker without its field", iyi, [&](QByteArray& b) { Yama32(b, m + 24, 0xFFFFFFFF); });
        // A directory offset of 0xFFFFFFFF calls for a ZIP64 end record that this archive lacks.
        satir("ZIP64 end record missing", iyi, [&](QByteArray& b) { Yama32(b, son + 16, 0xFFFFFFFF); });
        satir("ZIP64 end record broken", iyi64, [&](QByteArray& b) {
            // Breaks the signature of the 56-byte ZIP64 end record that precedes the locator, and
            // forces its use through the end record's directory offset.
            b[b.size() - 22 - 20 - 56] = 'X';
            Yama32(b, b.size() - 22 + 16, 0xFFFFFFFF);
        });
        // Shrinks the size of the ZIP64 extra field in the central header to 8 bytes.
        satir("ZIP64 field too short", iyi64, [&](QByteArray& b) { Y16(b, m64 + 46 + ad.size() + 2, 8); });
    }

    void damagedArchivesGiveErrors()
    {
        QFETCH(QByteArray, arsiv);
        const QString zip = m_dir.filePath(QStringLiteral("bozuk.zip"));
        // Removed first, so nothing from the previous row remains.
        QFile::remove(zip);
        DosyaYaz(zip, arsiv);
        TZipOkuyucu okur;
        QString hata;
        // The damage passes if Ac refuses the file, or if reading an entry or checking its local
        // header fails.
        if (!okur.Ac(zip)) {
            hata = okur.Hata();
        } else {
            for (const TZipGirdi& g : okur.Girdiler()) {
                // Reading first: it must find the damage on its own, without the header check.
                if (!okur.GirdiyiOku(g, [](const char*, qint64) { return true; }) || !okur.YerelBaslikTutarli(g)) {
                    hata = okur.Hata();
                    break;
                }
            }
            QVERIFY2(!hata.isEmpty() || okur.Girdiler().isEmpty(), "damage went unnoticed");
            QVERIFY2(!okur.Girdiler().isEmpty(), "an archive with no entries is not the damage meant here");
            // Pulling the content in order finds it too (the header check aside, which
            // is a separate step), with and without reading ahead.
            if (!hata.contains(QStringLiteral("yerel baslik merkez dizinle uyusmuyor"))) {
                for (const bool onOku : {false, true}) {
                    QString akisHatasi;
                    AkisIcerigi(okur, okur.Girdiler().first(), onOku, akisHatasi);
                    QVERIFY2(akisHatasi.startsWith(zip + QStringLiteral(": ")), qPrintable(akisHatasi));
                }
            }
        }
        // More than ten characters beyond the path and its separator, so a bare prefix with no
        // message does not pass.
        QVERIFY2(hata.startsWith(zip + QStringLiteral(": ")) && hata.size() > zip.size() + 10, qPrintable(hata));
        qInfo("%s", qPrintable(hata.mid(zip.size() + 2)));
    }

    // A reader that stops half way closes the device; the read-ahead thread ends with it.
    void streamClosedHalfWay()
    {
        // Its first entry holds 20000 lines, far more than the 100 bytes read here.
        const QString zip = m_dir.filePath(QStringLiteral("akis.zip"));
        TZipOkuyucu okur;
        QVERIFY(okur.Ac(zip));
        for (const bool onOku : {false, true}) {
            const std::unique_ptr<QIODevice> akis = okur.GirdiAkisi(okur.Girdiler().first(), onOku);
            QVERIFY(akis && akis->open(QIODevice::ReadOnly));
            char b[100];
            QCOMPARE(akis->read(b, sizeof b), qint64(sizeof b));
            QVERIFY(QByteArray(b, 8).startsWith("-- akis"));
            akis->close();
            QVERIFY(!akis->isOpen());
        }
    }

    void sinkCanStopReading()
    {
        const QString zip = m_dir.filePath(QStringLiteral("cok.zip"));
        TZipOkuyucu okur;
        QVERIFY(okur.Ac(zip));
        const TZipGirdi& g = okur.Girdiler().at(1);
        int parca = 0;
        // ++parca < 1 is false on the first piece, so the sink stops the read at once.
        QVERIFY(!okur.GirdiyiOku(g, [&](const char*, qint64) { return ++parca < 1; }));
        QCOMPARE(parca, 1);
        QVERIFY(okur.Hata().contains(QStringLiteral("durduruldu")));
        // The reader stays usable: the same entry again, in full.
        QString hata;
        // Entry 1 is read a second time after the stop, this time in full.
        QVERIFY(!GirdiIcerigi(okur, g, hata).isEmpty());
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
    }
};

QTEST_GUILESS_MAIN(TestZipOkuyucu)
#include "TestZipOkuyucu.moc"

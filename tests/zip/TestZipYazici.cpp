// Writing a backup archive: what unzip, 7-Zip, Python and our own reader make of it,
// its header fields byte by byte, the ZIP64 form, and an abandoned archive.
#include "backup/ArkaIsci.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tests/zip/ZipTestYardimci.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace ZipTest;

namespace {

const QDateTime kZaman(QDate(2026, 8, 23), QTime(20, 49, 32));

// Packs `icerik` in pieces of `parca` bytes.
bool Paketle(const QString& zip, const QString& ad, const QByteArray& icerik, qint64 parca,
             const TZipYazici::Secenekler& secenekler, QString& hata)
{
    QFile::remove(zip); // the writer never replaces a file
    TZipYazici y(secenekler);
    bool tamam = y.Baslat(zip, ad, kZaman);
    for (qint64 i = 0; tamam && i < icerik.size(); i += parca)
        tamam = y.Yaz(icerik.constData() + i, std::min(parca, icerik.size() - i));
    tamam = tamam && y.Bitir();
    hata = y.Hata();
    if (tamam && (y.Boyut() != quint64(icerik.size()) || y.Zip64() != secenekler.Zip64Zorla))
        hata = QStringLiteral("wrong totals");
    return tamam && hata.isEmpty();
}

// Offset of the central directory header, from the end record.
qsizetype MerkezKonumu(const QByteArray& ham) { return qsizetype(U32(ham, ham.size() - 22 + 16)); }

} // namespace

class TestZipYazici : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void otherToolsReadIt_data()
    {
        QTest::addColumn<int>("seviye");
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<qint64>("parca");
        QTest::addColumn<bool>("zip64");
        QByteArray rastgele(3 << 20, Qt::Uninitialized);
        QRandomGenerator(12).fillRange(reinterpret_cast<quint32*>(rastgele.data()), rastgele.size() / 4);
        const QByteArray metin = SqlMetni(3 << 20);
        QTest::newRow("empty entry") << 1 << QByteArray() << qint64(1) << false;
        QTest::newRow("small text, byte by byte") << 1 << SqlMetni(5000) << qint64(1) << false;
        for (int s = 0; s <= 3; ++s)
            QTest::addRow("3 MiB of text, level %d", s) << s << metin << qint64(65536 + 7) << false;
        QTest::newRow("3 MiB that does not compress") << 1 << rastgele << qint64(1 << 20) << false;
        // Its data read back ends exactly where the reader's output buffer is full: the
        // last bytes still wait inside the inflater then.
        QByteArray satirlar;
        for (int n = 0; satirlar.size() < (3 << 20); ++n)
            satirlar += "INSERT INTO `t` VALUES (" + QByteArray::number(n) + ",'çalışkan öğrenci');\n";
        QTest::newRow("3 MiB of numbered rows") << 1 << satirlar << qint64(65536) << false;
        QTest::newRow("ZIP64 forced") << 1 << metin << qint64(1 << 20) << true;
        QTest::newRow("ZIP64 forced, empty") << 1 << QByteArray() << qint64(1) << true;
    }

    void otherToolsReadIt()
    {
        QFETCH(int, seviye);
        QFETCH(QByteArray, icerik);
        QFETCH(qint64, parca);
        QFETCH(bool, zip64);
        const QString ad = QStringLiteral("şirket_tam_2026-08-23_20-49-32.sql");
        const QString zip = m_dir.filePath(QStringLiteral("yaz.zip"));
        QString hata;
        // Reading its own output back as it goes, either way, changes nothing in the archive.
        QVERIFY2(Paketle(zip, ad, icerik, parca, {seviye, zip64}, hata), qPrintable(hata));
        const QByteArray okumadan = DosyaOku(zip);
        for (const auto mod : {TZipYazici::GeriOkuma::Acarak, TZipYazici::GeriOkuma::Sikisik}) {
            QVERIFY2(Paketle(zip, ad, icerik, parca, {seviye, zip64, mod}, hata), qPrintable(hata));
            QCOMPARE(DosyaOku(zip), okumadan);
        }

        TZipOkuyucu okur;
        QVERIFY2(okur.Ac(zip), qPrintable(okur.Hata()));
        QCOMPARE(okur.Girdiler().size(), 1);
        const TZipGirdi& g = okur.Girdiler().first();
        QCOMPARE(g.Ad, ad);
        QCOMPARE(g.Boyut, quint64(icerik.size()));
        QCOMPARE(g.Zaman, kZaman);
        QCOMPARE(g.Zip64, zip64);
        QVERIFY2(okur.YerelBaslikTutarli(g), qPrintable(okur.Hata()));
        QCOMPARE(GirdiIcerigi(okur, g, hata), icerik);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        for (const bool onOku : {false, true}) {
            QCOMPARE(AkisIcerigi(okur, g, onOku, hata), icerik);
            QVERIFY2(hata.isEmpty(), qPrintable(hata));
        }

        QStringList py;
        hata = PythonListesi(zip, py);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QCOMPARE(py.size(), 1);
        const QStringList f = py.first().split(QLatin1Char(' '));
        QCOMPARE(QByteArray::fromHex(f[0].toLatin1()), ad.toUtf8());
        QCOMPARE(f[1].toLongLong(), icerik.size());
        QCOMPARE(f[3], Sha256(icerik));
        QCOMPARE(f[4].toInt(), zip64 ? 45 : 20);
        QCOMPARE(f[6], QStringLiteral("2026-08-23_20-49-32"));

        LINUX_ARACI_GEREKLI("unzip and 7z");
        hata = UnzipTest(zip);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        hata = YediZipTest(zip);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
    }

    // An entry written in sections: other tools read it as one entry; our reader lists
    // the sections and inflates any choice of them on its own, each checked.
    void sectionsInflateOnTheirOwn()
    {
        const QByteArray on = SqlMetni(300000), t1 = SqlMetni(700000).mid(1000), t2 = SqlMetni(200001).mid(7);
        for (const bool zip64 : {false, true}) {
            const QString zip = m_dir.filePath(QStringLiteral("bolumlu.zip"));
            QFile::remove(zip);
            TZipYazici y({1, zip64, TZipYazici::GeriOkuma::Acarak});
            QVERIFY(y.Baslat(zip, QStringLiteral("d.sql"), kZaman));
            QVERIFY(y.Yaz(on.constData(), on.size()));
            // A section that has nothing yet only takes the new label; one begun at the
            // very end holds nothing and is not listed.
            QVERIFY(y.BolumBaslat("gecici") && y.BolumBaslat("t1"));
            for (qsizetype i = 0; i < t1.size(); i += 65537)
                QVERIFY(y.Yaz(t1.constData() + i, std::min<qsizetype>(65537, t1.size() - i)));
            QVERIFY(y.BolumBaslat("çağ"));
            QVERIFY(y.Yaz(t2.constData(), t2.size()));
            QVERIFY(y.BolumBaslat("son"));
            QVERIFY2(y.Bitir(), qPrintable(y.Hata()));
            const QByteArray hepsi = on + t1 + t2;

            QStringList py;
            QString hata = PythonListesi(zip, py);
            QVERIFY2(hata.isEmpty(), qPrintable(hata));
            QCOMPARE(py.first().split(QLatin1Char(' '))[3], Sha256(hepsi));

            TZipOkuyucu okur;
            QVERIFY2(okur.Ac(zip), qPrintable(okur.Hata()));
            const TZipGirdi g = okur.Girdiler().first();
            QCOMPARE(g.Zip64, zip64);
            const QList<TZipBolum> b = TZipOkuyucu::Bolumler(g);
            QCOMPARE(b.size(), 3);
            QCOMPARE(b[0].Etiket, QByteArray());
            QCOMPARE(b[1].Etiket, QByteArray("t1"));
            QCOMPARE(b[2].Etiket, QByteArray("çağ"));
            QCOMPARE(b[1].Bas, quint64(on.size()));
            QCOMPARE(b[2].Boy, quint64(t2.size()));
            QVERIFY(!b[0].Son && !b[1].Son && b[2].Son);
            const QList<QPair<QList<int>, QByteArray>> secimler{
                {{0}, on}, {{1}, t1}, {{2}, t2}, {{0, 2}, on + t2}, {{0, 1, 2}, hepsi}};
            for (const auto& [hangileri, beklenen] : secimler) {
                QList<TZipBolum> secili;
                for (const int i : hangileri)
                    secili << b[i];
                const std::unique_ptr<QIODevice> akis = okur.BolumAkisi(g, secili);
                QVERIFY(CihazIcerigi(akis.get(), okur.Hata(), hata, 4099) == beklenen);
                QVERIFY2(hata.isEmpty(), qPrintable(hata));
            }
            LINUX_ARACI_GEREKLI("unzip and 7z");
            QVERIFY2((hata = UnzipTest(zip)).isEmpty(), qPrintable(hata));
            QVERIFY2((hata = YediZipTest(zip)).isEmpty(), qPrintable(hata));
        }
    }

    // Thousands of sections with long labels do not fit one extra field: adjacent small
    // tables' sections are grouped, the large one, the views' (a label two sections
    // share) and the closing lines stay alone, and every group still inflates on its
    // own, checked. With labels that can be grouped nowhere there is no index, and the
    // archive still reads.
    void manySectionsAreGrouped_data()
    {
        QTest::addColumn<bool>("zip64");
        QTest::addColumn<bool>("gruplanamaz");
        QTest::newRow("3000 tables") << false << false;
        QTest::newRow("3000 tables, ZIP64") << true << false;
        QTest::newRow("views only: no index") << false << true;
    }
    void manySectionsAreGrouped()
    {
        QFETCH(bool, zip64);
        QFETCH(bool, gruplanamaz);
        const QString zip = m_dir.filePath(QStringLiteral("cok.zip"));
        QFile::remove(zip);
        TZipYazici y({1, zip64, TZipYazici::GeriOkuma::Acarak});
        QVERIFY(y.Baslat(zip, QStringLiteral("d.sql"), kZaman));
        QByteArray hepsi = SqlMetni(5000);
        QVERIFY(y.Yaz(hepsi.constData(), hepsi.size()));
        QList<QPair<QByteArray, qsizetype>> yazilan; // label, where its section begins
        auto bolum = [&](const QByteArray& etiket, const QByteArray& icerik) {
            QVERIFY(y.BolumBaslat(etiket));
            yazilan.append({etiket, hepsi.size()});
            QVERIFY(y.Yaz(icerik.constData(), icerik.size()));
            hepsi += icerik;
        };
        const QByteArray uzun(56, 'x'); // labels of 64 bytes
        for (int i = 0; i < 3000; ++i) {
            const QByteArray ad = "t" + QByteArray::number(i).rightJustified(7, '0') + uzun;
            const QByteArray icerik = "INSERT INTO `" + ad + "` VALUES (" + QByteArray::number(i) + ");\n";
            if (gruplanamaz) {
                bolum(ad, icerik); // a view's placeholder, its final structure comes later
            } else {
                bolum(ad, i == 1500 ? SqlMetni(2 << 20) : icerik);
                if (i == 2000)
                    bolum("v_gorunum", "CREATE TABLE `v_gorunum` (x int);\n");
            }
        }
        if (!gruplanamaz)
            bolum("v_gorunum", "CREATE VIEW `v_gorunum` AS SELECT 1;\n");
        for (int i = 0; gruplanamaz && i < 3000; ++i)
            bolum("t" + QByteArray::number(i).rightJustified(7, '0') + uzun, "SELECT 1;\n");
        bolum(kKapanisEtiketi, "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n-- Dump completed\n");
        QVERIFY2(y.Bitir(), qPrintable(y.Hata()));
        QCOMPARE(y.BolumDiziniYazildi(), !gruplanamaz);
        QCOMPARE(y.BolumDiziniGruplu(), !gruplanamaz);

        TZipOkuyucu okur;
        QVERIFY2(okur.Ac(zip), qPrintable(okur.Hata()));
        const TZipGirdi g = okur.Girdiler().first();
        const QList<TZipBolum> b = TZipOkuyucu::Bolumler(g);
        QString hata;
        if (gruplanamaz) {
            QVERIFY(g.BolumAlani.isEmpty() && b.isEmpty());
        } else {
            QVERIFY(b.size() > 100 && b.size() < 1000);
            QCOMPARE(b.first().Etiket, QByteArray());
            QCOMPARE(b.last().Etiket, kKapanisEtiketi);
            QVERIFY(!b.first().Grup && !b.last().Grup && b.last().Boy < 100);
            // Each entry begins where the section of its label began; the large table and
            // the view's two sections stand alone; groups hold no more than a few tables.
            qsizetype k = 0;
            QList<QByteArray> yalnizlar;
            for (const TZipBolum& bolum : b) {
                if (bolum.Bas == 0)
                    continue;
                while (k < yazilan.size() && quint64(yazilan[k].second) != bolum.Bas)
                    ++k;
                QVERIFY2(k < yazilan.size() && yazilan[k].first == bolum.Etiket, bolum.Etiket.constData());
                QVERIFY(bolum.Boy < (3 << 20));
                if (!bolum.Grup)
                    yalnizlar << bolum.Etiket;
                QVERIFY(bolum.Boy < 64 * 1024 || !bolum.Grup);
            }
            QCOMPARE(yalnizlar.count("v_gorunum"), 2);
            QVERIFY(yalnizlar.contains("t0001500" + uzun));
            QVERIFY(std::count_if(b.cbegin(), b.cend(), [](const TZipBolum& x) { return x.Grup; }) > 100);
            for (const TZipBolum& bolum : b) {
                const std::unique_ptr<QIODevice> akis = okur.BolumAkisi(g, {bolum});
                QVERIFY(CihazIcerigi(akis.get(), okur.Hata(), hata) == hepsi.mid(qsizetype(bolum.Bas), bolum.Boy));
                QVERIFY2(hata.isEmpty(), qPrintable(hata));
            }
        }
        QCOMPARE(AkisIcerigi(okur, g, true, hata), hepsi);
        QStringList py;
        QVERIFY2((hata = PythonListesi(zip, py)).isEmpty(), qPrintable(hata));
        QCOMPARE(py.first().split(QLatin1Char(' '))[3], Sha256(hepsi));
        LINUX_ARACI_GEREKLI("unzip and 7z");
        QVERIFY2((hata = UnzipTest(zip)).isEmpty(), qPrintable(hata));
        QVERIFY2((hata = YediZipTest(zip)).isEmpty(), qPrintable(hata));
    }

    void damagedSectionsAndIndex()
    {
        const QByteArray on = SqlMetni(100000), t1 = SqlMetni(400000), t2 = SqlMetni(100000);
        const QString zip = m_dir.filePath(QStringLiteral("hasar.zip"));
        auto yaz = [&](bool birak) {
            QFile::remove(zip);
            TZipYazici y({1, false, TZipYazici::GeriOkuma::Acarak});
            return y.Baslat(zip, QStringLiteral("d.sql"), kZaman) && y.Yaz(on.constData(), on.size()) &&
                   y.BolumBaslat("t1") && y.Yaz(t1.constData(), t1.size()) && y.BolumBaslat("t2") &&
                   y.Yaz(t2.constData(), t2.size()) && (birak ? (y.BolumleriBirak(), true) : true) && y.Bitir();
        };
        QVERIFY(yaz(true));
        {
            TZipOkuyucu okur;
            QVERIFY(okur.Ac(zip));
            QVERIFY(okur.Girdiler().first().BolumAlani.isEmpty());
        }
        QVERIFY(yaz(false));
        const QByteArray saglam = DosyaOku(zip);
        TZipOkuyucu okur;
        QVERIFY(okur.Ac(zip));
        const TZipGirdi g = okur.Girdiler().first();
        const QList<TZipBolum> b = TZipOkuyucu::Bolumler(g);
        QCOMPARE(b.size(), 3);
        const qsizetype veriBas = 30 + 5 + 20; // local header, name, reserved field

        // A byte changed inside t1's data: t1 is refused, the others still read.
        QByteArray ham = saglam;
        ham[qsizetype(veriBas + b[1].SikisikBas + b[1].SikisikBoy / 2)] ^= 0x10;
        DosyaYaz(zip, ham);
        TZipOkuyucu bozuk;
        QVERIFY(bozuk.Ac(zip));
        QString hata;
        std::unique_ptr<QIODevice> akis = bozuk.BolumAkisi(g, {b[0], b[2]});
        QCOMPARE(CihazIcerigi(akis.get(), bozuk.Hata(), hata), on + t2);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        akis = bozuk.BolumAkisi(g, {b[1]});
        CihazIcerigi(akis.get(), bozuk.Hata(), hata);
        QVERIFY(!hata.isEmpty());
        // A section read as if it were another's: its size or CRC gives it away.
        TZipBolum yanlis = b[2];
        yanlis.Crc ^= 1;
        akis = bozuk.BolumAkisi(g, {yanlis});
        CihazIcerigi(akis.get(), bozuk.Hata(), hata);
        QVERIFY(hata.contains(QStringLiteral("CRC")));

        // An index that does not hold together is no index.
        ham = saglam;
        const qsizetype alan = ham.indexOf(g.BolumAlani);
        QVERIFY(alan > 0);
        ham[alan + 30] ^= 0x01;
        DosyaYaz(zip, ham);
        TZipOkuyucu dizinBozuk;
        QVERIFY(dizinBozuk.Ac(zip));
        QVERIFY(!dizinBozuk.Girdiler().first().BolumAlani.isEmpty());
        QCOMPARE(TZipOkuyucu::Bolumler(dizinBozuk.Girdiler().first()).size(), 0);
    }

    // The fields that other tools and Windows Explorer go by, in both headers.
    void headerFields()
    {
        const QString ad = QStringLiteral("şirket_tam_2026-08-23_20-49-33.sql");
        const QString zip = m_dir.filePath(QStringLiteral("alanlar.zip"));
        const QByteArray icerik = SqlMetni(100000);
        // An old file of that name, readable by anyone, is replaced by an owner-only one.
        DosyaYaz(zip, "older archive");
        QVERIFY(QFile::setPermissions(zip, QFile::permissions(zip) | QFileDevice::ReadOther | QFileDevice::ReadGroup));
        QString hata;
        QVERIFY2(Paketle(zip, ad, icerik, 4096, {}, hata), qPrintable(hata));
        const QFileDevice::Permissions izin = QFile::permissions(zip);

        const QByteArray ham = DosyaOku(zip);
        const QByteArray adUtf8 = ad.toUtf8();
        const qsizetype m = MerkezKonumu(ham);
        QCOMPARE(U32(ham, 0), quint32(0x04034b50));
        QCOMPARE(U32(ham, m), quint32(0x02014b50));
        // Local header and central directory: version 2.0, UTF-8 flag and nothing else,
        // deflate, the time (seconds in two-second steps), same CRC and sizes.
        QCOMPARE(U16(ham, 4), quint16(20));
        QCOMPARE(U16(ham, m + 6), quint16(20));
        QCOMPARE(U16(ham, 6), quint16(0x0800));
        QCOMPARE(U16(ham, m + 8), quint16(0x0800));
        QCOMPARE(U16(ham, 8), quint16(8));
        QCOMPARE(U16(ham, m + 10), quint16(8));
        const quint16 saat = (20 << 11) | (49 << 5) | 16, tarih = ((2026 - 1980) << 9) | (8 << 5) | 23;
        QCOMPARE(U16(ham, 10), saat);
        QCOMPARE(U16(ham, 12), tarih);
        QCOMPARE(U16(ham, m + 12), saat);
        QCOMPARE(U16(ham, m + 14), tarih);
        QCOMPARE(U32(ham, 14), U32(ham, m + 16));
        QCOMPARE(U32(ham, 18), U32(ham, m + 20));
        QCOMPARE(U32(ham, 22), quint32(icerik.size()));
        QCOMPARE(U32(ham, m + 24), quint32(icerik.size()));
        QCOMPARE(ham.mid(30, U16(ham, 26)), adUtf8);
        QCOMPARE(ham.mid(m + 46, U16(ham, m + 28)), adUtf8);
        // No ZIP64 field on a small entry: older readers stumble over one. The local
        // header keeps its room in a field that readers skip.
        const QByteArray ek = ham.mid(30 + adUtf8.size(), U16(ham, 28));
        QCOMPARE(ek.size(), 20);
        QVERIFY(U16(ek, 0) != 0x0001);
        QCOMPARE(U16(ham, m + 30), quint16(0));
        // Data right after the local header, central directory right after the data.
        QCOMPARE(qsizetype(30 + adUtf8.size() + 20 + U32(ham, 18)), m);
        QVERIFY(!ham.contains(QByteArrayLiteral("PK\x06\x06")));
        YALNIZ_POSIX("file modes");
        QVERIFY(izin.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(!(izin & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                          QFileDevice::WriteOther)));
    }

    void zip64Fields()
    {
        const QString ad = QStringLiteral("buyuk.sql");
        const QString zip = m_dir.filePath(QStringLiteral("z64.zip"));
        const QByteArray icerik = SqlMetni(300000);
        QString hata;
        QVERIFY2(Paketle(zip, ad, icerik, 1 << 16, {1, true}, hata), qPrintable(hata));
        const QByteArray ham = DosyaOku(zip);
        const qsizetype son = ham.size() - 22;
        QCOMPARE(U32(ham, son), quint32(0x06054b50));
        // Locator and ZIP64 end record; the central directory's place from them.
        QCOMPARE(U32(ham, son - 20), quint32(0x07064b50));
        const qsizetype son64 = qsizetype(U64(ham, son - 20 + 8));
        QCOMPARE(U32(ham, son64), quint32(0x06064b50));
        QCOMPARE(U64(ham, son64 + 32), quint64(1));
        const qsizetype m = qsizetype(U64(ham, son64 + 48));
        QCOMPARE(U32(ham, m), quint32(0x02014b50));

        // Both headers: version 4.5, both 32-bit sizes point at the ZIP64 field.
        QCOMPARE(U16(ham, 4), quint16(45));
        QCOMPARE(U16(ham, m + 6), quint16(45));
        for (qsizetype at : {qsizetype(18), qsizetype(22), m + 20, m + 24})
            QCOMPARE(U32(ham, at), quint32(0xFFFFFFFF));
        const qsizetype yerelEk = 30 + ad.size();
        const qsizetype merkezEk = m + 46 + ad.size();
        for (qsizetype at : {yerelEk, merkezEk}) {
            QCOMPARE(U16(ham, at), quint16(0x0001));
            QCOMPARE(U16(ham, at + 2), quint16(16));
            QCOMPARE(U64(ham, at + 4), quint64(icerik.size()));
            QCOMPARE(U64(ham, at + 12), quint64(m - (yerelEk + 20)));
        }
    }

    // What is read back is the file, not the writer's memory: bytes of the entry's data
    // changed on disk behind the writer's back (by another handle, as a failing disk or
    // another program would) make Bitir fail, and the archive goes. Every way of reading
    // back catches it: inflating on the writer's thread or on one of its own, and the CRC
    // of the compressed bytes alone.
    void readBackChecksTheFile_data()
    {
        QTest::addColumn<TZipYazici::GeriOkuma>("mod");
        QTest::addColumn<bool>("ayriParcacik"); // inflating on a worker thread
        QTest::addColumn<qint64>("once");       // bytes written before the damage
        QTest::addColumn<qint64>("konum");      // where in the data written so far (negative: from its end); 0: none
        const std::tuple<const char*, TZipYazici::GeriOkuma, bool> modlar[] = {
            {"inflating", TZipYazici::GeriOkuma::Acarak, false},
            {"inflating on a thread", TZipYazici::GeriOkuma::Acarak, true},
            {"compressed CRC", TZipYazici::GeriOkuma::Sikisik, false}};
        for (const auto& [ad, mod, ayri] : modlar) {
            QTest::addRow("%s: untouched", ad) << mod << ayri << qint64(3 << 20) << qint64(0);
            QTest::addRow("%s: early byte changed", ad) << mod << ayri << qint64(400000) << qint64(100);
            QTest::addRow("%s: byte at the written end changed", ad) << mod << ayri << qint64(3 << 20) << qint64(-5);
        }
    }
    void readBackChecksTheFile()
    {
        QFETCH(TZipYazici::GeriOkuma, mod);
        QFETCH(bool, ayriParcacik);
        QFETCH(qint64, once);
        QFETCH(qint64, konum);
        const bool boz = konum != 0;
        const QString zip = m_dir.filePath(QStringLiteral("geri.zip"));
        QByteArray icerik(4 << 20, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(icerik.data()), icerik.size() / 4);
        const qint64 veriBas = 30 + 5 + 20; // local header, "a.sql", the reserved field
        QFile::remove(zip);
        TArkaIsci isci;
        TZipYazici y({1, false, mod});
        if (ayriParcacik)
            y.GeriAcmayiYurut(
                {[&isci](std::function<void()> is) { isci.Ver(std::move(is)); }, [&isci] { return isci.Bekle(); }});
        QVERIFY(y.Baslat(zip, QStringLiteral("a.sql"), kZaman));
        QVERIFY2(y.Yaz(icerik.constData(), once), qPrintable(y.Hata()));
        if (boz) {
            QFile f(zip);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 at = veriBas + (konum > 0 ? konum : qint64(y.SikisikBoyut()) + konum);
            QVERIFY(at > veriBas && at < veriBas + qint64(y.SikisikBoyut()));
            QVERIFY(f.seek(at));
            char c = 0;
            QVERIFY(f.getChar(&c));
            QVERIFY(f.seek(at));
            QVERIFY(f.putChar(char(c ^ 0x20)));
        }
        const bool tamam = y.Yaz(icerik.constData() + once, icerik.size() - once) && y.Bitir();
        QCOMPARE(tamam, !boz);
        QCOMPARE(QFile::exists(zip), !boz);
        if (boz)
            QVERIFY2(y.Hata().startsWith(zip + QStringLiteral(": geri okunan veri")), qPrintable(y.Hata()));
    }

    void abandonedArchiveIsDeleted()
    {
        const QString zip = m_dir.filePath(QStringLiteral("yarim.zip"));
        {
            TZipYazici y;
            QVERIFY(y.Baslat(zip, QStringLiteral("a.sql"), kZaman));
            QVERIFY(y.Yaz("abc", 3));
            QVERIFY(QFile::exists(zip));
        }
        QVERIFY(!QFile::exists(zip));
        {
            TZipYazici y;
            QVERIFY(y.Baslat(zip, QStringLiteral("a.sql"), kZaman));
            y.Vazgec();
            QVERIFY(!QFile::exists(zip));
            QVERIFY(!y.Yaz("abc", 3));
            QVERIFY(!y.Bitir());
        }
        {
            TZipYazici y;
            QVERIFY(y.Baslat(zip, QStringLiteral("a.sql"), kZaman));
            QVERIFY(y.Bitir());
            QVERIFY(!y.Yaz("abc", 3)); // a finished archive takes nothing more, and stays
        }
        QVERIFY(QFile::exists(zip));
        {
            // A file of that name may be another run's archive: never replaced nor opened.
            const QByteArray once = DosyaOku(zip);
            TZipYazici y;
            QVERIFY(!y.Baslat(zip, QStringLiteral("b.sql"), kZaman));
            QVERIFY2(y.Hata().startsWith(zip + QStringLiteral(": ")), qPrintable(y.Hata()));
            y.Vazgec();
            QCOMPARE(DosyaOku(zip), once);
        }

        TZipYazici y;
        const QString yok = m_dir.filePath(QStringLiteral("yok/klasor/x.zip"));
        QVERIFY(!y.Baslat(yok, QStringLiteral("a.sql"), kZaman));
        QVERIFY2(y.Hata().startsWith(yok + QStringLiteral(": ")), qPrintable(y.Hata()));
        TZipYazici seviye({7, false});
        QVERIFY(!seviye.Baslat(zip, QStringLiteral("a.sql"), kZaman));
        QVERIFY(!seviye.Hata().isEmpty());
        QVERIFY(QFile::exists(zip)); // refused before it touched anything
    }
};

QTEST_GUILESS_MAIN(TestZipYazici)
#include "TestZipYazici.moc"

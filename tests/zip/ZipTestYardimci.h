#pragma once
// What the ZIP tests share: asking other tools what they think of an archive, and
// reading fields out of its raw bytes.
#include "tests/common/PythonZip.h"
#include "zip/ZipOkuyucu.h"
#include "zip/ZipYazici.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace ZipTest {

struct AracSonucu {
    int Kod = -1;
    QString Cikti;
};

inline AracSonucu Calistir(const QString& program, const QStringList& argumanlar)
{
    if (program == QLatin1String("python3")) { // also where only a helper can run it (PythonZip.h)
        QByteArray cikti;
        AracSonucu s;
        s.Kod = PythonCalistir(argumanlar, cikti) ? 0 : 1;
        s.Cikti = QString::fromUtf8(cikti);
        return s;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, argumanlar);
    AracSonucu s;
    if (!p.waitForStarted(-1)) {
        s.Cikti = program + QStringLiteral(" did not start");
        return s;
    }
    p.closeWriteChannel();
    p.waitForFinished(-1);
    s.Cikti = QString::fromUtf8(p.readAll());
    s.Kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return s;
}

// Info-ZIP unzip's own test of every entry. Empty when it passed.
inline QString UnzipTest(const QString& zip)
{
    const AracSonucu s = Calistir(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    return s.Kod == 0 ? QString() : s.Cikti;
}

// 7-Zip's test; it also warns ("Headers Error") about headers that disagree, which
// Windows tools may refuse. Empty when it passed without a warning.
inline QString YediZipTest(const QString& zip)
{
    const AracSonucu s = Calistir(QStringLiteral("7z"), {QStringLiteral("t"), zip});
    if (s.Kod != 0 || s.Cikti.contains(QStringLiteral("Warning"), Qt::CaseInsensitive) ||
        s.Cikti.contains(QStringLiteral("Error"), Qt::CaseInsensitive))
        return s.Cikti;
    return QString();
}

// Python's zipfile: every entry tested, then one line per entry as JSON-free text:
// name (UTF-8, hex), size, CRC, SHA-256 of the content, "version needed", flags,
// date and time. Python's reading is the reference the reader tests compare with.
inline QString PythonListesi(const QString& zip, QStringList& satirlar)
{
    static const char* betik = R"(
import sys, zipfile, hashlib
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad is not None:
        print("testzip failed:", bad); sys.exit(1)
    for i in z.infolist():
        h = hashlib.sha256(z.read(i)).hexdigest()
        print(i.filename.encode().hex(), i.file_size, "%08x" % i.CRC, h, i.extract_version, i.flag_bits,
              "%04d-%02d-%02d_%02d-%02d-%02d" % i.date_time)
)";
    const AracSonucu s = Calistir(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(betik), zip});
    if (s.Kod != 0)
        return s.Cikti.isEmpty() ? QStringLiteral("python3 failed") : s.Cikti;
    satirlar = s.Cikti.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QString();
}

inline QString Sha256(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

// The entry's whole content through the reader; empty and `hata` set when it failed.
inline QByteArray GirdiIcerigi(TZipOkuyucu& zip, const TZipGirdi& g, QString& hata)
{
    QByteArray icerik;
    const bool tamam = zip.GirdiyiOku(g, [&](const char* v, qint64 n) {
        icerik.append(v, n);
        return true;
    });
    hata = tamam ? QString() : zip.Hata();
    return tamam ? icerik : QByteArray();
}

// The same through the device that gives the content in order (GirdiAkisi), read in
// pieces of `parca` bytes, with or without the read-ahead thread.
// Everything a device gives, read in pieces of `parca`; empty with `hata` set when a
// read fails.
inline QByteArray CihazIcerigi(QIODevice* akis, const QString& acmaHatasi, QString& hata, qint64 parca = 65536)
{
    hata.clear();
    if (!akis) {
        hata = acmaHatasi;
        return QByteArray();
    }
    if (!akis->open(QIODevice::ReadOnly)) {
        hata = akis->errorString();
        return QByteArray();
    }
    QByteArray icerik, tampon(parca, Qt::Uninitialized);
    for (;;) {
        const qint64 n = akis->read(tampon.data(), parca);
        if (n < 0) {
            hata = akis->errorString();
            return QByteArray();
        }
        if (n == 0)
            return icerik;
        icerik.append(tampon.constData(), n);
    }
}

inline QByteArray AkisIcerigi(TZipOkuyucu& zip, const TZipGirdi& g, bool onOku, QString& hata, qint64 parca = 65536)
{
    const std::unique_ptr<QIODevice> akis = zip.GirdiAkisi(g, onOku);
    return CihazIcerigi(akis.get(), zip.Hata(), hata, parca);
}

inline quint64 Alan(const QByteArray& b, qsizetype at, int n)
{
    QByteArray parca = b.mid(at, n);
    if (at < 0 || parca.size() != n) {
        qWarning("field at %lld outside the %lld bytes", qlonglong(at), qlonglong(b.size()));
        return 0;
    }
    quint64 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | quint8(parca.data()[i]);
    return v;
}
inline quint16 U16(const QByteArray& b, qsizetype at) { return quint16(Alan(b, at, 2)); }
inline quint32 U32(const QByteArray& b, qsizetype at) { return quint32(Alan(b, at, 4)); }
inline quint64 U64(const QByteArray& b, qsizetype at) { return Alan(b, at, 8); }
inline void Y16(QByteArray& b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
inline void Y32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// Dump-like text: what a backup entry mostly holds.
inline QByteArray SqlMetni(qint64 boyut)
{
    QByteArray b;
    b.reserve(boyut + 128);
    for (int i = 0; b.size() < boyut; ++i)
        b += "INSERT INTO `musteri` VALUES (" + QByteArray::number(i) + ",'Müşteri " + QByteArray::number(i * 7919) +
             "','İstanbul','çalışkan öğrenci ığüşöç');\n";
    b.truncate(boyut);
    return b;
}

} // namespace ZipTest

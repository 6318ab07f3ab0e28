// Packing a finished dump: one deflated entry under the dump's bare name, streamed
// from disk in chunks, then read back and checked before anyone deletes the dump.
#include "backup/uBackupLogic.h"

#include "zip/ZipOkuyucu.h"
#include "zip/ZipYazici.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 kParca = 4 << 20;

struct Ozet {
    quint32 Crc = 0;
    quint64 Boyut = 0;
};

Ozet Yaz(const QString& kaynak, const QString& zipYolu, const QString& ad)
{
    QFile src(kaynak);
    if (!src.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw KelmorHata(kaynak + QStringLiteral(": ") + src.errorString());

    TZipYazici zip;
    if (!zip.Baslat(zipYolu, ad, QFileInfo(src).lastModified()))
        throw KelmorHata(zip.Hata());
    QByteArray buf(kParca, Qt::Uninitialized);
    for (;;) {
        const qint64 n = src.read(buf.data(), kParca);
        if (n < 0)
            throw KelmorHata(kaynak + QStringLiteral(": ") + src.errorString());
        if (n == 0)
            break;
        if (!zip.Yaz(buf.constData(), n))
            throw KelmorHata(zip.Hata());
    }
    if (!zip.Bitir())
        throw KelmorHata(zip.Hata());
    return {zip.Crc(), zip.Boyut()};
}

// Reads the whole entry back through inflate; the archive counts only when it holds
// that one entry, its headers agree, and name, size and CRC all match what went in.
void Dogrula(const QString& zipYolu, const QString& ad, const Ozet& beklenen)
{
    TZipOkuyucu zip;
    if (!zip.Ac(zipYolu))
        throw KelmorHata(zip.Hata());
    if (zip.Girdiler().size() != 1)
        throw KelmorHata(zipYolu + QStringLiteral(": arsivde tek dosya yok"));
    const TZipGirdi& girdi = zip.Girdiler().first();
    if (girdi.Ad != ad || girdi.Crc != beklenen.Crc || girdi.Boyut != beklenen.Boyut)
        throw KelmorHata(zipYolu + QStringLiteral(": arsiv dizini dosyayla uyusmuyor"));
    if (!zip.YerelBaslikTutarli(girdi) || !zip.GirdiyiOku(girdi, [](const char*, qint64) { return true; }))
        throw KelmorHata(zip.Hata());
}

} // namespace

bool ZipOlustur(const QString& kaynak, const QString& zipYolu, const TLogProc& log)
{
    const QString ad = QFileInfo(kaynak).fileName();
    try {
        Dogrula(zipYolu, ad, Yaz(kaynak, zipYolu, ad));
        return true;
    } catch (const std::exception& e) {
        Bildir(log, QStringLiteral("  HATA: ZIP olusturulamadi: ") + HataMesaji(e));
        // A half-written or unverified archive must not pass for a backup.
        QFile::remove(zipYolu);
        return false;
    }
}

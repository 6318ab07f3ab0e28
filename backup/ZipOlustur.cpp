// Packing a finished dump: one deflated entry under the dump's bare name, streamed
// from disk in chunks, then read back, checked and flushed to disk before the archive
// takes its name and anyone deletes the dump.
#include "backup/uBackupLogic.h"

#include "platform/DiskeIsle.h"
#include "tools/AracCalistir.h"
#include "zip/ZipOkuyucu.h"
#include "zip/ZipYazici.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

// A stop signal ends the packing between two chunks.
void DurdurulduysaBitir()
{
    const QString hata = DurdurmaHatasi();
    if (!hata.isEmpty())
        throw KelmorHata(hata);
}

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
        DurdurulduysaBitir();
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
    const auto devam = [](const char*, qint64) { return DurdurmaHatasi().isEmpty(); };
    if (!zip.YerelBaslikTutarli(girdi) || !zip.GirdiyiOku(girdi, devam)) {
        DurdurulduysaBitir();
        throw KelmorHata(zip.Hata());
    }
}

} // namespace

bool ZipOlustur(const QString& kaynak, const QString& zipYolu, const TLogProc& log)
{
    const QString ad = QFileInfo(kaynak).fileName();
    // Written and checked under a name no backup has, so that a run killed while packing
    // leaves nothing that passes for a backup.
    const QString gecici = zipYolu + QStringLiteral(".tmp");
    try {
        Dogrula(gecici, ad, Yaz(kaynak, gecici, ad));
        QString hata;
        if (!DosyaDiskeIsle(gecici, hata))
            throw KelmorHata(hata);
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(gecici.toStdU16String()),
                                std::filesystem::path(zipYolu.toStdU16String()), ec);
        if (ec)
            throw KelmorHata(zipYolu + QStringLiteral(": ") + QString::fromLocal8Bit(ec.message()));
        if (!KlasorDiskeIsle(QFileInfo(zipYolu).absolutePath(), hata)) {
            QFile::remove(zipYolu); // its name may not survive: the dump stays the backup
            throw KelmorHata(hata);
        }
        return true;
    } catch (const std::exception& e) {
        Bildir(log, QStringLiteral("  HATA: ZIP olusturulamadi: ") + HataMesaji(e));
        // A half-written or unverified archive must not pass for a backup.
        QFile::remove(gecici);
        return false;
    }
}

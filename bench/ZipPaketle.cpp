// The benchmark's packing helper: packs one finished dump the way a backup does, so
// bench/backup.sh can time it on the very file it gives zip, pigz and igzip.
//
//   kelmor_zip_paketle <sql> <zip>             the backup's packer: pack, reading back inflating
//   kelmor_zip_paketle <sql> <zip> crc         the same, reading back the compressed bytes' CRC only
//                                              (a backup whose proof inflates the archive afterwards)
//   kelmor_zip_paketle <sql> <zip> <level>     the same steps at an ISA-L level of choice;
//                                              prints "<pack s> <check s>"
#include "backup/ZipPaketleyici.h"
#include "zip/ZipOkuyucu.h"
#include "zip/ZipYazici.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int Hata(const QString& metin)
{
    std::fprintf(stderr, "%s\n", qPrintable(metin));
    return 1;
}

int SeviyeyleDene(const QString& sql, const QString& zip, int seviye)
{
    QElapsedTimer t;
    t.start();
    QFile src(sql);
    if (!src.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Hata(src.errorString());
    TZipYazici y({seviye, false});
    if (!y.Baslat(zip, QFileInfo(sql).fileName(), QFileInfo(src).lastModified()))
        return Hata(y.Hata());
    QByteArray buf(4 << 20, Qt::Uninitialized);
    for (qint64 n; (n = src.read(buf.data(), buf.size())) > 0;)
        if (!y.Yaz(buf.constData(), n))
            return Hata(y.Hata());
    if (!y.Bitir())
        return Hata(y.Hata());
    const double paket = double(t.nsecsElapsed()) / 1e9;
    t.restart();
    TZipOkuyucu o;
    if (!o.Ac(zip) || o.Girdiler().size() != 1 || !o.YerelBaslikTutarli(o.Girdiler().first()) ||
        !o.GirdiyiOku(o.Girdiler().first(), [](const char*, qint64) { return true; }))
        return Hata(o.Hata());
    std::printf("%.2f %.2f\n", paket, double(t.nsecsElapsed()) / 1e9);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return Hata(QStringLiteral("usage: kelmor_zip_paketle <sql> <zip> [level|crc]"));
    const QString sql = QFile::decodeName(argv[1]);
    const QString zip = QFile::decodeName(argv[2]);
    const bool crc = argc == 4 && QByteArray(argv[3]) == "crc";
    if (argc == 4 && !crc)
        return SeviyeyleDene(sql, zip, QByteArray(argv[3]).toInt());
    TZipPaketleyici paketleyici(sql, zip, {}, TZipPaketleyici::Yerlesim::Yeni,
                                crc ? TZipPaketleyici::Denetim::SonraAcilir : TZipPaketleyici::Denetim::Acarak);
    paketleyici.Baslat();
    return paketleyici.Bitir([](const QString& s) { Hata(s); }) ? 0 : 1;
}

/*
 * Looks in the tool folder for the first listed name, with the platform's extension, that is an
 * existing file. An empty folder or no match gives an empty path.
 */
#include "tools/Araclar.h"
#include "tools/Dosyalar.h"

#include "core/Ortak.h"
#include "platform/AracYerleri.h"
#include "platform/Sistem.h"

#include <QFileInfo>

namespace {

template <std::size_t N>
QString AracBul(const QString& binYolu, const char* const (&adlar)[N])
{
    if (binYolu.isEmpty())
        return QString();
    // The array's order decides which tool is preferred.
    for (const char* ad : adlar) {
        const QString yol = YolBirlestir(binYolu, QLatin1String(ad) + AracUzantisi());
        if (QFileInfo(yol).isFile()) // follows links
            return yol;
    }
    return QString();
}

} // namespace

QString DumpExeBul(const QString& binYolu) { return AracBul(binYolu, kDumpAraciAdlari); }

QString ClientExeBul(const QString& binYolu) { return AracBul(binYolu, kClientAdlari); }

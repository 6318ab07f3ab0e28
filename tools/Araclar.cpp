#include "tools/Araclar.h"
#include "tools/Dosyalar.h"

#include "core/Ortak.h"
#include "platform/Sistem.h"

#include <QFileInfo>

namespace {

QString AracBul(const QString& binYolu, const char* birinci, const char* ikinci)
{
    if (binYolu.isEmpty())
        return QString();
    for (const char* ad : {birinci, ikinci}) {
        const QString yol = YolBirlestir(binYolu, QLatin1String(ad) + AracUzantisi());
        if (QFileInfo(yol).isFile()) // follows links
            return yol;
    }
    return QString();
}

} // namespace

QString DumpExeBul(const QString& binYolu) { return AracBul(binYolu, "mariadb-dump", "mysqldump"); }

QString ClientExeBul(const QString& binYolu) { return AracBul(binYolu, "mariadb", "mysql"); }

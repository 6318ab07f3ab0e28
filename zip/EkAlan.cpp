/*
 * Splits a ZIP header's extra area into ID and length records that point into the caller's buffer,
 * finds a record by ID, and reads ZIP64 values from one.
 */
#include "zip/EkAlan.h"

#include "zip/ZipBicimi.h"

using namespace ZipBicimi;

QList<EkAlan> EkAlanlar(const char* p, qsizetype boy)
{
    QList<EkAlan> alanlar;
    qsizetype i = 0;
    while (i + 4 <= boy) {
        const quint16 kimlik = Oku16(p + i);
        const quint16 n = Oku16(p + i + 2);
        // A record whose stated length runs past the area ends the scan silently; the records
        // before it are kept.
        if (i + 4 + n > boy)
            break;
        alanlar.append({kimlik, p + i + 4, n});
        i += 4 + n;
    }
    return alanlar;
}

const EkAlan* AlanBul(const QList<EkAlan>& alanlar, quint16 kimlik)
{
    for (const EkAlan& a : alanlar)
        if (a.Kimlik == kimlik)
            return &a;
    return nullptr;
}

bool Zip64Oku(const QList<EkAlan>& alanlar, quint64* boyut, quint64* sikisik, quint64* konum, quint32* disk)
{
    const EkAlan* z = AlanBul(alanlar, kZip64Alani);
    // Counts 8 bytes for each 64-bit value asked for and 4 for the disk, so size plus compressed
    // size needs 16 bytes, or 20 with the disk.
    const int gereken =
        8 * (int(boyut != nullptr) + int(sikisik != nullptr) + int(konum != nullptr)) + 4 * int(disk != nullptr);
    if (!z || z->Boy < gereken)
        return false;
    const char* v = z->Veri;
    for (quint64* alan : {boyut, sikisik, konum}) {
        if (alan) {
            *alan = Oku64(v);
            v += 8;
        }
    }
    if (disk)
        *disk = Oku32(v);
    return true;
}

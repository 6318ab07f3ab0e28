#pragma once
#include <QList>
#include <QtGlobal>

// One extra field of a ZIP header: its ID and its data, which lies inside the header.
struct EkAlan {
    quint16 Kimlik;
    const char* Veri;
    quint16 Boy;
};

// The extra fields of a header's extra area, as long as they lie inside it.
QList<EkAlan> EkAlanlar(const char* p, qsizetype boy);
// The first field with this ID; null when there is none.
const EkAlan* AlanBul(const QList<EkAlan>& alanlar, quint16 kimlik);

// The values of a ZIP64 field, which holds, in this order, only those whose 32-bit (or
// 16-bit, for the disk) field overflowed: each pointer given stands for one that did and
// receives its 64-bit (or 32-bit) value. False when the area has no ZIP64 field long
// enough for them.
bool Zip64Oku(const QList<EkAlan>& alanlar, quint64* boyut, quint64* sikisik, quint64* konum = nullptr,
              quint32* disk = nullptr);

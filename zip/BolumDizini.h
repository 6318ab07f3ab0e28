#pragma once
// This program's index of an entry's sections (its layout is in ZipBicimi.h), which
// the writer puts into the central directory and the reader takes from it: both ends
// of the one format, side by side.
#include <QByteArray>
#include <QList>

// One section of an entry whose content was written in sections (TZipYazici::
// BolumBaslat): where it lies in the content and in the compressed data, and its CRC.
struct TZipBolum {
    QByteArray Etiket;
    quint64 Bas = 0;
    quint64 Boy = 0;
    quint64 SikisikBas = 0; // from the start of the entry's data
    quint64 SikisikBoy = 0;
    quint32 Crc = 0;
    bool Son = false; // the entry's last section: its deflate stream ends with it
};

// The index of these sections (Bas, SikisikBas, Crc and Etiket of each are written);
// empty when it cannot be written (a label or the whole longer than a field holds).
QByteArray BolumDiziniYaz(const QList<TZipBolum>& bolumler);
// The sections of a deflated entry of `boyut` content and `sikisikBoyut` compressed
// bytes whose CRC is `crc`, from its index `alan`; empty when the index does not hold
// together (its own CRC, sections that do not follow one another from the first byte
// to the last of both the content and the compressed data, section CRCs that do not
// join into the entry's).
QList<TZipBolum> BolumDiziniOku(const QByteArray& alan, quint64 boyut, quint64 sikisikBoyut, quint32 crc);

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
    // A group of adjacent sections (an index that had to be made smaller): after the
    // section its label names come others whose labels the index does not give. Each of
    // those labels, unlike a group's own, occurs in no other section of the entry.
    bool Grup = false;
};

// The label of the section that holds a dump's closing lines. A label that is empty or
// begins with a NUL byte (which no table's name holds) names no table: such a section
// is never grouped with others.
inline const QByteArray kKapanisEtiketi = QByteArrayLiteral("\0kapanis");

// The index of these sections (Bas, SikisikBas, Crc and Etiket of each are written),
// in at most `sinir` bytes. When the index of every section does not fit, runs of
// adjacent table sections are grouped (see TZipBolum::Grup), the largest group of
// `boyut` content bytes as small as the room allows. Empty when it cannot be written
// (no sections, or not even grouped does it fit).
QByteArray BolumDiziniYaz(const QList<TZipBolum>& bolumler, quint64 boyut, qsizetype sinir);
// The sections of a deflated entry of `boyut` content and `sikisikBoyut` compressed
// bytes whose CRC is `crc`, from its index `alan`; empty when the index does not hold
// together (its own CRC, sections that do not follow one another from the first byte
// to the last of both the content and the compressed data, section CRCs that do not
// join into the entry's).
QList<TZipBolum> BolumDiziniOku(const QByteArray& alan, quint64 boyut, quint64 sikisikBoyut, quint32 crc);

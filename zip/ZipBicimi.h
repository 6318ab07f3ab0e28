#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QtEndian>

// The record layouts of the ZIP format that the writer and the reader share: the
// signatures, the fixed sizes, little-endian fields and the MS-DOS date and time.
namespace ZipBicimi {

constexpr quint32 kYerelImza = 0x04034b50;    // local file header "PK\3\4"
constexpr quint32 kMerkezImza = 0x02014b50;   // central directory header "PK\1\2"
constexpr quint32 kSonImza = 0x06054b50;      // end of central directory "PK\5\6"
constexpr quint32 kSon64Imza = 0x06064b50;    // ZIP64 end of central directory "PK\6\6"
constexpr quint32 kBulucu64Imza = 0x07064b50; // ZIP64 end of central directory locator "PK\6\7"

constexpr int kYerelBoy = 30;
constexpr int kMerkezBoy = 46;
constexpr int kSonBoy = 22;
constexpr int kSon64Boy = 56;
constexpr int kBulucu64Boy = 20;

constexpr quint16 kZip64Alani = 0x0001;      // ZIP64 extended information extra field
constexpr quint16 kUnicodeYolAlani = 0x7075; // Info-ZIP Unicode path extra field
// This program's index of an entry's sections, in the central directory (other tools
// skip an extra field they do not know). Each section's deflate data begins after a
// full flush, so it inflates on its own from its first compressed byte:
//   u8 layout (kBolumSurumu), u32 number of sections, then per section: u64 its offset
//   in the content, u64 its offset in the compressed data, u32 the CRC-32 of its
//   content, u16 its label's length, the label; last, u32 the CRC-32 of all before it.
// Layout kBolumSurumuGruplu, written only when the index of every section would not
// fit (BolumDizini.h), adds a u32 after each CRC: how many of the script's sections
// that one holds (a group of adjacent sections, labelled with its first one's label).
constexpr quint16 kBolumAlani = 0x4B42;
constexpr quint8 kBolumSurumu = 1;
constexpr quint8 kBolumSurumuGruplu = 2;

constexpr quint16 kBayrakSifreli = 0x0001;
constexpr quint16 kBayrakVeriTanimi = 0x0008; // sizes and CRC follow the data
constexpr quint16 kBayrakUtf8 = 0x0800;

constexpr quint16 kYontemSaklanan = 0;
constexpr quint16 kYontemDeflate = 8;

constexpr quint16 kSurumDeflate = 20; // "version needed": deflate
constexpr quint16 kSurumZip64 = 45;   // "version needed": ZIP64 fields

constexpr quint32 kTasma32 = 0xFFFFFFFFu; // the field's value lives in the ZIP64 field
constexpr quint16 kTasma16 = 0xFFFFu;

inline quint16 Oku16(const char* p) { return qFromLittleEndian<quint16>(p); }
inline quint32 Oku32(const char* p) { return qFromLittleEndian<quint32>(p); }
inline quint64 Oku64(const char* p) { return qFromLittleEndian<quint64>(p); }

inline void Ekle16(QByteArray& b, quint16 v)
{
    char t[2];
    qToLittleEndian(v, t);
    b.append(t, 2);
}
inline void Ekle32(QByteArray& b, quint32 v)
{
    char t[4];
    qToLittleEndian(v, t);
    b.append(t, 4);
}
inline void Ekle64(QByteArray& b, quint64 v)
{
    char t[8];
    qToLittleEndian(v, t);
    b.append(t, 8);
}

// MS-DOS date and time of a local time: two-second steps, years 1980 to 2107
// (earlier times become 1 January 1980, later ones the last moment of 2107).
struct DosZamani {
    quint16 Saat = 0;
    quint16 Tarih = 0;
};

inline DosZamani DosZamaninaCevir(const QDateTime& yerel)
{
    const QDate d = yerel.date();
    const QTime t = yerel.time();
    DosZamani z;
    if (!yerel.isValid() || d.year() < 1980) {
        z.Tarih = (1 << 5) | 1;
        return z;
    }
    if (d.year() > 2107) {
        z.Tarih = quint16((127 << 9) | (12 << 5) | 31);
        z.Saat = quint16((23 << 11) | (59 << 5) | 29);
        return z;
    }
    z.Tarih = quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    z.Saat = quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    return z;
}

// Invalid when the fields name no real day or time.
inline QDateTime DosZamanindanCevir(quint16 saat, quint16 tarih)
{
    const QDate d(1980 + (tarih >> 9), (tarih >> 5) & 0x0F, tarih & 0x1F);
    const QTime t((saat >> 11) & 0x1F, (saat >> 5) & 0x3F, (saat & 0x1F) * 2);
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

} // namespace ZipBicimi

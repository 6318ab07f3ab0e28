#include "zip/Crc.h"

#include <isa-l/crc.h>

namespace {

// The CRC-32 polynomial with its bits reversed: bit 31 stands for x^0, bit 0 for x^31.
constexpr quint32 kPolinom = 0xEDB88320u;
constexpr quint32 kBir = 0x80000000u; // the polynomial 1 (x^0)

// a * b modulo the CRC polynomial, both in the reversed bit order above.
quint32 CarpMod(quint32 a, quint32 b)
{
    quint32 sonuc = 0;
    for (quint32 bit = kBir; bit != 0; bit >>= 1) {
        if (a & bit)
            sonuc ^= b;
        b = (b & 1) ? (b >> 1) ^ kPolinom : b >> 1; // b * x
    }
    return sonuc;
}

// x^(8 * n) modulo the polynomial: appending n zero bytes to a message multiplies its
// CRC register by this.
quint32 SifirBaytlar(quint64 n)
{
    quint32 sonuc = kBir;
    quint32 kuvvet = kBir >> 8; // x^8
    for (; n != 0; n >>= 1) {
        if (n & 1)
            sonuc = CarpMod(sonuc, kuvvet);
        kuvvet = CarpMod(kuvvet, kuvvet);
    }
    return sonuc;
}

} // namespace

quint32 Crc32(const char* veri, qint64 boyut, quint32 onceki)
{
    return crc32_gzip_refl(onceki, reinterpret_cast<const unsigned char*>(veri), quint64(boyut));
}

// The pre- and post-inversion of CRC-32 cancel out between the two pieces, so A's CRC
// moved past B's length, added to B's, is the CRC of both.
quint32 Crc32Birlestir(quint32 crcA, quint32 crcB, quint64 boyB) { return CarpMod(SifirBaytlar(boyB), crcA) ^ crcB; }

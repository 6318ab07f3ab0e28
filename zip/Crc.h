#pragma once
// CRC-32 as ZIP uses it (ISA-L's), and the CRC of two pieces joined, from their own.
#include <QtGlobal>

quint32 Crc32(const char* veri, qint64 boyut, quint32 onceki = 0);
// The CRC-32 of A followed by B, from the CRC of A, the CRC of B and B's length: an
// archive's index of sections can be checked against the entry's CRC without reading
// a byte of the content.
quint32 Crc32Birlestir(quint32 crcA, quint32 crcB, quint64 boyB);

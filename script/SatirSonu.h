#pragma once
// How a script's encoding is told, the one way every reader of a script follows (the
// line reader, the packer's section tracker): a UTF-8 byte-order mark at the start is
// skipped, a UTF-16 one (LE or BE) makes the rest UTF-16, and so does UTF-16 without a
// mark (KodlamaBul). How its lines end is TSatirBolucu's.
#include <QByteArrayView>

// The UTF-8 byte-order mark; the scripts this program writes begin with it too.
inline constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF", 3);

enum class TBom : quint8 { Yok, Utf8, Utf16Le, Utf16Be };

// The byte-order mark `bas` (a script's first bytes) begins with.
inline TBom BomBul(QByteArrayView bas)
{
    if (bas.startsWith(kUtf8Bom))
        return TBom::Utf8;
    if (bas.startsWith("\xFF\xFE"))
        return TBom::Utf16Le;
    if (bas.startsWith("\xFE\xFF"))
        return TBom::Utf16Be;
    return TBom::Yok;
}

// How many first bytes KodlamaBul needs to tell a script's encoding.
inline constexpr qsizetype kKodlamaBaytlari = 4;

// The encoding a script's first bytes show, `isaret` the length of its byte-order mark.
// Without a mark, UTF-16 is told by its first two characters: a script begins with
// ASCII ("--", "/*", a blank, a line end), whose UTF-16 code units each hold one NUL
// byte, high (LE) or low (BE); no UTF-8 text begins with a NUL byte.
inline TBom KodlamaBul(QByteArrayView bas, qsizetype& isaret)
{
    const TBom bom = BomBul(bas);
    isaret = bom == TBom::Utf8 ? kUtf8Bom.size() : bom == TBom::Yok ? 0 : 2;
    if (bom != TBom::Yok || bas.size() < kKodlamaBaytlari)
        return bom;
    const auto birNul = [&](int nul) {
        for (qsizetype i = 0; i < kKodlamaBaytlari; i += 2)
            if (bas[i + nul] != 0 || bas[i + 1 - nul] == 0)
                return false;
        return true;
    };
    if (birNul(1))
        return TBom::Utf16Le;
    if (birNul(0))
        return TBom::Utf16Be;
    return TBom::Yok;
}

/*
 * Recognizes the dump tool's header lines one at a time, keeping no state between calls: a first
 * line of only "--" and blanks, and a second that names a table or view in backquotes.
 */
#include "script/BaslikSatiri.h"

#include "script/DeyimOkuyucu.h"

namespace {

// Lowers only ASCII A to Z, so the bytes of UTF-8 names compare unchanged.
inline char Kucuk(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

} // namespace

bool AsciiOnEkVar(QByteArrayView metin, qsizetype i, QByteArrayView onEk)
{
    // Too few bytes left after i means no match, which also keeps the loop below inside metin.
    if (metin.size() - i < onEk.size())
        return false;
    for (qsizetype k = 0; k < onEk.size(); ++k)
        if (Kucuk(metin[i + k]) != onEk[k])
            return false;
    return true;
}

bool BaslikIlkSatiri(QByteArrayView satir, QByteArrayView ham)
{
    if (!satir.startsWith("--") || !ham.endsWith('\n'))
        return false;
    for (qsizetype i = 2; i < satir.size(); ++i)
        if (!BoslukKarakteri(satir[i]))
            return false;
    return true;
}

bool BaslikAdi(QByteArrayView satir, QByteArrayView ham, QString& ad)
{
    if (!satir.startsWith("--") || !ham.endsWith('\n'))
        return false;
    qsizetype i = 2;
    while (i < satir.size() && BoslukKarakteri(satir[i]))
        ++i;
    static constexpr QByteArrayView kIfadeler[] = {"table structure for table", "dumping data for table",
                                                   "temporary table structure for view",
                                                   "final view structure for view"};
    bool bulundu = false;
    for (const QByteArrayView ifade : kIfadeler) {
        if (AsciiOnEkVar(satir, i, ifade)) {
            i += ifade.size();
            bulundu = true;
            break;
        }
    }
    if (!bulundu)
        return false;
    const qsizetype b = i;
    while (i < satir.size() && BoslukKarakteri(satir[i]))
        ++i;
    // At least one blank must part the phrase from the name: "-- Dumping data for table`t`" is no
    // header.
    if (i == b || i >= satir.size() || satir[i] != '`')
        return false;
    const QByteArray hamAd = AdOku(satir, i, false);
    if (hamAd.isEmpty())
        return false;
    // Only blanks may follow where AdOku leaves i.
    for (; i < satir.size(); ++i)
        if (!BoslukKarakteri(satir[i]))
            return false;
    ad = QString::fromUtf8(hamAd);
    return true;
}

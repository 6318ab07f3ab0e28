#include "script/BaslikIzi.h"

namespace {

inline char Kucuk(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// White space as the dump tool's headers use it: blank, tab, LF, VT, FF, CR.
inline bool BoslukKarakteri(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

bool AsciiOnEkVar(QByteArrayView metin, qsizetype i, QByteArrayView onEk)
{
    if (metin.size() - i < onEk.size())
        return false;
    for (qsizetype k = 0; k < onEk.size(); ++k)
        if (Kucuk(metin[i + k]) != onEk[k])
            return false;
    return true;
}

namespace {

// The first line of a header block: "--" and blanks; `ham` is the line with its line
// end, which must hold an LF.
bool BaslikIlkSatiri(QByteArrayView satir, QByteArrayView ham)
{
    if (!satir.startsWith("--") || !ham.endsWith('\n'))
        return false;
    for (qsizetype i = 2; i < satir.size(); ++i)
        if (!BoslukKarakteri(satir[i]))
            return false;
    return true;
}

// The second line of a header block: "--", blanks, one of the header phrases (any
// letter case), blanks, the object's name in backquotes, blanks, and an LF at its end.
// Gives the name, with a doubled backquote read as one.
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
    if (i == b || i >= satir.size() || satir[i] != '`')
        return false;
    const QByteArray hamAd = AdOku(satir, i, false);
    if (hamAd.isEmpty())
        return false;
    for (; i < satir.size(); ++i)
        if (!BoslukKarakteri(satir[i]))
            return false;
    ad = QString::fromUtf8(hamAd);
    return true;
}

// The third line of a header block.
inline bool BaslikSonSatiri(QByteArrayView satir) { return satir.startsWith("--"); }

} // namespace

TBaslikIzi::Olay TBaslikIzi::Oku(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham)
{
    m_birakilan = 0;
    if (m_tutulan == 2) {
        m_tutulan = 0;
        if (BaslikSonSatiri(satir))
            return Olay::Bolum;
        m_birakilan = 2;
    } else if (m_tutulan == 1) {
        if (BaslikAdi(satir, ham, m_ad)) {
            m_tutulan = 2;
            return Olay::Tutuldu;
        }
        m_tutulan = 0;
        m_birakilan = 1;
    }
    // A header stands between statements: not in a string literal, a comment or a
    // routine body.
    if (deyim.BasindaGovdeDisinda() && BaslikIlkSatiri(satir, ham)) {
        m_tutulan = 1;
        m_ilkHalinde = deyim.BasindaIlkHalinde();
        return Olay::Tutuldu;
    }
    return Olay::Satir;
}

#include "script/BaslikIzi.h"

#include "script/Kelimeler.h"

namespace {

// White space as the dump tool's headers use it: blank, tab, LF, VT, FF, CR.
inline bool BoslukKarakteri(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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

// The lines of a name in a header hold at most this many bytes: a name has at most
// 64 characters, each doubled when it is a backquote, and each line feed gains "-- ".
constexpr qsizetype kAdSiniri = 1024;

// Reads a name in backquotes from `i` (just past the opening one) into `ad`, a doubled
// backquote as one: the offset past the closing backquote, or -1 when the line ends
// inside the name.
qsizetype AdParcasi(QByteArrayView satir, qsizetype i, QByteArray& ad)
{
    for (; i < satir.size(); ++i) {
        if (satir[i] != '`') {
            ad += satir[i];
        } else if (i + 1 < satir.size() && satir[i + 1] == '`') {
            ad += '`';
            ++i;
        } else {
            return i + 1;
        }
    }
    return -1;
}

inline bool BosluklaBiter(QByteArrayView satir, qsizetype i)
{
    for (; i < satir.size(); ++i)
        if (!BoslukKarakteri(satir[i]))
            return false;
    return true;
}

// The length of the phrase of `ifadeler` that `satir` holds at `i` (any letter case); 0
// when none.
template <size_t N>
qsizetype IfadeBoyu(QByteArrayView satir, qsizetype i, const QByteArrayView (&ifadeler)[N], size_t* hangi = nullptr)
{
    for (size_t k = 0; k < N; ++k)
        if (AsciiOnEkVar(satir, i, ifadeler[k])) {
            if (hangi)
                *hangi = k;
            return ifadeler[k].size();
        }
    return 0;
}

// The last line of a header block.
inline bool BaslikSonSatiri(QByteArrayView satir) { return satir.startsWith("--"); }

} // namespace

// The second line of a header block: "--", blanks, one of the header phrases (any
// letter case), blanks, and the object's name in backquotes (or the database's in single
// quotes, for routines and events), with an LF at its end.
TBaslikIzi::Asama TBaslikIzi::AdSatiri(QByteArrayView satir, QByteArrayView ham)
{
    if (!satir.startsWith("--") || !ham.endsWith('\n'))
        return Asama::Yok;
    qsizetype i = 2;
    while (i < satir.size() && BoslukKarakteri(satir[i]))
        ++i;
    static constexpr QByteArrayView kIfadeler[] = {"table structure for table", "dumping data for table",
                                                   "temporary table structure for view",
                                                   "final view structure for view"};
    static constexpr QByteArrayView kTablosuz[] = {"dumping events for database", "dumping routines for database"};
    static constexpr Tur kTurler[] = {Tur::Yapi, Tur::Veri, Tur::Yapi, Tur::SonGorunum};
    size_t hangi = 0;
    const qsizetype tablonun = IfadeBoyu(satir, i, kIfadeler, &hangi);
    const qsizetype tablosuz = tablonun ? 0 : IfadeBoyu(satir, i, kTablosuz);
    if (!tablonun && !tablosuz)
        return Asama::Yok;
    m_tur = tablosuz ? Tur::Tablosuz : kTurler[hangi];
    i += tablonun + tablosuz;
    const qsizetype b = i;
    while (i < satir.size() && BoslukKarakteri(satir[i]))
        ++i;
    m_hamAd.clear();
    if (i == b || i >= satir.size())
        return Asama::Yok;
    if (tablosuz)
        return satir[i] == '\'' ? Asama::AdTamam : Asama::Yok;
    if (satir[i] != '`')
        return Asama::Yok;
    return AdDevami(satir.sliced(i + 1), ham.sliced(i + 1));
}

// The name in backquotes from the line's start on: it ends in this line (blanks may
// follow it), or goes on in the next one, which the dump tool begins with "-- ".
TBaslikIzi::Asama TBaslikIzi::AdDevami(QByteArrayView satir, QByteArrayView ham)
{
    const qsizetype son = AdParcasi(satir, 0, m_hamAd);
    // Only a whole line is held: of a long one's first piece, the rest would go out first.
    if (son >= 0)
        return !m_hamAd.isEmpty() && ham.endsWith('\n') && BosluklaBiter(satir, son) ? Asama::AdTamam : Asama::Yok;
    // The line end is part of the name, as it stands: LF, or CR LF.
    if (!ham.endsWith('\n') || m_hamAd.size() + ham.size() > kAdSiniri)
        return Asama::Yok;
    m_hamAd += ham.sliced(satir.size());
    return Asama::AdSuruyor;
}

bool KapanisSatiri(QByteArrayView satir)
{
    qsizetype i = 0;
    if (satir.startsWith("/*!"))
        i = 3;
    else if (satir.startsWith("/*M!"))
        i = 4;
    else
        return false;
    const qsizetype surum = i;
    while (i < satir.size() && satir[i] >= '0' && satir[i] <= '9')
        ++i;
    if (i == surum || !AsciiOnEkVar(satir, i, " set "))
        return false;
    i += 5;
    const qsizetype ad = i;
    while (i < satir.size() && ((Kucuk(satir[i]) >= 'a' && Kucuk(satir[i]) <= 'z') || satir[i] == '_'))
        ++i;
    return i > ad && AsciiOnEkVar(satir, i, "=@old_");
}

TBaslikIzi::Olay TBaslikIzi::Oku(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham)
{
    m_birakilan = 0;
    Asama sonraki = Asama::Yok;
    switch (m_asama) {
    case Asama::IlkSatir:
        sonraki = AdSatiri(satir, ham);
        break;
    case Asama::AdSuruyor:
        // The dump tool goes on with a name after a line feed in it on a line of its own
        // that begins with "-- ".
        sonraki = satir.startsWith("-- ") ? AdDevami(satir.sliced(3), ham.sliced(3)) : Asama::Yok;
        break;
    case Asama::AdTamam:
        if (BaslikSonSatiri(satir)) {
            m_asama = Asama::Yok;
            m_tutulan = 0;
            m_ad = QString::fromUtf8(m_hamAd);
            m_kapanis = false;
            return Olay::Bolum;
        }
        break;
    case Asama::Yok:
        break;
    }
    if (sonraki != Asama::Yok) {
        m_asama = sonraki;
        ++m_tutulan;
        return Olay::Tutuldu;
    }
    m_birakilan = m_tutulan;
    m_tutulan = 0;
    m_asama = Asama::Yok;
    // A header stands between statements: not in a string literal, a comment or a
    // routine body.
    if (deyim.BasindaGovdeDisinda() && BaslikIlkSatiri(satir, ham)) {
        m_asama = Asama::IlkSatir;
        m_tutulan = 1;
        m_ilkHalinde = deyim.BasindaIlkHalinde();
        return Olay::Tutuldu;
    }
    // The first of the closing lines; the ones after it stay in its section. Only where
    // the reader is as it starts, so that reading may begin again there.
    if (!m_kapanis && deyim.BasindaIlkHalinde() && KapanisSatiri(satir)) {
        m_kapanis = true;
        m_ad.clear();
        m_ilkHalinde = true;
        return Olay::Bolum;
    }
    return Olay::Satir;
}

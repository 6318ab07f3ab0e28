#include "script/SatirBolucu.h"

#include <cstring>

namespace {

// The first `c` in p[bas, son), null when there is none. An empty range is never handed
// to memchr: its pointer may be null (an empty buffer), which memchr must not get.
const char* Ara(const char* p, qsizetype bas, qsizetype son, char c)
{
    return son > bas ? static_cast<const char*>(std::memchr(p + bas, c, size_t(son - bas))) : nullptr;
}

} // namespace

// Where the line that begins at m_bas of `p` (n bytes) ends: `i` at its line end, the
// result just past it; -1 while that is not known yet (no line end, or a CR as the last
// byte while more may come: `son` false, `i` at the CR). The first LF is found, then
// whether a CR comes before it: both searches run at memchr speed, and most scripts
// have no CR.
qsizetype TSatirBolucu::Bitim(const char* p, qsizetype n, bool son, qsizetype& i)
{
    const char* lf = Ara(p, m_tara, n, '\n');
    if (m_tur == TSatirSonlari::Lf) {
        if (!lf)
            return -1;
        const qsizetype j = lf - p;
        i = j > m_bas && p[j - 1] == '\r' ? j - 1 : j;
        return j + 1;
    }
    const qsizetype ustSinir = lf ? lf - p : n;
    const char* cr = Ara(p, m_tara, ustSinir, '\r');
    if (cr) {
        i = cr - p;
        if (i + 1 >= n)
            return son ? i + 1 : -1;
        const bool crlf = p[i + 1] == '\n';
        if (m_tur == TSatirSonlari::Belirsiz)
            m_tur = crlf ? TSatirSonlari::Lf : TSatirSonlari::HerBiri;
        return crlf ? i + 2 : i + 1;
    }
    if (!lf)
        return -1;
    if (m_tur == TSatirSonlari::Belirsiz)
        m_tur = TSatirSonlari::Lf;
    i = lf - p;
    return i + 1;
}

TSatirBolucu::Sonuc TSatirBolucu::Sonraki(QByteArrayView tampon, bool son, QByteArrayView& satir, QByteArrayView& ham,
                                          QByteArrayView& ileri)
{
    m_satirBasi = !m_devam;
    ileri = {};
    const char* p = tampon.data();
    const qsizetype n = tampon.size();
    qsizetype i = -1;
    const qsizetype bitis = Bitim(p, n, son, i);
    if (bitis < 0 && i >= 0) {
        // A CR as the last byte: whether an LF follows comes with the next bytes.
        m_tara = i;
        return Sonuc::Eksik;
    }
    if (bitis >= 0) {
        satir = QByteArrayView(p + m_bas, i - m_bas);
        ham = QByteArrayView(p + m_bas, bitis - m_bas);
        m_bas = m_tara = bitis;
        m_devam = false;
        return Sonuc::Satir;
    }
    m_tara = n;
    if (n - m_bas >= kParca + kIleri) {
        // No line end in sight: a piece goes, the rest of the buffer stays. Since the
        // next piece begins where this one ends, it holds all of `ileri`.
        satir = ham = QByteArrayView(p + m_bas, kParca);
        m_bas += kParca;
        ileri = QByteArrayView(p + m_bas, n - m_bas);
        m_devam = true;
        return Sonuc::Parca;
    }
    if (!son)
        return Sonuc::Eksik;
    m_devam = false;
    if (m_bas >= n)
        return Sonuc::Bitti;
    satir = ham = QByteArrayView(p + m_bas, n - m_bas);
    m_bas = m_tara = n;
    return Sonuc::Satir;
}

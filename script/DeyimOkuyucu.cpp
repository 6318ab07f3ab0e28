#include "script/DeyimOkuyucu.h"

#include "script/Kelimeler.h"

#include <QtEndian>

#include <bit>
#include <cstring>

namespace {

inline bool Bosluk(char c) { return uchar(c) <= 32; }

// The client's named commands and whether each takes an argument. A line whose
// first word is one of them is run by the client itself, not sent to the server.
struct KomutTanimi {
    const char* Ad;
    bool ArgumanAlir;
};
constexpr KomutTanimi kKomutlar[] = {
    {"?", true},        {"charset", true}, {"clear", false},     {"connect", true},   {"delimiter", true},
    {"edit", false},    {"ego", false},    {"exit", false},      {"go", false},       {"help", true},
    {"nopager", false}, {"notee", false},  {"nowarning", false}, {"pager", true},     {"print", false},
    {"prompt", true},   {"quit", false},   {"rehash", false},    {"source", true},    {"status", false},
    {"system", true},   {"tee", true},     {"use", true},        {"warnings", false},
};

// The opening of a version comment at `i` ("/*!", "/*M!", then digits): its length, or 0.
qsizetype VersiyonAcilisi(QByteArrayView s, qsizetype i)
{
    const qsizetype n = s.size();
    qsizetype k = i + 2;
    if (k < n && s[k] == 'M')
        ++k;
    if (k >= n || s[k] != '!')
        return 0;
    ++k;
    while (k < n && s[k] >= '0' && s[k] <= '9')
        ++k;
    return k - i;
}

// The byte in all eight bytes of a word, and whether a word holds it somewhere
// (the usual "has zero byte" bit trick on the word xor'ed with it).
constexpr quint64 SekizKez(char c) { return quint64(uchar(c)) * 0x0101010101010101ULL; }
inline quint64 ByteVar(quint64 w, quint64 sekizKez)
{
    const quint64 x = w ^ sekizKez;
    return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
}

// "-- " starts a comment only when a blank, a control character or the line end
// follows the two dashes.
inline bool CizgiYorumu(QByteArrayView s, qsizetype i)
{
    return i + 1 < s.size() && s[i + 1] == '-' && (i + 2 == s.size() || Bosluk(s[i + 2]));
}

QByteArray TekAdOku(QByteArrayView s, qsizetype& i)
{
    const qsizetype n = s.size();
    if (i >= n)
        return {};
    const char tirnak = s[i];
    if (tirnak == '`' || tirnak == '"') {
        QByteArray ad;
        for (qsizetype k = i + 1; k < n; ++k) {
            if (s[k] != tirnak) {
                ad += s[k];
                continue;
            }
            if (k + 1 < n && s[k + 1] == tirnak) {
                ad += tirnak;
                ++k;
                continue;
            }
            if (ad.isEmpty())
                return {};
            i = k + 1;
            return ad;
        }
        return {}; // not closed on this line
    }
    qsizetype k = i;
    while (k < n && AdBayti(s[k]))
        ++k;
    if (k == i)
        return {};
    const QByteArray ad = s.sliced(i, k - i).toByteArray();
    i = k;
    return ad;
}

} // namespace

QByteArray AdOku(QByteArrayView metin, qsizetype& i, bool nitelikli)
{
    qsizetype k = i;
    QByteArray ad = TekAdOku(metin, k);
    while (nitelikli && !ad.isEmpty()) {
        qsizetype j = k;
        while (j < metin.size() && Bosluk(metin[j]))
            ++j;
        if (j >= metin.size() || metin[j] != '.')
            break;
        ++j;
        while (j < metin.size() && Bosluk(metin[j]))
            ++j;
        QByteArray sonraki = TekAdOku(metin, j);
        if (sonraki.isEmpty())
            break;
        ad = std::move(sonraki);
        k = j;
    }
    if (!ad.isEmpty())
        i = k;
    return ad;
}

TDeyimOkuyucu::TDeyimOkuyucu() { SinirlayiciAyarla(QByteArrayLiteral(";")); }

void TDeyimOkuyucu::SinirlayiciAyarla(const QByteArray& yeni)
{
    m_sinirlayici = yeni;
    m_govdeSiniri = yeni != ";";
    std::memset(m_ozel, 0, sizeof m_ozel);
    for (const char c : {'\'', '"', '`', '#', '-', '/', '\\'})
        m_ozel[uchar(c)] = true;
    m_ozel[uchar(m_sinirlayici[0])] = true;
    m_ozel[uchar('(')] = m_ozel[uchar(')')] = m_gruplariSay;
}

void TDeyimOkuyucu::GruplariSay()
{
    m_gruplariSay = true;
    SinirlayiciAyarla(m_sinirlayici);
}

bool TDeyimOkuyucu::KomutSatiriMi(QByteArrayView satir)
{
    // As the client decides it: only between statements, on the line's first word
    // (up to a blank or a tab); a line holding the delimiter (or "\g") is SQL unless
    // it is a DELIMITER line.
    qsizetype b = 0;
    const qsizetype n = satir.size();
    while (b < n && Bosluk(satir[b]))
        ++b;
    char kelime[10] = {};
    qsizetype e = b;
    for (; e < n && satir[e] != ' ' && satir[e] != '\t'; ++e) {
        if (e - b == 9)
            return false; // longer than every command
        kelime[e - b] = Kucuk(satir[e]);
    }
    const KomutTanimi* komut = nullptr;
    for (const KomutTanimi& k : kKomutlar)
        if (std::strcmp(kelime, k.Ad) == 0)
            komut = &k;
    if (!komut)
        return false;
    if (std::strcmp(kelime, "delimiter") != 0 && (satir.indexOf(m_sinirlayici) >= 0 || satir.indexOf("\\g") >= 0))
        return false;
    qsizetype a = e;
    while (a < n && Bosluk(satir[a]))
        ++a;
    qsizetype z = n;
    while (z > a && Bosluk(satir[z - 1]))
        --z;
    if (a < z && !komut->ArgumanAlir)
        return false;
    m_komut = QByteArray(kelime);
    m_komutArgumani = satir.sliced(a, z - a);
    return true;
}

void TDeyimOkuyucu::Parca(QByteArrayView parca, bool satirBasi, QByteArrayView ileri)
{
    m_baslangiclar.clear();
    m_baslangicGruplari.clear();
    m_komutArgumani = {};
    // The piece and what follows it, as one.
    const QByteArrayView s(parca.data(), parca.size() + ileri.size());
    if (!satirBasi) {
        // What was read ahead with the pieces before is not read again.
        if (m_satirSonunaDek)
            return;
        if (m_atla >= parca.size())
            m_atla -= parca.size();
        else
            Tara(s, parca.size(), m_atla);
        return;
    }
    m_komut.clear();
    m_satirSonunaDek = false;
    m_basindaSerbest = m_durum == Durum::Kod && !m_acik;
    m_basindaGovdeDisinda = m_durum == Durum::Kod && !(m_acik && m_govdeSiniri);
    m_basindaIlkHalinde = m_basindaSerbest && !m_govdeSiniri;

    // A command line is told by its start; a long line's first piece is plenty.
    if (m_basindaSerbest && KomutSatiriMi(s)) {
        m_satirSonunaDek = true;
        if (m_komut == "delimiter") {
            // The new delimiter is the first word of the argument.
            qsizetype k = 0;
            while (k < m_komutArgumani.size() && !Bosluk(m_komutArgumani[k]))
                ++k;
            const QByteArray yeni = m_komutArgumani.first(k).toByteArray();
            if (!yeni.isEmpty() && !yeni.contains('\\'))
                SinirlayiciAyarla(yeni);
        }
        return;
    }
    Tara(s, parca.size(), 0);
}

void TDeyimOkuyucu::Tara(QByteArrayView s, qsizetype son, qsizetype i)
{
    // Text is followed up to `son`; only a mark that begins before it is read on into
    // what follows.
    m_son = son;
    while (i < son) {
        switch (m_durum) {
        case Durum::TekTirnak:
        case Durum::CiftTirnak:
        case Durum::TersTirnak:
            i = TirnakIcinde(s, i);
            break;
        case Durum::Yorum:
            i = YorumIcinde(s, i);
            break;
        case Durum::Kod:
            i = m_acik ? DeyimIcinde(s, i) : DeyimlerArasinda(s, i);
            break;
        }
    }
    m_atla = m_satirSonunaDek ? 0 : i - son;
}

qsizetype TDeyimOkuyucu::TirnakIcinde(QByteArrayView s, qsizetype i)
{
    const char* p = s.data();
    const qsizetype n = m_son; // the literal is followed no further than the piece
    const char tirnak = m_durum == Durum::TekTirnak ? '\'' : m_durum == Durum::CiftTirnak ? '"' : '`';
    const bool kacis = tirnak != '`';
    // Eight bytes at a time while none of them is the quote or a backslash:
    // most of a dump's data is in its string literals.
    const quint64 tirnakSekiz = SekizKez(tirnak);
    const quint64 kacisSekiz = SekizKez(kacis ? '\\' : tirnak);
    bool bulundu = false;
    while (!bulundu && i + 8 <= n) {
        // Read as little-endian, the word's lowest flagged byte is the first one in the
        // text, and a true match (the trick may flag bytes after it falsely).
        const quint64 var = ByteVar(qFromLittleEndian<quint64>(p + i), tirnakSekiz) |
                            ByteVar(qFromLittleEndian<quint64>(p + i), kacisSekiz);
        bulundu = var != 0;
        i += bulundu ? std::countr_zero(var) / 8 : 8;
    }
    while (!bulundu && i < n && p[i] != tirnak && !(kacis && p[i] == '\\'))
        ++i;
    if (i >= n)
        return i;
    if (p[i] == '\\')
        return i + 2; // the escaped byte, which may be the line end itself
    // A doubled quote closes here and opens again at once.
    m_durum = Durum::Kod;
    return i + 1;
}

qsizetype TDeyimOkuyucu::YorumIcinde(QByteArrayView s, qsizetype i)
{
    const char* p = s.data();
    const qsizetype n = m_son;
    // An empty rest is not searched: an empty line's pointer may be null.
    for (const char* q = p + i; q < p + n && (q = static_cast<const char*>(std::memchr(q, '*', size_t(p + n - q))));
         ++q) {
        if (q + 1 < p + s.size() && q[1] == '/') {
            m_durum = Durum::Kod;
            return q - p + 2;
        }
    }
    return n;
}

qsizetype TDeyimOkuyucu::DeyimlerArasinda(QByteArrayView s, qsizetype i)
{
    // Blanks, comments and stray delimiters until a statement's first word.
    const char* p = s.data();
    const qsizetype n = s.size();
    const char c = p[i];
    if (Bosluk(c))
        return i + 1;
    if (c == '#' || (c == '-' && CizgiYorumu(s, i)))
        return SatirSonunaDek(s);
    if (c == '/' && i + 1 < n && p[i + 1] == '*') {
        const qsizetype v = VersiyonAcilisi(s, i);
        if (v > 0 && !(i + v < n && p[i + v] == '\\'))
            return i + v;
        // A plain comment, or a client command hidden in a version comment (the dump
        // tool's "/*M!999999\- enable the sandbox mode */"), which the server never
        // sees either.
        m_durum = Durum::Yorum;
        return i + 2;
    }
    if (c == '*' && i + 1 < n && p[i + 1] == '/')
        return i + 2; // the end of a version comment
    if (c == '\\')
        return SatirSonunaDek(s); // one of the client's "\x" commands, with the rest of the line
    if (c == m_sinirlayici[0] && s.sliced(i).startsWith(m_sinirlayici))
        return i + m_sinirlayici.size();
    m_acik = true;
    m_baslangiclar.append(i);
    m_baslangicGruplari.append(m_grup);
    m_parantez = 0;
    return i;
}

qsizetype TDeyimOkuyucu::DeyimIcinde(QByteArrayView s, qsizetype i)
{
    const char* p = s.data();
    const qsizetype n = s.size();
    while (i < m_son && !m_ozel[uchar(p[i])])
        ++i;
    if (i >= m_son)
        return i;
    const char c = p[i];
    const qsizetype sinirBoyu = m_sinirlayici.size();
    if (c == m_sinirlayici[0] && (sinirBoyu == 1 || s.sliced(i).startsWith(m_sinirlayici))) {
        m_acik = false;
        return i + sinirBoyu;
    }
    switch (c) {
    case '\'':
        m_durum = Durum::TekTirnak;
        return i + 1;
    case '"':
        m_durum = Durum::CiftTirnak;
        return i + 1;
    case '`':
        m_durum = Durum::TersTirnak;
        return i + 1;
    case '\\':
        return i + 2; // one of the client's "\x" commands; nothing to follow
    case '(':         // special only while groups are counted
        if (m_parantez++ == 0)
            ++m_grup;
        return i + 1;
    case ')':
        if (m_parantez > 0)
            --m_parantez;
        return i + 1;
    default:
        break;
    }
    if (c == '#' || (c == '-' && CizgiYorumu(s, i)))
        return SatirSonunaDek(s);
    if (c == '/' && i + 1 < n && p[i + 1] == '*') {
        const qsizetype v = VersiyonAcilisi(s, i);
        if (v > 0)
            return i + v;
        m_durum = Durum::Yorum;
        return i + 2;
    }
    return i + 1;
}

#include "script/BetikSayimi.h"

#include "script/BaslikIzi.h"
#include "script/Kelimeler.h"

#include <algorithm>

namespace {

// How much of a statement is looked at to tell what it creates: the dump tool's
// clauses before the name are short.
constexpr qsizetype kDeyimBasi = 512;

// The statement's text without the markers of version comments ("/*!50003 ", "/*M!100000 ",
// "*/"), which the server reads through.
QByteArray IsaretsizMetin(QByteArrayView metin)
{
    QByteArray sonuc;
    sonuc.reserve(metin.size());
    for (qsizetype i = 0; i < metin.size();) {
        if (metin.sliced(i).startsWith("/*!") || metin.sliced(i).startsWith("/*M!")) {
            i += metin[i + 2] == 'M' ? 4 : 3;
            while (i < metin.size() && metin[i] >= '0' && metin[i] <= '9')
                ++i;
            sonuc.append(' ');
            continue;
        }
        if (metin.sliced(i).startsWith("*/")) {
            i += 2;
            sonuc.append(' ');
            continue;
        }
        sonuc.append(metin[i++]);
    }
    return sonuc;
}

// A definer's user or host as the dump tool writes it: in backquotes (a doubled one
// inside stays inside), in single quotes (so does a doubled one, and a backslash escapes
// the next byte), or bare (a name, or "%", ".", ":", "-" as in a host).
bool TanimlayanAtla(QByteArrayView metin, qsizetype& i)
{
    const qsizetype bas = BosluklariAtla(metin, i);
    if (bas >= metin.size())
        return false;
    const char tirnak = metin[bas];
    if (tirnak == '`' || tirnak == '\'') {
        for (qsizetype k = bas + 1; k < metin.size(); ++k) {
            if (tirnak == '\'' && metin[k] == '\\')
                ++k;
            else if (metin[k] == tirnak && k + 1 < metin.size() && metin[k + 1] == tirnak)
                ++k;
            else if (metin[k] == tirnak) {
                i = k + 1;
                return true;
            }
        }
        return false;
    }
    qsizetype k = bas;
    while (k < metin.size() &&
           (AdBayti(metin[k]) || metin[k] == '.' || metin[k] == '%' || metin[k] == ':' || metin[k] == '-'))
        ++k;
    if (k == bas)
        return false;
    i = k;
    return true;
}

// A bare word (an option's value); `i` moves past it.
bool DegerAtla(QByteArrayView metin, qsizetype& i)
{
    qsizetype k = BosluklariAtla(metin, i);
    const qsizetype bas = k;
    while (k < metin.size() && AdBayti(metin[k]))
        ++k;
    if (k == bas)
        return false;
    i = k;
    return true;
}

// The mark `c` after blanks; `i` moves past it.
bool IsaretAtla(QByteArrayView metin, qsizetype& i, char c)
{
    const qsizetype k = BosluklariAtla(metin, i);
    if (k >= metin.size() || metin[k] != c)
        return false;
    i = k + 1;
    return true;
}

// The dump tool's clauses between CREATE and what it creates: OR REPLACE, ALGORITHM = x,
// DEFINER = user@host (or CURRENT_USER()), SQL SECURITY x, AGGREGATE. Each is skipped
// only when it stands there whole.
void TanimSecenekleriniAtla(QByteArrayView metin, qsizetype& i)
{
    KelimelerAtla(metin, i, {"or", "replace"});
    qsizetype k = i;
    if (KelimeAtla(metin, k, "algorithm") && IsaretAtla(metin, k, '=') && DegerAtla(metin, k))
        i = k;
    k = i;
    if (KelimeAtla(metin, k, "definer") && IsaretAtla(metin, k, '=') && TanimlayanAtla(metin, k)) {
        i = k;
        if (IsaretAtla(metin, k, '@') && TanimlayanAtla(metin, k))
            i = k;
        k = i;
        if (IsaretAtla(metin, k, '(') && IsaretAtla(metin, k, ')'))
            i = k;
    }
    k = i;
    if (KelimelerAtla(metin, k, {"sql", "security"}) && DegerAtla(metin, k))
        i = k;
    KelimeAtla(metin, i, "aggregate");
}

} // namespace

TNesneTuru OlusturulanNesne(QByteArrayView deyimBasi, QByteArray& ad)
{
    struct Tur {
        const char* Kelime;
        TNesneTuru Nesne;
        const char* OnEk; // a procedure and a function may share a name
    };
    static constexpr Tur kTurler[] = {
        {"table", TNesneTuru::Tablo, ""},         {"view", TNesneTuru::Gorunum, ""},
        {"procedure", TNesneTuru::Rutin, "p:"},   {"function", TNesneTuru::Rutin, "f:"},
        {"trigger", TNesneTuru::Tetikleyici, ""}, {"event", TNesneTuru::Olay, ""},
    };
    ad.clear();
    const QByteArray metin = IsaretsizMetin(deyimBasi);
    qsizetype i = 0;
    if (!KelimeAtla(metin, i, "create") || BosluklariAtla(metin, i) == i)
        return TNesneTuru::Yok;
    TanimSecenekleriniAtla(metin, i);
    for (const Tur& tur : kTurler) {
        if (!KelimeAtla(metin, i, tur.Kelime))
            continue;
        KelimelerAtla(metin, i, {"if", "not", "exists"});
        i = BosluklariAtla(metin, i);
        ad = AdOku(metin, i);
        if (ad.isEmpty())
            return TNesneTuru::Yok;
        ad.prepend(tur.OnEk);
        return tur.Nesne;
    }
    return TNesneTuru::Yok;
}

void TBetikSayaci::Satir(const TDeyimOkuyucu& deyim, QByteArrayView satir)
{
    Q_ASSERT(deyim.GruplariSayiyor());
    const QList<qsizetype>& baslar = deyim.Baslangiclar();
    const QList<qint64>& gruplar = deyim.BaslangicGruplari();
    DeyimSurer(satir.first(baslar.isEmpty() ? satir.size() : baslar.first()));
    for (qsizetype k = 0; k < baslar.size(); ++k) {
        const qsizetype son = k + 1 < baslar.size() ? baslar[k + 1] : satir.size();
        DeyimBitir(gruplar[k]);
        DeyimBasla(satir.sliced(baslar[k], son - baslar[k]), gruplar[k]);
    }
    m_sonGrup = deyim.Gruplar();
    if (!deyim.SonundaAcik())
        DeyimBitir(m_sonGrup);
}

void TBetikSayaci::Bitir() { DeyimBitir(m_sonGrup); }

void TBetikSayaci::DeyimBasla(QByteArrayView parca, qint64 grup)
{
    const char c = parca.isEmpty() ? 0 : parca[0];
    if (c == 'C' || c == 'c') {
        m_basAcik = true;
        m_bas = parca.first(std::min(parca.size(), kDeyimBasi)).toByteArray();
        return;
    }
    qsizetype i = 0;
    if (!KelimeAtla(parca, i, "insert") && !KelimeAtla(parca, i, "replace"))
        return;
    for (const QByteArrayView kelime : {"low_priority", "delayed", "high_priority", "ignore", "into"})
        KelimeAtla(parca, i, kelime);
    i = BosluklariAtla(parca, i);
    const QByteArray ad = AdOku(parca, i);
    if (ad.isEmpty())
        return;
    m_ekleme = true;
    m_ekTablo = QString::fromUtf8(ad);
    i = BosluklariAtla(parca, i);
    // A parenthesis right after the name opens the column list, not a tuple. (Nothing
    // before the name opens a group: the statement's words and a quoted name.)
    m_ekBas = grup + (i < parca.size() && parca[i] == '(' ? 1 : 0);
}

void TBetikSayaci::DeyimSurer(QByteArrayView parca)
{
    if (parca.isEmpty())
        return;
    if (m_basAcik && m_bas.size() < kDeyimBasi) {
        m_bas.append(' ');
        m_bas.append(parca.first(std::min(parca.size(), kDeyimBasi - m_bas.size())));
    }
}

void TBetikSayaci::DeyimBitir(qint64 grup)
{
    if (m_ekleme)
        m_satirlar[m_ekTablo] += std::max<qint64>(0, grup - m_ekBas);
    m_ekleme = false;
    if (!m_basAcik)
        return;
    m_basAcik = false;
    QByteArray ad;
    const TNesneTuru tur = OlusturulanNesne(m_bas, ad);
    if (tur != TNesneTuru::Yok)
        m_nesneler[int(tur)].insert(QString::fromUtf8(ad));
}

QStringList TBetikSayaci::Tablolar() const
{
    QStringList sonuc;
    for (const QString& t : Nesneler(TNesneTuru::Tablo))
        if (!Nesneler(TNesneTuru::Gorunum).contains(t))
            sonuc << t;
    std::sort(sonuc.begin(), sonuc.end());
    return sonuc;
}

qint64 TBetikSayaci::ToplamSatir() const
{
    qint64 toplam = 0;
    for (const qint64 n : m_satirlar)
        toplam += n;
    return toplam;
}

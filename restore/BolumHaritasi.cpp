#include "restore/BolumHaritasi.h"

#include "script/Kelimeler.h"
#include "script/SatirSonu.h"

#include <algorithm>

namespace {

// The preamble's session settings are held for every client; a preamble with more of
// them than this is no dump tool's.
constexpr qsizetype kOturumSiniri = 64 * 1024;
// Lines the clean-up removes are skipped by their offsets; a script with more of them
// than this is replayed on one client.
constexpr qsizetype kAtlananSiniri = 10000;

enum DeyimTuru { kEkleme, kKilit, kKilitAc, kAyar, kDiger };

DeyimTuru TuruBul(QByteArrayView d)
{
    if (KelimelerleBaslar(d, {"insert"}) || KelimelerleBaslar(d, {"replace"}))
        return kEkleme;
    if (KelimelerleBaslar(d, {"lock", "tables"}))
        return kKilit;
    if (KelimelerleBaslar(d, {"unlock", "tables"}))
        return kKilitAc;
    if (KelimelerleBaslar(d, {"set"}))
        return kAyar;
    return kDiger;
}

// The bytes of `a` that are not skipped.
qint64 Net(TAralik a, const QList<TAralik>& atlanan)
{
    qint64 n = a.Son - a.Bas;
    auto it = std::lower_bound(atlanan.cbegin(), atlanan.cend(), a.Bas,
                               [](const TAralik& x, qint64 k) { return x.Son <= k; });
    for (; it != atlanan.cend() && it->Bas < a.Son; ++it)
        n -= std::min(it->Son, a.Son) - std::max(it->Bas, a.Bas);
    return n;
}

void Ekle(TIs& is, TAralik a, const QList<TAralik>& atlanan)
{
    if (a.Son <= a.Bas)
        return;
    is.Boy += Net(a, atlanan);
    if (!is.Araliklar.isEmpty() && is.Araliklar.last().Son == a.Bas)
        is.Araliklar.last().Son = a.Son;
    else
        is.Araliklar << a;
}

void Kaydir(QList<TAralik>& araliklar, qint64 kayma)
{
    for (TAralik& a : araliklar) {
        a.Bas += kayma;
        a.Son += kayma;
    }
}

} // namespace

void TBolumHaritasi::Satir(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham, bool satirBasi,
                           bool satirSonu, bool silindi)
{
    const qint64 bas = m_konum;
    m_konum += ham.size();
    if (!m_uygun)
        return;
    if (m_ilkSatir && satirSonu) {
        m_ilkSatir = false;
        // A first line that ends at a lone CR makes every CR end a line, for the client
        // too: one that gets the session settings first would read the rest otherwise.
        if (ham.endsWith('\r')) {
            m_uygun = false;
            return;
        }
    }
    if (silindi)
        Atla(bas, m_konum);
    // A long line's later pieces: never a header's, nor a statement's start.
    if (!satirBasi) {
        m_kapanis = -1;
        return;
    }
    Baslik(deyim, satir, ham, bas);
    Deyim(deyim, satir, ham, satirSonu, silindi, bas);
}

void TBolumHaritasi::Baslik(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham, qint64 bas)
{
    switch (m_iz.Oku(deyim, satir, ham)) {
    case TBaslikIzi::Olay::Tutuldu:
        if (m_iz.Tutulan() == 1)
            m_ilkBas = bas;
        break;
    case TBaslikIzi::Olay::Bolum: {
        // The closing lines are no header block: where they begin is kept apart
        // (m_kapanis), and a section of them here would cut the last table in two.
        if (m_iz.Kapanis())
            break;
        // Reading can begin again at a section only where a fresh statement reader starts.
        if (!m_iz.IlkHalinde()) {
            m_uygun = false;
            break;
        }
        Bolum b;
        b.Bas = m_ilkBas;
        b.Turu = m_iz.BaslikTuru();
        b.Ad = m_iz.Ad().toUtf8();
        m_bolumler << b;
        break;
    }
    case TBaslikIzi::Olay::Satir:
        break;
    }
}

void TBolumHaritasi::Deyim(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham, bool satirSonu,
                           bool silindi, qint64 bas)
{
    const QList<qsizetype>& baslar = deyim.Baslangiclar();
    const bool serbest = deyim.BasindaIlkHalinde() && deyim.Komut().isEmpty();
    // A blank line or a comment between statements changes nothing.
    if (serbest && baslar.isEmpty())
        return;
    const bool tek = serbest && baslar.size() == 1 && satirSonu && !deyim.SonundaAcik();
    const DeyimTuru tur = serbest && !baslar.isEmpty() ? TuruBul(satir.sliced(baslar.first())) : kDiger;
    if (tek && tur == kAyar && KapanisSatiri(satir)) {
        if (m_kapanis < 0)
            m_kapanis = bas;
    } else {
        m_kapanis = -1;
    }
    if (m_bolumler.isEmpty()) {
        if (tek && tur == kAyar && !silindi) {
            m_oturum += ham;
            if (m_oturum.size() > kOturumSiniri)
                m_uygun = false;
        }
        return;
    }
    Bolum& b = m_bolumler.last();
    if (b.Turu == Tur::Veri && serbest)
        VeriDeyimi(b, baslar.size() == 1 ? tur : kDiger, tek, bas);
}

void TBolumHaritasi::VeriDeyimi(Bolum& b, int tur, bool tek, qint64 bas)
{
    switch (tur) {
    case kEkleme:
        // INSERTs after another statement that followed INSERTs: not the dump tool's.
        if (b.EklemeSonu >= 0) {
            b.Bolunemez = true;
        } else if (b.IlkEkleme < 0) {
            b.IlkEkleme = bas;
            m_sonKesim = bas;
        } else if (bas - m_sonKesim >= kKesimAdimi) {
            b.Kesimler << bas;
            m_sonKesim = bas;
        }
        return;
    case kKilit:
        if (b.IlkEkleme >= 0 || b.Kilit.Bas >= 0 || !tek)
            b.Bolunemez = true;
        else
            b.Kilit = {bas, m_konum};
        return;
    case kKilitAc:
        if (b.KilitAc.Bas >= 0 || !tek)
            b.Bolunemez = true;
        else
            b.KilitAc = {bas, m_konum};
        break;
    default:
        break;
    }
    if (b.IlkEkleme >= 0 && b.EklemeSonu < 0)
        b.EklemeSonu = bas;
}

void TBolumHaritasi::Atla(qint64 bas, qint64 son)
{
    if (!m_atlanan.isEmpty() && m_atlanan.last().Son == bas) {
        m_atlanan.last().Son = son;
        return;
    }
    m_atlanan << TAralik{bas, son};
    if (m_atlanan.size() > kAtlananSiniri)
        m_uygun = false;
}

void TBolumHaritasi::Bitir(qint64 okunan, bool utf16)
{
    m_bitti = true;
    // The line reader skipped a UTF-8 byte-order mark, if there was one: the offsets
    // above count from after it.
    m_bom = okunan - m_konum;
    if (utf16 || (m_bom != 0 && m_bom != kUtf8Bom.size()))
        m_uygun = false;
}

QList<TBolumHaritasi::Grup> TBolumHaritasi::Gruplar(qint64 ucuncuBas) const
{
    // A table's sections (its structure, its data) follow one another under its name.
    QList<Grup> gruplar;
    QByteArray ad;
    for (qsizetype i = 0; i < m_bolumler.size() && m_bolumler[i].Bas < ucuncuBas; ++i) {
        const Bolum& b = m_bolumler[i];
        if (gruplar.isEmpty() || b.Ad != ad) {
            if (!gruplar.isEmpty())
                gruplar.last().Aralik.Son = b.Bas;
            gruplar << Grup{{b.Bas, ucuncuBas}, -1};
            ad = b.Ad;
        }
        if (b.Turu == Tur::Veri)
            gruplar.last().Veri = i;
    }
    return gruplar;
}

bool TBolumHaritasi::Bolunebilir(const Grup& g) const
{
    if (g.Veri < 0)
        return false;
    const Bolum& v = m_bolumler[g.Veri];
    if (v.Bolunemez || v.IlkEkleme < 0 || v.EklemeSonu <= v.IlkEkleme || v.EklemeSonu > g.Aralik.Son ||
        v.Kesimler.isEmpty() || (v.Kilit.Bas < 0) != (v.KilitAc.Bas < 0))
        return false;
    // Its pieces are read whole: none may be long; and no line in them is skipped.
    qint64 onceki = v.IlkEkleme;
    for (const qint64 k : v.Kesimler) {
        if (k - onceki > kParcaSiniri)
            return false;
        onceki = k;
    }
    return v.EklemeSonu - onceki <= kParcaSiniri &&
           Net({v.IlkEkleme, v.EklemeSonu}, m_atlanan) == v.EklemeSonu - v.IlkEkleme;
}

void TBolumHaritasi::Bol(const Grup& g, TParalelPlan& plan, QList<TIs>& parcalar, TIs& sonra) const
{
    const Bolum& v = m_bolumler[g.Veri];
    for (const TAralik k : {v.Kilit, v.KilitAc}) {
        if (k.Bas < 0)
            continue;
        const auto yer = std::lower_bound(plan.Atlanan.begin(), plan.Atlanan.end(), k.Bas,
                                          [](const TAralik& x, qint64 b) { return x.Bas < b; });
        plan.Atlanan.insert(yer, k);
    }
    // The structure and the head of its rows (DISABLE KEYS) before any piece, its end
    // (ENABLE KEYS, the triggers) after all of them.
    Ekle(plan.Once, {g.Aralik.Bas, v.IlkEkleme}, plan.Atlanan);
    const int akis = int(plan.Akislar.size());
    plan.Akislar << TAralik{v.IlkEkleme, g.Aralik.Son};
    qint64 bas = v.IlkEkleme;
    QList<qint64> kesimler = v.Kesimler;
    kesimler << v.EklemeSonu;
    for (const qint64 son : kesimler) {
        TIs is;
        is.Akis = akis;
        is.Araliklar << TAralik{bas, son};
        is.Boy = son - bas;
        parcalar << is;
        bas = son;
    }
    Ekle(sonra, {v.EklemeSonu, g.Aralik.Son}, plan.Atlanan);
    ++plan.BolunenTablo;
}

TParalelPlan TBolumHaritasi::PlanYap(int istemci, const QList<qint64>& bolumBaslari) const
{
    TParalelPlan plan;
    if (!Uygun() || istemci < 2)
        return plan;
    // What must follow every table: from the first section of no table or of a view's
    // final structure, or from the closing lines when they come before.
    qint64 ucuncuBas = m_konum;
    for (const Bolum& b : m_bolumler) {
        if (b.Turu == Tur::SonGorunum || b.Turu == Tur::Tablosuz) {
            ucuncuBas = b.Bas;
            break;
        }
    }
    if (m_kapanis >= m_bolumler.first().Bas &&
        (bolumBaslari.isEmpty() || std::binary_search(bolumBaslari.cbegin(), bolumBaslari.cend(), m_kapanis + m_bom)))
        ucuncuBas = std::min(ucuncuBas, m_kapanis);
    plan.Oturum = m_oturum;
    plan.Atlanan = m_atlanan;
    const QList<Grup> gruplar = Gruplar(ucuncuBas);
    qint64 toplam = 0;
    for (const Grup& g : gruplar)
        toplam += g.Aralik.Son - g.Aralik.Bas;
    Ekle(plan.Once, {0, m_bolumler.first().Bas}, plan.Atlanan);
    QList<TIs> parcalar;
    TIs sonra;
    // A table larger than a client's share is cut; the others go whole.
    // An archive's section holding several tables inflates only from its start: its
    // tables go to one client together, so that none is read up to twice.
    const auto bolumBasi = [&](qint64 bas) {
        return bolumBaslari.isEmpty() || std::binary_search(bolumBaslari.cbegin(), bolumBaslari.cend(), bas + m_bom);
    };
    bool ekle = false; // the rows go on the last work: they begin inside its section
    for (const Grup& g : gruplar) {
        if (g.Aralik.Son - g.Aralik.Bas > toplam / istemci && Bolunebilir(g)) {
            Bol(g, plan, parcalar, sonra);
            ekle = false;
            continue;
        }
        // Every table's structure first, on one client, and only rows side by side: a
        // table made anew while another client holds LOCK TABLES on one tied to it by a
        // foreign key makes that client's next INSERT fail (ERROR 1100, "was not locked").
        const qint64 veriBas = g.Veri >= 0 ? m_bolumler[g.Veri].Bas : g.Aralik.Son;
        Ekle(plan.Once, {g.Aralik.Bas, veriBas}, plan.Atlanan);
        if (veriBas >= g.Aralik.Son)
            continue;
        if (!ekle || bolumBasi(veriBas))
            plan.Tablolar << TIs();
        Ekle(plan.Tablolar.last(), {veriBas, g.Aralik.Son}, plan.Atlanan);
        ekle = true;
    }
    Ekle(sonra, {ucuncuBas, m_konum}, plan.Atlanan);
    plan.Sonra = sonra;
    // The largest first, so that no large one is left for the end; the pieces, which
    // are small and read in order, last.
    std::stable_sort(plan.Tablolar.begin(), plan.Tablolar.end(),
                     [](const TIs& a, const TIs& b) { return a.Boy > b.Boy; });
    plan.Tablolar << parcalar;
    // Offsets in the file, past a byte-order mark.
    for (TIs* is : {&plan.Once, &plan.Sonra})
        Kaydir(is->Araliklar, m_bom);
    for (TIs& is : plan.Tablolar)
        Kaydir(is.Araliklar, m_bom);
    Kaydir(plan.Atlanan, m_bom);
    Kaydir(plan.Akislar, m_bom);
    return plan;
}

#include "zip/BolumDizini.h"

#include "zip/ZipBicimi.h"

#include "zip/Crc.h"

#include <QHash>

using namespace ZipBicimi;

namespace {

constexpr qsizetype kDiziniCevresi = 1 + 4 + 4; // layout, number of sections, CRC
constexpr qsizetype kKayitBoyu = 8 + 8 + 4 + 2; // a section without its label
constexpr qsizetype kGrupKayitBoyu = kKayitBoyu + 4;

inline bool TabloEtiketi(const QByteArray& etiket) { return !etiket.isEmpty() && etiket.front() != '\0'; }

// One entry of the index: `Sayi` sections from `Ilk` on.
struct TGrup {
    qsizetype Ilk = 0;
    qsizetype Sayi = 1;
};

// Which sections may join the one before them in a group: a table's whose label no
// other section has, never the first or the last. A label that two sections share (a
// view's placeholder and its final structure, far apart) stays in the index for both,
// so that whatever the index does not name occurs in the script once, whole.
QList<bool> Katilabilir(const QList<TZipBolum>& bolumler)
{
    QHash<QByteArray, int> kac;
    for (const TZipBolum& b : bolumler)
        ++kac[b.Etiket];
    QList<bool> sonuc(bolumler.size(), false);
    for (qsizetype i = 1; i + 1 < bolumler.size(); ++i)
        sonuc[i] = TabloEtiketi(bolumler[i].Etiket) && kac.value(bolumler[i].Etiket) == 1;
    return sonuc;
}

// Runs of sections that may be grouped, each group holding at most `esik` bytes of
// content (a larger section stays alone).
QList<TGrup> Grupla(const QList<quint64>& boylar, const QList<bool>& katilabilir, quint64 esik)
{
    QList<TGrup> gruplar;
    quint64 grupBoyu = 0;
    for (qsizetype i = 0; i < boylar.size(); ++i) {
        if (!gruplar.isEmpty() && katilabilir[i] && katilabilir[gruplar.last().Ilk] && grupBoyu + boylar[i] <= esik) {
            ++gruplar.last().Sayi;
            grupBoyu += boylar[i];
        } else {
            gruplar.append({i, 1});
            grupBoyu = boylar[i];
        }
    }
    return gruplar;
}

qsizetype DiziniBoyu(const QList<TZipBolum>& bolumler, const QList<TGrup>& gruplar, bool gruplu)
{
    qsizetype n = kDiziniCevresi;
    for (const TGrup& g : gruplar)
        n += (gruplu ? kGrupKayitBoyu : kKayitBoyu) + bolumler[g.Ilk].Etiket.size();
    return n;
}

QByteArray DiziniYaz(const QList<TZipBolum>& bolumler, const QList<quint64>& boylar, const QList<TGrup>& gruplar,
                     bool gruplu)
{
    QByteArray b;
    b.append(char(gruplu ? kBolumSurumuGruplu : kBolumSurumu));
    Ekle32(b, quint32(gruplar.size()));
    for (const TGrup& g : gruplar) {
        const TZipBolum& ilk = bolumler[g.Ilk];
        // A group's CRC is its sections', joined: no byte of the content is read again.
        quint32 crc = ilk.Crc;
        for (qsizetype k = g.Ilk + 1; k < g.Ilk + g.Sayi; ++k)
            crc = Crc32Birlestir(crc, bolumler[k].Crc, boylar[k]);
        Ekle64(b, ilk.Bas);
        Ekle64(b, ilk.SikisikBas);
        Ekle32(b, crc);
        if (gruplu)
            Ekle32(b, quint32(g.Sayi));
        Ekle16(b, quint16(ilk.Etiket.size()));
        b += ilk.Etiket;
    }
    Ekle32(b, Crc32(b.constData(), b.size()));
    return b;
}

} // namespace

// The index has to fit one extra field, and sections are kept apart rather than the
// index moved elsewhere: any other place in the archive (a second entry, bytes between
// the data and the directory) is seen, listed or warned about by some reader, while an
// extra field is skipped by all. A section boundary is only a full flush, so adjacent
// sections joined are still a section that inflates on its own; grouping only small
// tables keeps a one-table restore's reading small, and the count of entries bounded
// whatever the number of tables.
QByteArray BolumDiziniYaz(const QList<TZipBolum>& bolumler, quint64 boyut, qsizetype sinir)
{
    if (bolumler.isEmpty())
        return QByteArray();
    QList<quint64> boylar(bolumler.size());
    QList<TGrup> tekTek;
    for (qsizetype i = 0; i < bolumler.size(); ++i) {
        if (bolumler[i].Etiket.size() > kTasma16)
            return QByteArray();
        boylar[i] = (i + 1 < bolumler.size() ? bolumler[i + 1].Bas : boyut) - bolumler[i].Bas;
        tekTek.append({i, 1});
    }
    if (DiziniBoyu(bolumler, tekTek, false) <= sinir)
        return DiziniYaz(bolumler, boylar, tekTek, false);
    // The smallest bound on a group's content with which the index fits.
    const QList<bool> katilabilir = Katilabilir(bolumler);
    auto sigar = [&](quint64 esik) { return DiziniBoyu(bolumler, Grupla(boylar, katilabilir, esik), true) <= sinir; };
    quint64 alt = 0, ust = boyut;
    if (!sigar(ust))
        return QByteArray();
    while (alt < ust) {
        const quint64 orta = alt + (ust - alt) / 2;
        if (sigar(orta))
            ust = orta;
        else
            alt = orta + 1;
    }
    return DiziniYaz(bolumler, boylar, Grupla(boylar, katilabilir, ust), true);
}

QList<TZipBolum> BolumDiziniOku(const QByteArray& alan, quint64 boyut, quint64 sikisikBoyut, quint32 crc)
{
    const char* p = alan.constData();
    const qsizetype n = alan.size();
    if (n < 1 + 4 + 4 || (quint8(p[0]) != kBolumSurumu && quint8(p[0]) != kBolumSurumuGruplu))
        return {};
    if (Oku32(p + n - 4) != Crc32(p, n - 4))
        return {};
    const bool gruplu = quint8(p[0]) == kBolumSurumuGruplu;
    const qsizetype kayit = gruplu ? kGrupKayitBoyu : kKayitBoyu;
    const quint32 sayi = Oku32(p + 1);
    QList<TZipBolum> bolumler;
    qsizetype i = 5;
    for (quint32 k = 0; k < sayi; ++k) {
        if (n - 4 - i < kayit)
            return {};
        TZipBolum b;
        b.Bas = Oku64(p + i);
        b.SikisikBas = Oku64(p + i + 8);
        b.Crc = Oku32(p + i + 16);
        const quint32 uye = gruplu ? Oku32(p + i + 20) : 1;
        const quint16 etiketBoy = Oku16(p + i + kayit - 2);
        i += kayit;
        if (uye == 0 || n - 4 - i < etiketBoy)
            return {};
        b.Etiket = QByteArray(p + i, etiketBoy);
        b.Grup = uye > 1;
        i += etiketBoy;
        // From the first byte on, each after the one before, both inside the entry.
        const quint64 oncekiBas = bolumler.isEmpty() ? 0 : bolumler.last().Bas;
        const quint64 oncekiSikisik = bolumler.isEmpty() ? 0 : bolumler.last().SikisikBas;
        if (bolumler.isEmpty() ? (b.Bas != 0 || b.SikisikBas != 0)
                               : (b.Bas <= oncekiBas || b.SikisikBas <= oncekiSikisik))
            return {};
        if (b.Bas >= boyut || b.SikisikBas >= sikisikBoyut)
            return {};
        bolumler.append(std::move(b));
    }
    if (i != n - 4 || bolumler.isEmpty())
        return {};
    for (qsizetype k = 0; k < bolumler.size(); ++k) {
        const bool son = k + 1 == bolumler.size();
        bolumler[k].Boy = (son ? boyut : bolumler[k + 1].Bas) - bolumler[k].Bas;
        bolumler[k].SikisikBoy = (son ? sikisikBoyut : bolumler[k + 1].SikisikBas) - bolumler[k].SikisikBas;
        bolumler[k].Son = son;
    }
    // The sections' CRCs, joined, must give the entry's: an index that holds together
    // on its own but disagrees with the directory is damage, however the entry is read.
    quint32 toplam = bolumler.first().Crc;
    for (qsizetype k = 1; k < bolumler.size(); ++k)
        toplam = Crc32Birlestir(toplam, bolumler[k].Crc, bolumler[k].Boy);
    if (toplam != crc)
        return {};
    return bolumler;
}

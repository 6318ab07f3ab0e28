#include "zip/BolumDizini.h"

#include "zip/ZipBicimi.h"

#include "zip/Crc.h"

using namespace ZipBicimi;

QByteArray BolumDiziniYaz(const QList<TZipBolum>& bolumler)
{
    if (bolumler.isEmpty())
        return QByteArray();
    QByteArray b;
    b.append(char(kBolumSurumu));
    Ekle32(b, quint32(bolumler.size()));
    for (const TZipBolum& k : bolumler) {
        if (k.Etiket.size() > kTasma16)
            return QByteArray();
        Ekle64(b, k.Bas);
        Ekle64(b, k.SikisikBas);
        Ekle32(b, k.Crc);
        Ekle16(b, quint16(k.Etiket.size()));
        b += k.Etiket;
        if (b.size() > kTasma16)
            return QByteArray();
    }
    Ekle32(b, Crc32(b.constData(), b.size()));
    return b;
}

QList<TZipBolum> BolumDiziniOku(const QByteArray& alan, quint64 boyut, quint64 sikisikBoyut, quint32 crc)
{
    const char* p = alan.constData();
    const qsizetype n = alan.size();
    if (n < 1 + 4 + 4 || quint8(p[0]) != kBolumSurumu)
        return {};
    if (Oku32(p + n - 4) != Crc32(p, n - 4))
        return {};
    const quint32 sayi = Oku32(p + 1);
    QList<TZipBolum> bolumler;
    qsizetype i = 5;
    for (quint32 k = 0; k < sayi; ++k) {
        if (n - 4 - i < 22)
            return {};
        TZipBolum b;
        b.Bas = Oku64(p + i);
        b.SikisikBas = Oku64(p + i + 8);
        b.Crc = Oku32(p + i + 16);
        const quint16 etiketBoy = Oku16(p + i + 20);
        i += 22;
        if (n - 4 - i < etiketBoy)
            return {};
        b.Etiket = QByteArray(p + i, etiketBoy);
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

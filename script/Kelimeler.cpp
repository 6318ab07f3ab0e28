#include "script/Kelimeler.h"

#include "script/BaslikIzi.h"

bool KelimeAtla(QByteArrayView metin, qsizetype& i, QByteArrayView kelime)
{
    const qsizetype k = BosluklariAtla(metin, i);
    if (!AsciiOnEkVar(metin, k, kelime))
        return false;
    const qsizetype son = k + kelime.size();
    if (son < metin.size() && AdBayti(metin[son]))
        return false;
    i = son;
    return true;
}

bool KelimelerAtla(QByteArrayView metin, qsizetype& i, std::initializer_list<QByteArrayView> kelimeler)
{
    qsizetype k = i;
    bool ilk = true;
    for (const QByteArrayView kelime : kelimeler) {
        if (!ilk && BosluklariAtla(metin, k) == k)
            return false;
        ilk = false;
        if (!KelimeAtla(metin, k, kelime))
            return false;
    }
    i = k;
    return true;
}

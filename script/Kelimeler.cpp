/*
 * Matches SQL keywords case-insensitively in statement text: a word matches only whole, a run of
 * words only with blanks between them, and the position moves only on a full match.
 */
#include "script/Kelimeler.h"

bool AsciiOnEkVar(QByteArrayView metin, qsizetype i, QByteArrayView onEk)
{
    if (metin.size() - i < onEk.size())
        return false;
    for (qsizetype k = 0; k < onEk.size(); ++k)
        if (Kucuk(metin[i + k]) != onEk[k])
            return false;
    return true;
}

bool KelimeAtla(QByteArrayView metin, qsizetype& i, QByteArrayView kelime)
{
    const qsizetype k = BosluklariAtla(metin, i);
    if (!AsciiOnEkVar(metin, k, kelime))
        return false;
    const qsizetype son = k + kelime.size();
    // A name byte after the word means a longer word: "table" does not match "tables".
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
        // Every word after the first needs at least one blank before it.
        if (!ilk && BosluklariAtla(metin, k) == k)
            return false;
        ilk = false;
        if (!KelimeAtla(metin, k, kelime))
            return false;
    }
    i = k;
    return true;
}

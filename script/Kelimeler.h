#pragma once
#include <QByteArrayView>

#include <initializer_list>

// The one way the script readers tell the words of a statement: blanks are the bytes up
// to 32, a keyword matches in any case and only whole, and a name is made of letters,
// digits, "_", "$" and every byte from 0x80 up (UTF-8 letters).
inline bool AdBayti(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           uchar(c) >= 0x80;
}

// An ASCII letter in lower case; every other byte as it is.
inline char Kucuk(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

inline qsizetype BosluklariAtla(QByteArrayView metin, qsizetype i)
{
    while (i < metin.size() && uchar(metin[i]) <= 32)
        ++i;
    return i;
}

// Whether `metin` holds the lower-case ASCII `onEk` at `i`, letters of either case.
bool AsciiOnEkVar(QByteArrayView metin, qsizetype i, QByteArrayView onEk);

// Skips blanks and then `kelime` (lower case; any case in `metin`) when it stands at `i`
// as a whole word: `i` is then just past it. Otherwise false, and `i` stays.
bool KelimeAtla(QByteArrayView metin, qsizetype& i, QByteArrayView kelime);

// The words one after another, with blanks between them; `i` moves only when all are there.
bool KelimelerAtla(QByteArrayView metin, qsizetype& i, std::initializer_list<QByteArrayView> kelimeler);

// Whether `metin` begins with these words (KelimelerAtla from its start).
inline bool KelimelerleBaslar(QByteArrayView metin, std::initializer_list<QByteArrayView> kelimeler)
{
    qsizetype i = 0;
    return KelimelerAtla(metin, i, kelimeler);
}

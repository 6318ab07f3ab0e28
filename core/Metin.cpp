/*
 * Helpers that fold and trim only ASCII, plus a strict integer parser. Kucuk is the single folding
 * rule that AsciiKucuk and AsciiEsit share, so lower-casing and comparison always agree.
 */
#include "core/Metin.h"

#include <algorithm>
#include <limits>

namespace {
// Only A-Z move by 32; every other code unit, any non-ASCII letter included, is returned
// unchanged.
constexpr char16_t Kucuk(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
} // namespace

QString KirpAscii(const QString& s)
{
    qsizetype b = 0, e = s.size();
    // Codes up to 32 cover space and control characters; an all-blank string trims to empty.
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QString AsciiKucuk(QString s)
{
    for (QChar& c : s)
        c = QChar(Kucuk(c.unicode()));
    return s;
}

QByteArray AsciiBuyuk(QByteArray s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}

QByteArray AsciiBuyukKirp(const QByteArray& satir)
{
    qsizetype b = 0, e = satir.size();
    while (b < e && uchar(satir.at(b)) <= 32)
        ++b;
    while (e > b && uchar(satir.at(e - 1)) <= 32)
        --e;
    return AsciiBuyuk(satir.mid(b, e - b));
}

bool AsciiEsit(QStringView a, QStringView b)
{
    // Folding never changes length, so strings of different sizes can never be equal.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (Kucuk(a.at(i).unicode()) != Kucuk(b.at(i).unicode()))
            return false;
    return true;
}

bool AsciiSonEk(QStringView metin, QStringView sonek)
{
    // An empty suffix always matches.
    return metin.size() >= sonek.size() && AsciiEsit(metin.right(sonek.size()), sonek);
}

QString AyiriciSatir() { return QString(50, QLatin1Char('=')); }

bool TamsayiOku(const QString& metin, qint32& sonuc)
{
    const QString t = metin.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // Hex digits only: no second "0x", no sign, no blank after the prefix.
        const QString h = t.mid(2);
        const auto onaltilik = [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        };
        // Checking every digit first turns text such as "0x 1F" or "0x-1" into a failure.
        if (h.isEmpty() || !std::all_of(h.cbegin(), h.cend(), onaltilik))
            return false;
        const qint64 v = h.toLongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFLL)
            return false;
        // Example: "0xFFFFFFFF" reads as 4294967295 and wraps to -1.
        sonuc = qint32(quint32(v));
        return true;
    }
    const qint64 v = t.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return false;
    sonuc = qint32(v);
    return true;
}

qint32 PortOku(const QString& metin, qint32 varsayilan)
{
    qint32 p = 0;
    // A failed parse leaves p unused, so the fallback is returned.
    return TamsayiOku(metin, p) ? p : varsayilan;
}

#pragma once
#include <QByteArray>
#include <QString>

// Small text helpers shared by every layer. Only the ASCII letters A-Z / a-z fold:
// names, keywords and switches of this program are compared the way the tools and
// the platform compare them, never by Unicode rules ("İ" is not "i").

// Trims characters with codes up to 32 from both ends (not Unicode blanks).
QString KirpAscii(const QString& s);
// Lower-cases A-Z only.
QString AsciiKucuk(QString s);
// Upper-cases a-z only.
QByteArray AsciiBuyuk(QByteArray s);
// Trims bytes up to 32 from both ends and upper-cases a-z.
QByteArray AsciiBuyukKirp(const QByteArray& satir);
// Equal when only the case of A-Z differs.
bool AsciiEsit(QStringView a, QStringView b);
// Whether `metin` ends in `sonek`, the case of A-Z not counting (".SQL" ends in ".sql").
bool AsciiSonEk(QStringView metin, QStringView sonek);

// The separator line of the engines' progress reports: fifty equals signs.
QString AyiriciSatir();

// A decimal integer, or a hexadecimal one after "0x" (either case); blanks around it
// are allowed, anything else is not a number. Values up to 0xFFFFFFFF wrap into qint32.
bool TamsayiOku(const QString& metin, qint32& sonuc);
// A port as the settings and the settings dialog read it: TamsayiOku, else `varsayilan`.
qint32 PortOku(const QString& metin, qint32 varsayilan);

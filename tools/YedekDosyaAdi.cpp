#include "tools/YedekDosyaAdi.h"

#include "core/Metin.h"

#include <QRegularExpression>

namespace {
const QString kZamanBicimi = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
} // namespace

QString DosyaAdiTemizle(const QString& ad)
{
    QString s = ad;
    for (QChar c : {u'<', u'>', u':', u'"', u'/', u'\\', u'|', u'?', u'*'})
        s.replace(c, QLatin1Char('_'));
    return KirpAscii(s);
}

QString YedekDamgasi(const QDateTime& zaman) { return zaman.toString(kZamanBicimi); }

QString YedekDosyaAdi(const QString& veritabani, const QString& modAdi, const QDateTime& zaman)
{
    return DosyaAdiTemizle(veritabani) + QLatin1Char('_') + modAdi + QLatin1Char('_') + YedekDamgasi(zaman) +
           QStringLiteral(".sql");
}

bool YedekDosyaAdiCoz(const QString& dosyaAdi, YedekAdiParcalari& parcalar)
{
    // The name part may itself hold "_tam_" and the like: the greedy first group
    // leaves the mode word and the stamp to the end of the name.
    static const QRegularExpression desen(
        QStringLiteral("^(.*)_(tam|db|tablolar|yedek)_(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)\\.(sql|zip)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = desen.match(dosyaAdi);
    if (!m.hasMatch())
        return false;
    parcalar.Ad = m.captured(1);
    parcalar.Mod = AsciiKucuk(m.captured(2));
    parcalar.Damga = m.captured(3);
    parcalar.Zaman = QDateTime::fromString(parcalar.Damga, kZamanBicimi);
    parcalar.Uzanti = AsciiKucuk(m.captured(4));
    return true;
}

#include "tools/Dosyalar.h"

#include "core/Ortak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// Control characters, '"', '<', '>' and '|' make a path invalid on every platform.
void YolDogrula(const QString& parca)
{
    for (QChar c : parca) {
        const char16_t u = c.unicode();
        if (u < 32 || u == u'"' || u == u'<' || u == u'>' || u == u'|')
            throw KelmorHata(QStringLiteral("Yolda gecersiz karakter var: ") + parca);
    }
}

} // namespace

QString YolBirlestir(const QString& klasor, const QString& ad)
{
    YolDogrula(klasor);
    YolDogrula(ad);
    if (klasor.isEmpty() || klasor.endsWith(QLatin1Char('/')) || klasor.endsWith(QLatin1Char('\\')) ||
        klasor.endsWith(QLatin1Char(':')))
        return klasor + ad;
    return klasor + QLatin1Char('/') + ad;
}

qint64 DosyaBoyutu(const QString& yol)
{
    if (yol.isEmpty() || !QFileInfo::exists(yol))
        return 0;
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const qint64 n = f.size();
    return n < 0 ? 0 : n;
}

bool DosyaVar(const QString& yol)
{
    const QFileInfo fi(yol);
    return fi.exists() && !fi.isDir();
}

QString GeciciKlasor()
{
    // Qt reports an empty path when TMPDIR names no folder; "" must never become "/".
    const QString tmp = QDir::tempPath();
    if (tmp.isEmpty())
        throw KelmorHata(QStringLiteral("Gecici klasor bulunamadi"));
    YolDogrula(tmp);
    return tmp;
}

void KlasorSil(const QString& klasor)
{
    if (klasor.isEmpty())
        return;
    QDir d(klasor);
    if (d.exists())
        d.removeRecursively();
}

QString UstKlasor(const QString& yol)
{
    const QString k = QFileInfo(yol).path();
    return k.size() > 1 && (k.endsWith(QLatin1Char('/')) || k.endsWith(QLatin1Char('\\'))) ? k.chopped(1) : k;
}

QString YazmaHatasi(const QString& klasor, const QString& hata)
{
    // Less than this left is a full disk: the write that failed was a buffer or a line.
    static constexpr qint64 kDoluSiniri = 1 << 20;
    const QStorageInfo disk(klasor);
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < kDoluSiniri)
        return QStringLiteral("disk dolu: ") + QDir::toNativeSeparators(disk.rootPath());
    return hata;
}

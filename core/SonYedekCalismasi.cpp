/*
 * Finds the newest headless backup recorded in the debug logs. Each log in the log folder is read
 * line by line for its start time and its start and verdict markers, and the log whose run started
 * latest wins.
 */
#include "core/SonYedekCalismasi.h"

#include "platform/Yollar.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// One log's story of a headless backup; Var false when it holds none.
TSonYedekCalismasi LogdanOku(const QString& yol)
{
    TSonYedekCalismasi c;
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    static const QRegularExpression baslangic(
        QStringLiteral("^Başlangıç: (\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d)"));
    while (!f.atEnd()) {
        const QString satir = QString::fromUtf8(f.readLine()).trimmed();
        const QRegularExpressionMatch m = baslangic.match(satir);
        // Only the first header match sets the start; later matches are ignored.
        if (m.hasMatch() && !c.Baslangic.isValid())
            c.Baslangic = QDateTime::fromString(m.captured(1), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        // The message is the part after the first " | ".
        const QString metin = satir.section(QStringLiteral(" | "), 1);
        if (metin.startsWith(QLatin1String("BASSIZ YEDEK basliyor")))
            c.Var = true;
        else if (metin.startsWith(QLatin1String("BASSIZ YEDEK HATA")) && !(c.Bitti && !c.Basarili)) {
            c.Bitti = true;
            c.Basarili = false;
            c.Satir = metin;
        } else if (metin.startsWith(QLatin1String("BASSIZ YEDEK OK")) && !(c.Bitti && !c.Basarili)) {
            c.Bitti = c.Basarili = true;
            c.Satir = metin;
        }
    }
    // A log without a readable start time never counts.
    c.Var = c.Var && c.Baslangic.isValid();
    return c;
}

} // namespace

TSonYedekCalismasi SonYedekCalismasi()
{
    const QDir d(LogKlasoru());
    TSonYedekCalismasi en;
    for (const QString& ad :
         d.entryList({QStringLiteral("kelmor_debug.log*"), QStringLiteral("kelmor_debug.*.log")}, QDir::Files)) {
        const TSonYedekCalismasi c = LogdanOku(d.filePath(ad));
        // A log that could not be opened has Var false and is skipped.
        if (c.Var && (!en.Var || c.Baslangic > en.Baslangic))
            en = c;
    }
    return en;
}

/*
 * Gathers what one pass learns of a script, line by line or piece by piece: its first overlong
 * line, its first NUL line, whether it is blank, whether the completion comment ends it, and the
 * databases it switches to.
 */
#include "script/BetikDenetimi.h"

#include "script/BaslikIzi.h"
#include "script/Kelimeler.h"

#include <cstring>

void TBetikDenetimi::Satir(QByteArrayView satir, bool satirBasi)
{
    if (satirBasi) {
        // The dump tool's first comment line comes first, or second after its
        // "/*M!999999\- enable the sandbox mode */" line; a few lines are looked at.
        if (++m_satir <= 5 && (satir.startsWith("-- MariaDB dump") || satir.startsWith("-- MySQL dump")))
            m_dumpAraci = true;
        // m_satir counts line starts only, so a long line's pieces share one number while their
        // sizes add up.
        m_satirBoyu = 0;
        m_satirTamam = satir.startsWith(kTamamlanmaSatiri);
    }
    m_satirBoyu += satir.size();
    if (m_satirBoyu > m_enUzunSatir && m_uzunSatir == 0)
        m_uzunSatir = m_satir;
    if (m_nulSatiri == 0 && !satir.isEmpty() && std::memchr(satir.data(), 0, size_t(satir.size())))
        m_nulSatiri = m_satir;
    // Bytes up to 32 count as blank; the first byte above that marks the script non-empty and
    // makes this line's completion flag the last one, so trailing blank lines change nothing.
    for (const char c : satir) {
        if (uchar(c) > 32) {
            m_bos = false;
            m_sonTamam = m_satirTamam;
            return;
        }
    }
}

QString TBetikDenetimi::OkunamazlikNedeni(const QString& ad) const
{
    if (m_uzunSatir > 0)
        return QStringLiteral("Betikte 1 GiB'tan uzun satir var: %1, satir %2").arg(ad, QString::number(m_uzunSatir));
    if (m_kodHatasi)
        return QStringLiteral("Betik okunamadi, UTF-16 metni bozuk: ") + ad;
    // The client stops at a NUL byte anywhere in its input.
    if (m_nulSatiri > 0)
        return QStringLiteral("Betik okunamadi, metin degil (satir %1 NUL bayti iceriyor): %2")
            .arg(QString::number(m_nulSatiri), ad);
    return QString();
}

void TBetikDenetimi::Deyim(const TDeyimOkuyucu& deyim, QByteArrayView satir)
{
    QByteArray ad;
    qsizetype i = 0;
    // Otherwise each statement start in the line is checked for USE followed by a blank or tab.
    if (deyim.Komut() == "use") {
        ad = AdOku(deyim.KomutArgumani(), i, false);
    } else {
        for (const qsizetype bas : deyim.Baslangiclar()) {
            const QByteArrayView d = satir.sliced(bas);
            if (AsciiOnEkVar(d, 0, "use") && d.size() > 3 && (d[3] == ' ' || d[3] == '\t')) {
                i = 3;
                while (i < d.size() && uchar(d[i]) <= 32)
                    ++i;
                ad = AdOku(d, i, false);
            }
        }
    }
    static constexpr qsizetype kGosterilen = 10;
    const QString db = QString::fromUtf8(ad);
    // Once ten names are held, the next new one adds "..." and the list then stops growing.
    if (ad.isEmpty() || m_veritabanlari.contains(db) || m_veritabanlari.size() > kGosterilen)
        return;
    m_veritabanlari << (m_veritabanlari.size() < kGosterilen ? db : QStringLiteral("..."));
}

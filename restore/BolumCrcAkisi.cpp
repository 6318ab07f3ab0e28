/*
 * Wraps the entry's content and reads it through unchanged, splitting each read across the index's
 * sections in order. Each section's CRC builds up as its bytes pass and is compared once its byte
 * count is reached. Any mismatch, content longer or shorter than the index, or an inner read error
 * becomes a failing read here.
 */
#include "restore/BolumCrcAkisi.h"

#include "zip/Crc.h"

#include <algorithm>

TBolumCrcAkisi::TBolumCrcAkisi(std::unique_ptr<QIODevice> icerik, QList<TZipBolum> bolumler)
    : m_icerik(std::move(icerik)), m_bolumler(std::move(bolumler))
{}

bool TBolumCrcAkisi::open(OpenMode kip)
{
    if (!m_icerik->isOpen() && !m_icerik->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        setErrorString(m_icerik->errorString());
        return false;
    }
    return QIODevice::open(kip);
}

qint64 TBolumCrcAkisi::Hata(const QString& neden)
{
    setErrorString(neden);
    return -1;
}

qint64 TBolumCrcAkisi::readData(char* veri, qint64 boyut)
{
    const qint64 n = m_icerik->read(veri, boyut);
    if (n < 0)
        return Hata(m_icerik->errorString());
    qint64 i = 0;
    // Sections are judged before the end-of-read break, so a section that ends exactly at this
    // read's end is checked now.
    for (;;) {
        // A section whose last byte has passed (an empty one at once) is judged.
        while (m_bolum < m_bolumler.size() && m_okunan == m_bolumler[m_bolum].Boy) {
            if (m_crc != m_bolumler[m_bolum].Crc)
                return Hata(QStringLiteral("bolum %1 CRC tutmuyor").arg(m_bolum + 1));
            ++m_bolum;
            m_okunan = 0;
            m_crc = 0;
        }
        if (i == n)
            break;
        if (m_bolum == m_bolumler.size())
            return Hata(QStringLiteral("icerik bolum dizininden uzun"));
        // With 10 bytes read and a 4-byte section already 1 byte in, 3 bytes go here and the other
        // 7 start the next section.
        const qint64 parca = qint64(std::min<quint64>(quint64(n - i), m_bolumler[m_bolum].Boy - m_okunan));
        m_crc = Crc32(veri + i, parca, m_crc);
        m_okunan += quint64(parca);
        i += parca;
    }
    // An empty read means the content has ended, so any section not yet judged shows the content
    // is shorter than the index.
    if (n == 0 && m_bolum < m_bolumler.size())
        return Hata(QStringLiteral("icerik bolum dizininden kisa"));
    return n;
}

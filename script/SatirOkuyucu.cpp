#include "script/SatirOkuyucu.h"

#include "script/SatirSonu.h"

#include <QFile>

TSatirOkuyucu::TSatirOkuyucu(const QString& yol) : m_cihaz(std::make_unique<QFile>(yol)), m_ad(yol)
{
    if (!m_cihaz->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Hata();
}

TSatirOkuyucu::TSatirOkuyucu(std::unique_ptr<QIODevice> cihaz) : m_cihaz(std::move(cihaz))
{
    if (!m_cihaz->isOpen() && !m_cihaz->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Hata();
}

void TSatirOkuyucu::Hata() const
{
    throw KaynakOkumaHatasi(m_ad.isEmpty() ? m_cihaz->errorString()
                                           : m_ad + QStringLiteral(": ") + m_cihaz->errorString());
}

bool TSatirOkuyucu::Doldur()
{
    if (m_bitti)
        return false;
    if (m_bas > 0) {
        // Only the unfinished line moves to the front.
        m_tampon.remove(0, m_bas);
        m_tara -= m_bas;
        m_bas = 0;
    }
    const qsizetype eski = m_tampon.size();
    char* hedef;
    if (m_utf16) {
        m_hamParca.resize(kOkumaTamponu);
        hedef = m_hamParca.data();
    } else {
        m_tampon.resize(eski + kOkumaTamponu);
        hedef = m_tampon.data() + eski;
    }
    const qint64 n = m_cihaz->read(hedef, kOkumaTamponu);
    if (n < 0)
        Hata();
    m_okunan += n;
    if (!m_utf16)
        m_tampon.resize(eski + n);
    if (n == 0) {
        m_bitti = true;
        return false;
    }
    QByteArrayView parca(hedef, n);
    if (m_ilk) {
        m_ilk = false;
        const TBom bom = BomBul(parca);
        if (bom == TBom::Utf8) {
            m_tampon.remove(eski, kUtf8Bom.size());
        } else if (bom == TBom::Utf16Le || bom == TBom::Utf16Be) {
            m_utf16.emplace(bom == TBom::Utf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                            QStringConverter::Flag::ConvertInitialBom);
            m_hamParca = parca.sliced(2).toByteArray();
            m_tampon.resize(eski);
            parca = m_hamParca;
        }
    }
    if (m_utf16)
        // Line ends survive the move to UTF-8 as single bytes, and no UTF-8
        // sequence holds a byte below 0x80, so the splitter below works unchanged.
        m_tampon.append(QString(m_utf16->decode(parca)).toUtf8());
    return true;
}

bool TSatirOkuyucu::Sonraki(QByteArrayView& satir, QByteArrayView& ham)
{
    for (;;) {
        const char* p = m_tampon.constData();
        const qsizetype n = m_tampon.size();
        qsizetype i = -1;
        const qsizetype son = SatirBitimi(p, n, m_tara, m_bitti, i);
        if (son < 0 && i >= 0) {
            // A CR as the last byte: whether an LF follows is in the next chunk; look
            // again then.
            m_tara = i;
            Doldur();
            continue;
        }
        if (son >= 0) {
            satir = QByteArrayView(p + m_bas, i - m_bas);
            ham = QByteArrayView(p + m_bas, son - m_bas);
            m_bas = m_tara = son;
            return true;
        }
        m_tara = n;
        if (!Doldur()) {
            if (m_bas >= m_tampon.size())
                return false;
            satir = ham = QByteArrayView(m_tampon.constData() + m_bas, m_tampon.size() - m_bas);
            m_bas = m_tara = m_tampon.size();
            return true;
        }
    }
}

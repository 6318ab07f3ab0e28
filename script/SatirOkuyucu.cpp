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

qint64 TSatirOkuyucu::Oku(char* hedef, qint64 boyut)
{
    qint64 n = m_cihaz->read(hedef, boyut);
    // A device may give its first bytes a few at a time; the encoding needs some.
    while (m_ilk && n > 0 && n < kKodlamaBaytlari) {
        const qint64 k = m_cihaz->read(hedef + n, boyut - n);
        if (k < 0)
            Hata();
        if (k == 0)
            break;
        n += k;
    }
    if (n < 0)
        Hata();
    m_okunan += n;
    return n;
}

void TSatirOkuyucu::KodlamayiBul()
{
    m_ilk = false;
    qsizetype isaret = 0;
    const TBom tur = KodlamaBul(m_tampon, isaret);
    if (tur == TBom::Utf16Le || tur == TBom::Utf16Be) {
        m_utf16.emplace(tur == TBom::Utf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                        QStringConverter::Flag::ConvertInitialBom);
        m_hamParca = m_tampon.sliced(isaret);
        m_tampon.resize(0);
    } else {
        m_tampon.remove(0, isaret);
    }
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
    QByteArray& hedef = m_utf16 ? m_hamParca : m_tampon;
    const qsizetype taban = m_utf16 ? 0 : m_tampon.size();
    hedef.resize(taban + kOkumaTamponu);
    const qint64 n = Oku(hedef.data() + taban, kOkumaTamponu);
    hedef.resize(taban + n);
    if (m_ilk)
        KodlamayiBul();
    if (m_utf16) {
        // Line ends survive the move to UTF-8 as single bytes, and no UTF-8
        // sequence holds a byte below 0x80, so the splitter below works unchanged.
        m_utf16Baytlari += m_hamParca.size();
        m_tampon.append(QString(m_utf16->decode(m_hamParca)).toUtf8());
        m_kodHatasi = m_kodHatasi || m_utf16->hasError();
    }
    if (n == 0) {
        m_bitti = true;
        // UTF-16 ends with a whole code unit.
        m_kodHatasi = m_kodHatasi || (m_utf16 && m_utf16Baytlari % 2 != 0);
        return false;
    }
    return true;
}

bool TSatirOkuyucu::Sonraki(QByteArrayView& satir, QByteArrayView& ham)
{
    m_satirBasi = !m_devam;
    m_ileri = {};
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
            m_devam = false;
            return true;
        }
        m_tara = n;
        if (n - m_bas >= kParca + kIleri) {
            // No line end in sight: a piece goes, the rest of the buffer stays. Since
            // the next piece begins where this one ends, it holds all of Ileri.
            satir = ham = QByteArrayView(p + m_bas, kParca);
            m_bas += kParca;
            m_ileri = QByteArrayView(p + m_bas, n - m_bas);
            m_devam = true;
            return true;
        }
        if (!Doldur()) {
            m_devam = false;
            if (m_bas >= m_tampon.size())
                return false;
            satir = ham = QByteArrayView(m_tampon.constData() + m_bas, m_tampon.size() - m_bas);
            m_bas = m_tara = m_tampon.size();
            return true;
        }
    }
}

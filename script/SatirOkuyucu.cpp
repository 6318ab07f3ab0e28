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

TSatirOkuyucu::TSatirOkuyucu() = default;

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

void TSatirOkuyucu::Sikistir()
{
    if (const qsizetype biten = m_bolucu.Biten(); biten > 0) {
        // Only the unfinished line moves to the front.
        m_tampon.remove(0, biten);
        m_bolucu.Kaydir(biten);
    }
}

void TSatirOkuyucu::Alindi(bool son)
{
    // The encoding needs the first few bytes (a handed-over script may give fewer first).
    if (m_ilk && (son || m_cihaz || m_tampon.size() >= kKodlamaBaytlari))
        KodlamayiBul();
    if (m_utf16) {
        // Line ends survive the move to UTF-8 as single bytes, and no UTF-8
        // sequence holds a byte below 0x80, so the splitter below works unchanged.
        m_utf16Baytlari += m_hamParca.size();
        m_tampon.append(QString(m_utf16->decode(m_hamParca)).toUtf8());
        m_kodHatasi = m_kodHatasi || m_utf16->hasError();
        m_hamParca.resize(0);
    }
    if (son) {
        m_bitti = true;
        // UTF-16 ends with a whole code unit.
        m_kodHatasi = m_kodHatasi || (m_utf16 && m_utf16Baytlari % 2 != 0);
    }
}

bool TSatirOkuyucu::Doldur()
{
    if (m_bitti)
        return false;
    Sikistir();
    QByteArray& hedef = m_utf16 ? m_hamParca : m_tampon;
    const qsizetype taban = m_utf16 ? 0 : m_tampon.size();
    hedef.resize(taban + kOkumaTamponu);
    const qint64 n = Oku(hedef.data() + taban, kOkumaTamponu);
    hedef.resize(taban + n);
    Alindi(n == 0);
    return n > 0;
}

void TSatirOkuyucu::Ekle(const char* veri, qint64 boyut)
{
    Q_ASSERT(!m_cihaz && !m_bitti);
    Sikistir();
    (m_utf16 ? m_hamParca : m_tampon).append(veri, boyut);
    m_okunan += boyut;
    Alindi(false);
}

void TSatirOkuyucu::Bitir()
{
    Q_ASSERT(!m_cihaz);
    if (!m_bitti)
        Alindi(true);
}

bool TSatirOkuyucu::Sonraki(QByteArrayView& satir, QByteArrayView& ham)
{
    // A handed-over script is split only once its encoding is known.
    if (!m_cihaz && m_ilk && !m_bitti)
        return false;
    for (;;) {
        switch (m_bolucu.Sonraki(m_tampon, m_bitti, satir, ham, m_ileri)) {
        case TSatirBolucu::Sonuc::Satir:
        case TSatirBolucu::Sonuc::Parca:
            return true;
        case TSatirBolucu::Sonuc::Bitti:
            return false;
        case TSatirBolucu::Sonuc::Eksik:
            if (!m_cihaz)
                return false; // the owner hands over more
            Doldur();         // at the end of the file it sets m_bitti, and the rest is the last line
            break;
        }
    }
}

#include "script/BolumIzleyici.h"

#include "script/BaslikIzi.h"
#include "script/SatirSonu.h"

#include <algorithm>

namespace {

// New bytes go into the buffer this much at a time, so it never holds more than a
// piece of a line, what follows the piece and one such slice.
constexpr qint64 kEklemeDilimi = 64 * 1024;

} // namespace

void TBolumIzleyici::Ekle(const char* veri, qint64 boyut)
{
    while (boyut > 0 && m_uygun) {
        // What is read goes; the unfinished line moves to the front.
        if (const qsizetype biten = m_bolucu.Biten(); biten > 0) {
            m_tampon.remove(0, biten);
            m_bolucu.Kaydir(biten);
            m_tamponBas += biten;
        }
        const qint64 k = std::min(boyut, kEklemeDilimi);
        m_tampon.append(veri, k);
        m_toplam += k;
        veri += k;
        boyut -= k;
        if (m_ilk) {
            // The first bytes wait until a byte-order mark can be told.
            if (m_tampon.size() < kUtf8Bom.size())
                continue;
            IlkBaytlar();
        }
        Isle(false);
    }
}

void TBolumIzleyici::IlkBaytlar()
{
    // As the line reader: a UTF-8 byte-order mark is skipped, a UTF-16 one makes the
    // rest another text altogether.
    m_ilk = false;
    const TBom tur = BomBul(m_tampon);
    if (tur == TBom::Utf16Le || tur == TBom::Utf16Be) {
        m_uygun = false;
        m_tampon = QByteArray();
        return;
    }
    if (tur == TBom::Utf8) {
        m_tampon.remove(0, kUtf8Bom.size());
        m_tamponBas = kUtf8Bom.size();
    }
}

void TBolumIzleyici::Bitir()
{
    if (m_ilk && m_uygun)
        IlkBaytlar();
    if (m_uygun)
        Isle(true);
}

void TBolumIzleyici::Isle(bool son)
{
    QByteArrayView satir, ham, ileri;
    for (;;) {
        if (!m_uygun)
            return;
        switch (m_bolucu.Sonraki(m_tampon, son, satir, ham, ileri)) {
        case TSatirBolucu::Sonuc::Satir:
        case TSatirBolucu::Sonuc::Parca:
            break;
        case TSatirBolucu::Sonuc::Eksik:
        case TSatirBolucu::Sonuc::Bitti:
            return;
        }
        const bool satirBasi = m_bolucu.SatirBasi();
        m_deyim.Parca(satir, satirBasi, ileri);
        // As the filter: a long line's later pieces stay where its first one went.
        if (!satirBasi)
            continue;
        switch (m_iz.Oku(m_deyim, satir, ham)) {
        case TBaslikIzi::Olay::Tutuldu:
            if (m_iz.Tutulan() == 1)
                m_ilkBas = m_tamponBas + (satir.data() - m_tampon.constData());
            break;
        case TBaslikIzi::Olay::Bolum:
            if (m_iz.Kapanis())
                m_bulunan.append({m_tamponBas + (satir.data() - m_tampon.constData()), QByteArray(), true});
            else if (m_iz.IlkHalinde())
                m_bulunan.append({m_ilkBas, m_iz.Ad().toUtf8()});
            else
                m_uygun = false;
            break;
        case TBaslikIzi::Olay::Satir:
            break;
        }
    }
}

QList<TBolumIzleyici::Bolum> TBolumIzleyici::Al() { return std::exchange(m_bulunan, {}); }

qint64 TBolumIzleyici::Kesin() const
{
    if (m_ilk)
        return 0;
    if (m_iz.Tutulan() > 0)
        return m_ilkBas;
    // An unfinished line whose start is not read yet may still turn out to be a
    // header's first line, or the first of the closing lines; a line already read in
    // part is none.
    const QByteArrayView yarim = QByteArrayView(m_tampon).sliced(m_bolucu.Biten());
    if (!yarim.isEmpty() && !m_bolucu.Devam() && (yarim.size() < 2 || yarim.startsWith("--") || yarim.startsWith("/*")))
        return m_tamponBas + m_bolucu.Biten();
    return m_toplam;
}

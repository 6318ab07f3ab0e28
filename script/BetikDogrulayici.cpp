/*
 * Drives each line through the statement reader, the counter and the check, in that order, either
 * from a reader it is given or from bytes pushed into its own, and stops at the first line over
 * the length limit.
 */
#include "script/BetikDogrulayici.h"

TBetikDogrulayici::TBetikDogrulayici() { m_deyim.GruplariSay(); } // the counter's value tuples

TBetikDogrulayici::~TBetikDogrulayici() = default;

bool TBetikDogrulayici::Satirlar(TSatirOkuyucu& okuyucu, const std::function<void(qint64)>& satirda)
{
    QByteArrayView satir, ham;
    while (okuyucu.Sonraki(satir, ham)) {
        m_deyim.Parca(satir, okuyucu.SatirBasi(), okuyucu.Ileri());
        m_sayac.Satir(m_deyim, satir);
        if (satirda)
            satirda(okuyucu.Okunan());
        m_denetim.Satir(satir, okuyucu.SatirBasi());
        // Past an overlong line the rest is not read; Ekle then ignores further bytes.
        if (m_denetim.UzunSatir() > 0) {
            m_durdu = true;
            return false;
        }
    }
    return true;
}

void TBetikDogrulayici::Sonuclandir(const TSatirOkuyucu& okuyucu)
{
    if (okuyucu.KodHatasi())
        m_denetim.KodHatasiVar();
    m_sayac.Bitir();
    m_acikKaldi = m_deyim.SonundaAcik();
}

void TBetikDogrulayici::Oku(TSatirOkuyucu& okuyucu, const std::function<void(qint64)>& satirda)
{
    Satirlar(okuyucu, satirda);
    Sonuclandir(okuyucu);
}

void TBetikDogrulayici::Ekle(const char* veri, qint64 boyut)
{
    if (m_durdu)
        return;
    if (!m_verilen)
        m_verilen = std::make_unique<TSatirOkuyucu>();
    m_verilen->Ekle(veri, boyut);
    Satirlar(*m_verilen, {});
}

void TBetikDogrulayici::Bitir()
{
    if (!m_verilen)
        m_verilen = std::make_unique<TSatirOkuyucu>();
    // A stopped reading is not finished, yet its results are still settled from what was read.
    if (!m_durdu) {
        m_verilen->Bitir();
        Satirlar(*m_verilen, {});
    }
    Sonuclandir(*m_verilen);
}

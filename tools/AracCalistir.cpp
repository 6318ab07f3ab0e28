#include "tools/AracCalistir.h"

#include "platform/Sinyaller.h"
#include "platform/Sistem.h"
#include "platform/Surec.h"

AracSonucu AracCalistir(const AracIstegi& istek)
{
    SurecIstegi s;
    s.Program = istek.Program;
    s.Argumanlar = istek.Argumanlar;
    s.KomutSatiri = istek.KomutSatiri;
    if (istek.GirisKaynagi) {
        s.GirisTuru = SurecIstegi::Giris::Akis;
        s.GirisKaynagi = istek.GirisKaynagi;
    } else if (!istek.GirisDosyasi.isEmpty()) {
        s.GirisTuru = SurecIstegi::Giris::Dosya;
        s.GirisDosyasi = istek.GirisDosyasi;
    }
    s.Basladi = istek.Basladi;
    s.Ilerleme = istek.Ilerleme;
    if (istek.CiktiDosyasi.isEmpty()) {
        s.CikisTuru = SurecIstegi::Cikis::Yok;
    } else {
        s.CikisTuru = SurecIstegi::Cikis::Dosya;
        s.CikisDosyasi = istek.CiktiDosyasi;
    }
    const SurecSonucu r = SurecCalistir(s);
    AracSonucu sonuc;
    sonuc.SistemHatasi = r.SistemHatasi;
    if (r.SistemHatasi != 0)
        sonuc.SistemHataMetni = SistemHataMetni(r.SistemHatasi);
    if (!r.Basladi)
        return sonuc;
    sonuc.Basladi = true;
    sonuc.DurumAlindi = r.DurumAlindi;
    sonuc.CikisKodu = r.CikisKodu;
    sonuc.Stderr = r.Stderr;
    sonuc.GirisKesildi = r.GirisKesildi;
    return sonuc;
}

QString DurdurmaHatasi()
{
    const QString sinyal = DurdurmaSinyali();
    return sinyal.isEmpty() ? QString() : QStringLiteral("Durdurma sinyali alindi: ") + sinyal;
}

bool TBasarisizlik::Bildir(const QString& hata)
{
    m_hata = hata;
    ::Bildir(m_log, QStringLiteral("HATA: ") + hata);
    return false;
}

bool TBasarisizlik::Durduruldu()
{
    const QString hata = DurdurmaHatasi();
    if (hata.isEmpty())
        return false;
    Bildir(hata);
    return true;
}

// The settings file as a user may hand it to us: any bytes in ayarlar.ini.
#include "core/uConfig.h"
#include "platform/Yollar.h"
#include "tests/fuzz/FuzzOrtak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut)
{
    ExeKlasoruAyarla(FuzzOrtak::Klasor());
    FuzzOrtak::Yaz("ayarlar.ini", veri, boyut);

    // Loading never fails; what was loaded, saved and loaded again stays the same.
    TKelmorAyar a;
    AyarlariYukle(a);
    AyarlariKaydet(a);
    TKelmorAyar b;
    AyarlariYukle(b);
    if (!(a == b))
        FuzzOrtak::Bozuk("settings changed on a save and load");

    // The scrambling gives back any text, and reads any stored value without failing.
    const QString metin = QString::fromUtf8(reinterpret_cast<const char*>(veri), qsizetype(boyut));
    if (SifreCoz(SifreKodla(metin)) != metin)
        FuzzOrtak::Bozuk("password scrambling is not reversible");
    SifreCoz(QString::fromLatin1(reinterpret_cast<const char*>(veri), qsizetype(boyut)));
    FuzzOrtak::ArtikYok({QStringLiteral("ayarlar.ini")});
    return 0;
}

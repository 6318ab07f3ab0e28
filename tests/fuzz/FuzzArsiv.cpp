// Any bytes as an archive for the ZIP reader: opening, checking each local header and
// inflating each entry must end in a result, never in a crash or a read out of bounds.
#include "tests/fuzz/FuzzOrtak.h"
#include "zip/ZipOkuyucu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut)
{
    const QString zip = FuzzOrtak::Yaz("arsiv.zip", veri, boyut);
    TZipOkuyucu okur;
    if (okur.Ac(zip)) {
        int sayi = 0;
        for (const TZipGirdi& g : okur.Girdiler()) {
            if (++sayi > 16)
                break;
            okur.YerelBaslikTutarli(g);
            quint64 toplam = 0;
            const bool tamam = okur.GirdiyiOku(g, [&](const char*, qint64 n) {
                toplam += quint64(n);
                return toplam <= (quint64(64) << 20); // a bomb is stopped here, not the reader's concern
            });
            if (tamam && toplam != g.Boyut)
                FuzzOrtak::Bozuk("entry read in full with another size than the directory states");
            if (!tamam && okur.Hata().isEmpty())
                FuzzOrtak::Bozuk("failure without a text");
        }
    } else if (okur.Hata().isEmpty()) {
        FuzzOrtak::Bozuk("failure without a text");
    }
    FuzzOrtak::ArtikYok({QStringLiteral("arsiv.zip")});
    return 0;
}

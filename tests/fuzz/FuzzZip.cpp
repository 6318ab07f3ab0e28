// ZIP backups as a user may hand them to us, read the way a restore reads them: the
// archive opened and its script chosen, the script read through as it is inflated
// (whole, and the sections a table restore reads), and the table list.
#include "restore/BetikGecisi.h"
#include "restore/BetikKaynagi.h"
#include "restore/uRestoreLogic.h"
#include "tests/fuzz/FuzzOrtak.h"

namespace {

void SonunaKadarOku(std::unique_ptr<QIODevice> cihaz)
{
    TSatirOkuyucu okuyucu(std::move(cihaz));
    TBetikDenetimi denetim;
    QByteArrayView satir, ham;
    while (okuyucu.Sonraki(satir, ham))
        denetim.Satir(satir);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut)
{
    const QString zip = FuzzOrtak::Yaz("yedek.zip", veri, boyut);
    const TLogProc sessiz = [](const QString&) {};
    try {
        const QStringList tablolar = DosyadakiTablolar(zip, sessiz);
        TBetikKaynagi kaynak;
        QString hataSatiri;
        if (kaynak.Ac(zip, hataSatiri)) {
            SonunaKadarOku(kaynak.Cihaz());
            qint64 bolumBoyutu = 0;
            if (std::unique_ptr<QIODevice> bolumler = kaynak.SeciliBolumler(tablolar.mid(0, 1), bolumBoyutu))
                SonunaKadarOku(std::move(bolumler));
            kaynak.AcilisSatirlari();
        }
    } catch (const KelmorHata&) {
        // Damage is reported through the failing read, not a fault here.
    }
    FuzzOrtak::ArtikYok({QStringLiteral("yedek.zip")});
    return 0;
}

#include "restore/BetikGecisi.h"
#include "restore/BetikKaynagi.h"
#include "restore/uRestoreLogic.h"

#include "core/Metin.h"
#include "tools/YedekDosyaAdi.h"
#include "zip/ZipOkuyucu.h"

namespace {

// The last section of an archive is inflated only up to this size. It holds the end of
// the last table and what follows it; a bigger one would cost a nightly retention as
// much as a restore, so such an archive is judged by its headers alone (the packer
// only ends an archive whose dump the run found good).
constexpr quint64 kSonBolumSiniri = 256ull * 1024 * 1024;

// Reads `cihaz` to its end and keeps its last kBetikSonuBoyu bytes; false when the
// content does not come out whole.
bool SonunuOku(QIODevice& cihaz, QByteArray& son)
{
    if (!cihaz.isOpen() && !cihaz.open(QIODevice::ReadOnly))
        return false;
    QByteArray tampon(TSatirOkuyucu::kOkumaTamponu, Qt::Uninitialized);
    for (;;) {
        const qint64 n = cihaz.read(tampon.data(), tampon.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        son.append(tampon.constData(), n);
        if (son.size() > 2 * kBetikSonuBoyu)
            son.remove(0, son.size() - kBetikSonuBoyu);
    }
}

bool ArsivTamMi(const QString& yol)
{
    TZipOkuyucu zip;
    if (!zip.Ac(yol))
        return false;
    QString ad;
    QStringList kullanilmayan;
    const int secilen = ZipBetigiSec(zip, ad, kullanilmayan);
    if (secilen < 0)
        return false;
    const TZipGirdi& girdi = zip.Girdiler().at(secilen);
    if (!zip.YerelBaslikTutarli(girdi))
        return false;
    // Without sections the deflate stream can only be read from its start: the
    // archive's end and its entry's headers are what can be judged cheaply.
    const QList<TZipBolum> bolumler = TZipOkuyucu::Bolumler(girdi);
    // An index that contradicts its entry makes a restore refuse the archive.
    if (!girdi.BolumAlani.isEmpty() && bolumler.isEmpty())
        return false;
    if (bolumler.isEmpty() || bolumler.last().Boy > kSonBolumSiniri)
        return true;
    std::unique_ptr<QIODevice> cihaz = zip.BolumAkisi(girdi, {bolumler.last()});
    QByteArray son;
    return cihaz && SonunuOku(*cihaz, son) && TamamlanmaylaBiter(son);
}

} // namespace

bool YedekTamMi(const QString& yol)
{
    // A backup whose proof failed is kept to be looked at, never counted as complete.
    if (AsciiSonEk(yol, kDogrulanamadiEki))
        return false;
    try {
        if (AsciiSonEk(yol, u".zip"))
            return ArsivTamMi(yol);
        return TamamlanmaylaBiter(BetikSonu(yol));
    } catch (const std::exception&) {
        return false;
    }
}

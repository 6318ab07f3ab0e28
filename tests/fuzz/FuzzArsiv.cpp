// Any bytes as an archive for the ZIP reader: opening, checking each local header and
// inflating each entry must end in a result, never in a crash or a read out of bounds.
// Each entry is read twice, handed out in pieces and pulled through the entry's device
// (with and without the thread that inflates ahead): both ways must agree on the bytes
// and on the verdict. An entry with a section index is read a third time, section by
// section: read through, it must come to the size the directory states.
#include "tests/fuzz/FuzzOrtak.h"
#include "zip/ZipOkuyucu.h"

namespace {

constexpr quint64 kSinir = quint64(64) << 20; // a bomb is stopped here, not the reader's concern

void CihazlaOku(TZipOkuyucu& okur, const TZipGirdi& g, bool onOku, bool tamam, const QByteArray& parcalar)
{
    const std::unique_ptr<QIODevice> cihaz = okur.GirdiAkisi(g, onOku);
    if (!cihaz) {
        if (tamam)
            FuzzOrtak::Bozuk("device refused an entry that was read in full");
        if (okur.Hata().isEmpty())
            FuzzOrtak::Bozuk("device refused without a text");
        return;
    }
    if (!cihaz->open(QIODevice::ReadOnly))
        FuzzOrtak::Bozuk("device does not open");
    QByteArray okunan;
    char tampon[7001]; // an odd size: pieces never line up with the inflater's
    qint64 n = 0;
    while (quint64(okunan.size()) <= kSinir && (n = cihaz->read(tampon, sizeof tampon)) > 0)
        okunan.append(tampon, n);
    if (quint64(okunan.size()) > kSinir)
        return;
    if (n < 0 && cihaz->errorString().isEmpty())
        FuzzOrtak::Bozuk("device failure without a text");
    if (tamam != (n == 0))
        FuzzOrtak::Bozuk("device and pieces differ in their verdict");
    if (tamam && okunan != parcalar)
        FuzzOrtak::Bozuk("device and pieces differ in the content");
}

void BolumlerleOku(TZipOkuyucu& okur, const TZipGirdi& g)
{
    const QList<TZipBolum> bolumler = TZipOkuyucu::Bolumler(g);
    if (bolumler.isEmpty())
        return;
    const std::unique_ptr<QIODevice> cihaz = okur.BolumAkisi(g, bolumler);
    if (!cihaz) {
        if (okur.Hata().isEmpty())
            FuzzOrtak::Bozuk("section device refused without a text");
        return;
    }
    if (!cihaz->open(QIODevice::ReadOnly))
        FuzzOrtak::Bozuk("section device does not open");
    quint64 okunan = 0;
    char tampon[7001];
    qint64 n = 0;
    while (okunan <= kSinir && (n = cihaz->read(tampon, sizeof tampon)) > 0)
        okunan += quint64(n);
    if (okunan > kSinir)
        return;
    if (n < 0 && cihaz->errorString().isEmpty())
        FuzzOrtak::Bozuk("section device failure without a text");
    if (n == 0 && okunan != g.Boyut)
        FuzzOrtak::Bozuk("sections read through with another size than the directory states");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut)
{
    const QString zip = FuzzOrtak::Yaz("arsiv.zip", veri, boyut);
    {
        TZipOkuyucu okur;
        if (okur.Ac(zip)) {
            int sayi = 0;
            for (const TZipGirdi& g : okur.Girdiler()) {
                if (++sayi > 16)
                    break;
                okur.YerelBaslikTutarli(g);
                QByteArray parcalar;
                bool sinirda = false;
                const bool tamam = okur.GirdiyiOku(g, [&](const char* p, qint64 n) {
                    parcalar.append(p, n);
                    sinirda = quint64(parcalar.size()) > kSinir;
                    return !sinirda;
                });
                if (tamam && quint64(parcalar.size()) != g.Boyut)
                    FuzzOrtak::Bozuk("entry read in full with another size than the directory states");
                if (!tamam && okur.Hata().isEmpty())
                    FuzzOrtak::Bozuk("failure without a text");
                if (!sinirda)
                    CihazlaOku(okur, g, sayi % 2 == 0, tamam, parcalar);
                BolumlerleOku(okur, g);
            }
        } else if (okur.Hata().isEmpty()) {
            FuzzOrtak::Bozuk("failure without a text");
        }
    }
    FuzzOrtak::ArtikYok({QStringLiteral("arsiv.zip")});
    return 0;
}

// ZIP backups as a user may hand them to us: opening, extracting and listing any bytes.
#include "restore/uRestoreLogic.h"
#include "tests/fuzz/FuzzOrtak.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut)
{
    const QString zip = FuzzOrtak::Yaz("yedek.zip", veri, boyut);
    const TLogProc sessiz = [](const QString&) {};
    try {
        DosyadakiTablolar(zip, sessiz);
        const QString cikan = ZipAc(zip, sessiz);
        if (!cikan.isEmpty()) {
            // The script always lands directly in a fresh work folder, whatever the entry's name.
            const QString klasor = QFileInfo(cikan).absolutePath();
            if (QFileInfo(klasor).absolutePath() != FuzzOrtak::Klasor())
                FuzzOrtak::Bozuk("extracted outside a work folder");
            QDir(klasor).removeRecursively();
        }
    } catch (const KelmorHata&) {
    }
    FuzzOrtak::ArtikYok({QStringLiteral("yedek.zip")});
    return 0;
}

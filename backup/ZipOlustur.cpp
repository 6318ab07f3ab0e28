// Packing a finished dump: the same packer a backup run uses while its dump grows,
// here on a file that is complete from the start.
#include "backup/ZipPaketleyici.h"
#include "backup/uBackupLogic.h"

bool ZipOlustur(const QString& kaynak, const QString& zipYolu, const TLogProc& log)
{
    // A file of the archive's name is replaced, as the caller asked for this name.
    TZipPaketleyici paketleyici(kaynak, zipYolu, {}, TZipPaketleyici::Yerlesim::Degistir);
    paketleyici.Baslat();
    return paketleyici.Bitir(log);
}

// Packing a finished dump: the same packer a backup run uses while its dump grows,
// here on a file that is complete from the start.
#include "backup/ZipPaketleyici.h"
#include "backup/uBackupLogic.h"

bool ZipOlustur(const QString& kaynak, const QString& zipYolu, const TLogProc& log)
{
    TZipPaketleyici paketleyici(kaynak, zipYolu);
    paketleyici.Baslat();
    return paketleyici.Bitir(log);
}

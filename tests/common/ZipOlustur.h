#pragma once
// Packs a finished dump the way a backup run packs a growing one (the same packer, here
// on a file that is complete from the start): the tests' way to make an archive in
// sections. Needs kelmor_backup.
#include "backup/ZipPaketleyici.h"

// `zipYolu` written under a temporary name, read back, checked, flushed and renamed
// (over a file of that name); true once it is there.
inline bool ZipOlustur(const QString& kaynak, const QString& zipYolu, const TLogProc& log)
{
    TZipPaketleyici paketleyici(kaynak, zipYolu, {}, TZipPaketleyici::Yerlesim::Degistir);
    paketleyici.Baslat();
    return paketleyici.Bitir(log);
}

#pragma once
// Packs a finished dump the way a backup run packs a growing one (the same packer, here
// on a file that is complete from the start): the tests' way to make an archive in
// sections. Needs kelmor_backup.
#include "backup/ZipPaketleyici.h"

// `zipYolu` written under a temporary name, read back, checked, flushed and renamed
// (over a file of that name); true once it is there. With `akan`, the archive check is
// made on what is read back, as before a backup's proof, and handed out there.
inline bool ZipOlustur(const QString& kaynak, const QString& zipYolu, const TLogProc& log,
                       std::shared_ptr<const TAkanDogrulama>* akan = nullptr)
{
    TZipPaketleyici paketleyici(kaynak, zipYolu, {}, TZipPaketleyici::Yerlesim::Degistir,
                                akan ? TZipPaketleyici::Denetim::Dogrulayarak : TZipPaketleyici::Denetim::Acarak);
    paketleyici.Baslat();
    const bool tamam = paketleyici.Bitir(log);
    if (akan)
        *akan = paketleyici.AkanDogrulama();
    return tamam;
}

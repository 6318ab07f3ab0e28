#pragma once
// A full backup of a database of the suite's server, taken by the backup engine (the
// archive a user restores from, or the bare .sql), for the restore tests to replay.
#include "backup/uBackupLogic.h"
#include "tests/common/TestSunucu.h"

#include <QtGlobal>

inline QString TamYedekAl(const QString& veritabani, const QString& klasor, bool zip)
{
    TYedekIstegi y;
    y.Ayar = TestSunucu::Ayar();
    y.Veritabani = veritabani;
    y.YedekMod = bmTam;
    y.HedefKlasor = klasor;
    y.ZipYap = zip;
    const TYedekSonuc s = YedekAl(y, TLogProc());
    if (!s.Basarili)
        qFatal("backup failed: %s", qPrintable(s.Hata));
    return s.DosyaYolu;
}

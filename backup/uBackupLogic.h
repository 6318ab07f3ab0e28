#pragma once
#include "core/Ortak.h"
#include "core/uConfig.h"

#include <QString>
#include <QStringList>

// The backup engine as the front ends see it: the request, the result and the run.
// How the run does its work (the dump command line, packing) is internal to backup/.

enum TYedekMod : quint8 { bmTam = 0, bmSadeceDB = 1, bmTablolar = 2 };

struct TYedekIstegi {
    TKelmorAyar Ayar;
    QString Veritabani;
    TYedekMod YedekMod = bmTam;
    QStringList Tablolar;
    QString HedefKlasor;
    bool ZipYap = false;
    // The caller proves the finished archive by inflating it whole (YedegiDogrula) before
    // it counts as a backup: packing then checks only that the compressed bytes reached
    // the file as they were written, and the archive is inflated once, not twice.
    bool ArsivSonraDenetlenir = false;
};

struct TYedekSonuc {
    bool Basarili = false;
    QString DosyaYolu;
    qint64 Boyut = 0;
    QString Hata;
    // When the dump tool failed: the line of its error stream that says why
    // (BelirleyiciHataSatiri), for the one line a headless run leaves on standard error.
    QString AracHatasi;
};

// With ZipYap the dump is packed while the tool writes it; `ilerleme` hears how far
// packing has come (TIlerleme::Paketleme).
TYedekSonuc YedekAl(const TYedekIstegi& istek, const TLogProc& log, const TIlerlemeProc& ilerleme = {});

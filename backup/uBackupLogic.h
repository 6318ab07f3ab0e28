#pragma once
#include "core/Ortak.h"
#include "core/uConfig.h"
#include "script/BetikDogrulayici.h"

#include <QString>
#include <QStringList>

#include <memory>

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
    // The caller proves the backup (YedegiDogrula) before it counts as one: packing then
    // makes the archive check on what it reads back from the archive while the dump
    // runs, and hands it over in TYedekSonuc::AkanDogrulama, so that the proof is left
    // only the finished archive's headers to look at.
    bool Dogrulanacak = false;
};

struct TYedekSonuc {
    bool Basarili = false;
    QString DosyaYolu;
    qint64 Boyut = 0;
    QString Hata;
    // When the dump tool failed: the line of its error stream that says why
    // (BelirleyiciHataSatiri), for the one line a headless run leaves on standard error.
    QString AracHatasi;
    // With Dogrulanacak and an archive: the archive check made while it was written.
    std::shared_ptr<const TAkanDogrulama> AkanDogrulama;
};

// With ZipYap the dump is packed while the tool writes it; `ilerleme` hears how far
// packing has come (TIlerleme::Paketleme).
TYedekSonuc YedekAl(const TYedekIstegi& istek, const TLogProc& log, const TIlerlemeProc& ilerleme = {});

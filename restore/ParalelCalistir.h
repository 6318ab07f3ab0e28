#pragma once
// A whole restore of a dump on several clients side by side, by the plan its pass made
// (TBolumHaritasi). Each step's clients are processes of their own, and a step begins
// once every client of the one before has ended well: the preamble and the cut tables'
// heads, then the tables, then what must follow them all.
#include "restore/BetikKaynagi.h"
#include "restore/BolumHaritasi.h"
#include "tools/AracCalistir.h"

#include <functional>

// Runs one client with its script from `kaynak` through a pipe (see AracIstegi);
// `okunan` hears how much of it the client has read; `vazgec` true stops it.
using TIstemciProc =
    std::function<AracSonucu(const std::function<qint64(char*, qint64)>& kaynak,
                             const std::function<void(qint64)>& okunan, const std::function<bool()>& vazgec)>;

struct TParalelSonuc {
    // The client that failed first, whose reason is the run's; when all ended well, a
    // success with every client's error stream.
    AracSonucu Arac;
    QString AkisHatasi; // why that client's script could not be read, when it could not
};

// Runs `plan` with up to `istemci` clients in its table step. One client failing stops
// the others, and no step follows; a stop signal stops them all. `ilerleme` hears, a few
// times a second, the bytes all clients have read together and the total they get.
TParalelSonuc ParalelCalistir(TBetikKaynagi& kaynak, const TParalelPlan& plan, int istemci,
                              const TIstemciProc& calistir,
                              const std::function<void(qint64 okunan, qint64 toplam)>& ilerleme);

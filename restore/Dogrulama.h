#pragma once
// The proof that a backup can be restored, as the front ends see it (through
// uRestoreLogic.h): the archive check, which reads the whole script without a server,
// and the test restore, which replays it into a scratch database and compares.
#include "core/Ortak.h"
#include "core/uConfig.h"
#include "script/BetikDogrulayici.h"

#include <QString>

// [Yedek] Dogrulama: what follows every backup.
enum TDogrulamaDuzeyi : quint8 {
    dzYok = 0,    // nothing
    dzArsiv = 1,  // the archive check
    dzDeneme = 2, // the archive check and the test restore
};

struct TDogrulamaSonucu {
    bool Basarili = false;
    // Why the backup is not proven (a fixed text and what it names).
    QString Hata;
    // When the test restore's client failed: its error line, which says why.
    QString AracHatasi;
    bool Denendi = false; // a test restore ran and its counts agreed
    // What the script holds.
    qint64 Tablolar = 0;
    qint64 Satirlar = 0; // value tuples of its INSERTs
    qint64 Gorunumler = 0;
    qint64 Rutinler = 0;
    qint64 Tetikleyiciler = 0;
    qint64 Olaylar = 0;
    // The backup file after YedegiDogrula: renamed aside when the proof failed.
    QString Dosya;

    // "<n> tablo, <n> satir, <n> gorunum, <n> rutin, <n> tetikleyici, <n> olay"
    QString Ozet() const;
    // The reason with the client's line after it, for a headless run's one line.
    QString TamHata() const;
};

// Checks the backup at `dosya` (.sql or .zip): every section's and the whole entry's
// CRC, the dump's completion line, and every statement read to its end the way the
// client reads it. With `deneme`, then replays it through GeriYukle into a new scratch
// database "kelmor_dogrula_<tick>" on the server of `ayar` (its events left out: a
// replayed event could fire and write anywhere; they are counted from the script),
// compares the tables' rows and the numbers of views, routines and triggers, and
// drops the scratch database in every outcome. Before that, scratch databases that
// killed runs left behind are dropped (those whose run no longer holds its lock).
// Every step and the rows of each table are told through `log`; failures with
// "HATA: ". Never throws: what goes wrong is a backup not proven.
//
// `akan`: the archive check that packing made on what it read back while it wrote the
// archive `dosya` (TYedekSonuc::AkanDogrulama). When the archive's directory, local
// header and index of sections agree with what was read back, its verdict and counts
// stand and the script is not read again; otherwise the script is read as without it.
TDogrulamaSonucu YedekDogrula(const QString& dosya, bool deneme, const TKelmorAyar& ayar, const TLogProc& log,
                              const TIlerlemeProc& ilerleme = {}, const TAkanDogrulama* akan = nullptr);

// The proof that follows a backup, at the settings' level (TDogrulamaDuzeyi; nothing at
// dzYok). A backup that fails it is renamed to "<name>.dogrulanamadi", so that it can be
// looked at but is never counted as a complete backup (YedekTamMi); Dosya says where it
// is then. The renaming is told through `log`. `akan` as for YedekDogrula.
TDogrulamaSonucu YedegiDogrula(const QString& dosya, int duzey, const TKelmorAyar& ayar, const TLogProc& log,
                               const TIlerlemeProc& ilerleme = {}, const TAkanDogrulama* akan = nullptr);

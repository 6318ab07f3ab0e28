#pragma once
#include "core/Ortak.h"
#include "core/uConfig.h"
#include "tools/AracCalistir.h"

#include <QString>
#include <QStringList>

// The backup engine: the dump command line, judging the dump tool's error stream,
// the backup run itself and its ZIP packing.

enum TYedekMod : quint8 { bmTam = 0, bmSadeceDB = 1, bmTablolar = 2 };

struct TYedekIstegi {
    TKelmorAyar Ayar;
    QString Veritabani;
    TYedekMod YedekMod = bmTam;
    QStringList Tablolar;
    QString HedefKlasor;
    bool ZipYap = false;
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

// Finding the tools, the option file and the file-name scheme live in tools/.

// --- The dump command line and its verdict ---
QString ArgTirnakla(const QString& arg);
// The dump tool's options and names in order (what follows the tool's path).
QStringList DumpArgumanlari(const TYedekIstegi& istek, const QString& cnfYolu);
// The whole command line as logged (and as started on Windows).
QString DumpKomutuOlustur(const TYedekIstegi& istek, const QString& cnfYolu, const QString& exeYolu);
bool StderrHataVarMi(const QString& stderrMetni, const TLogProc& log);

// --- Backup run ---
QString YedekModAdi(TYedekMod mod);
// Runs the dump tool with standard output into `ciktiDosyasi` (created anew, owner only);
// `basladi` is called once the tool runs and the file exists; `hazirla` may add to the
// request (the stall limit).
AracSonucu ProcessCalistir(const QString& exeYolu, const QStringList& argumanlar, const QString& komutSatiri,
                           const QString& ciktiDosyasi, const std::function<void()>& basladi = {},
                           const std::function<void(AracIstegi&)>& hazirla = {});
// Packs `kaynak` into `zipYolu`: written under a temporary name next to it (owner only),
// read back and checked, flushed to disk, then renamed, and the folder flushed too. So
// the archive's name never stands for a half-written or unverified archive, and once
// this returns true it survives a power cut. A stop signal ends the packing.
bool ZipOlustur(const QString& kaynak, const QString& zipYolu, const TLogProc& log);
// With ZipYap the dump is packed while the tool writes it; `ilerleme` hears how far
// packing has come (TIlerleme::Paketleme).
TYedekSonuc YedekAl(const TYedekIstegi& istek, const TLogProc& log, const TIlerlemeProc& ilerleme = {});

#pragma once
#include "core/Ortak.h"
#include "core/uConfig.h"
#include "restore/Dogrulama.h"

#include <QString>
#include <QStringList>

// The restore engine as the front ends see it: the request, the result, the run, and
// the list of a backup's tables for the wizard to offer. How the run reads, checks and
// replays a script is internal to restore/.

enum TRestoreMod : quint8 { rmTam = 0, rmSadeceDB = 1, rmTablolar = 2 };

struct TRestoreIstegi {
    TKelmorAyar Ayar;
    QString KaynakDosya;
    QString HedefVeritabani;
    TRestoreMod RestoreMod = rmTam;
    QStringList SeciliTablolar;
    bool DBOlustur = false;
};

struct TRestoreSonuc {
    bool Basarili = false;
    QString Hata;
    // When the client failed: the line of its error stream that says why (its first
    // error line), for the one line a headless run leaves on standard error.
    QString AracHatasi;
};

// The tables and views a backup (.sql, or a .zip's script read as it is inflated)
// creates, each once, sorted; empty when the file is missing or cannot be read (a
// .zip's failure is told through `log`). The restore wizard offers them to choose from.
QStringList DosyadakiTablolar(const QString& dosya, const TLogProc& log);
// Whether a backup file holds a whole dump, judged from its end so that it stays cheap
// for any size: a .sql whose last line that is not blank is the dump tool's completion
// comment; a .zip whose end record and script entry read back (its local header agrees
// with the directory), and, for one written in sections, whose last section inflates
// whole and ends with that comment (a last section over 256 MiB is not inflated: the
// headers decide). False for a file that cannot be read, and for one renamed after its
// proof failed ("<name>.dogrulanamadi").
bool YedekTamMi(const QString& yol);

// Replays a backup. A .zip's script is read as it is inflated, never extracted; the
// checks (an empty script, a dump cut short, chosen tables it lacks) read it through
// once before anything is created or replayed. The client then reads the user's .sql
// itself when nothing needs removing, or a small filtered work file, or else the
// cleaned script through a pipe. `ilerleme` hears how far the check has come
// (TIlerleme::BetikKontrolu) and how much of the script the client has read
// (TIlerleme::Istemci).
TRestoreSonuc GeriYukle(const TRestoreIstegi& istek, const TLogProc& log, const TIlerlemeProc& ilerleme = {});

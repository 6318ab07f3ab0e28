#pragma once
#include "core/Ortak.h"
#include "core/uConfig.h"
#include "tools/AracCalistir.h"

#include <QString>
#include <QStringList>

// The restore engine: looking into a backup (.sql or .zip) without running it,
// and replaying it into a database through the server's client tool.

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
};

// --- Dump script analysis ---
// A new work folder "kelmor_restore_<tick>" (mode 0700, never shared) in the temporary folder.
QString GeciciKlasorOlustur();
QString ZipAc(const QString& zipYolu, const TLogProc& log);
QStringList SqldekiTablolar(const QString& sqlYolu);
QStringList DosyadakiTablolar(const QString& dosya, const TLogProc& log);
// `bolumAdlari`, when given, receives the names of all sections of the script.
QString SqlFiltrele(const QString& sqlYolu, const QStringList& tablolar, const TLogProc& log,
                    QStringList* bolumAdlari = nullptr);
QString SqlTemizle(const QString& sqlYolu, const TLogProc& log);
// Whether the script holds nothing but blanks (a byte-order mark aside).
bool SqlBosMu(const QString& sqlYolu);
// False for a script that says in its first lines that the dump tool wrote it
// ("-- MariaDB dump" / "-- MySQL dump") but does not end with the tool's completion
// comment ("-- Dump completed"): a copy that stopped early. True for every other.
bool SqlTamMi(const QString& sqlYolu);
// Whether a backup file holds a whole dump, judged from its end so that it stays cheap
// for any size: a .sql whose last line that is not blank is the dump tool's completion
// comment; a .zip whose end record and script entry read back (its local header agrees
// with the directory), and, for one written in sections, whose last section inflates
// whole and ends with that comment (a last section over 256 MiB is not inflated: the
// headers decide). False for a file that cannot be read.
bool YedekTamMi(const QString& yol);

// --- Restore run ---
QString RestoreCnfOlustur(const TKelmorAyar& ayar, QString& yol);
// Runs the client with the script file as standard input; `okunan` hears, about four
// times a second, how much of it the client has read; `hazirla` may add to the request
// (the stall limit).
AracSonucu ClientCalistir(const QString& clientYolu, const QString& cnfYolu, const QString& veritabani,
                          const QString& sqlYolu, const std::function<void(qint64 okunan)>& okunan = {},
                          const std::function<void(AracIstegi&)>& hazirla = {});
// The same with the script coming from `kaynak` through a pipe (see AracIstegi).
AracSonucu ClientCalistir(const QString& clientYolu, const QString& cnfYolu, const QString& veritabani,
                          const std::function<qint64(char* hedef, qint64 boyut)>& kaynak,
                          const std::function<void(qint64 okunan)>& okunan = {},
                          const std::function<void(AracIstegi&)>& hazirla = {});
// Replays a backup. A .zip's script is read as it is inflated, never extracted; the
// checks (an empty script, a dump cut short, chosen tables it lacks) read it through
// once before anything is created or replayed. The client then reads the user's .sql
// itself when nothing needs removing, or a small filtered work file, or else the
// cleaned script through a pipe. `ilerleme` hears how far the check has come
// (TIlerleme::BetikKontrolu) and how much of the script the client has read
// (TIlerleme::Istemci).
TRestoreSonuc GeriYukle(const TRestoreIstegi& istek, const TLogProc& log, const TIlerlemeProc& ilerleme = {});

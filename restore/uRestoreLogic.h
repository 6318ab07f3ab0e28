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

// --- Restore run ---
QString RestoreCnfOlustur(const TKelmorAyar& ayar, QString& yol);
// Runs the client with the script as standard input.
AracSonucu ClientCalistir(const QString& clientYolu, const QString& cnfYolu, const QString& veritabani,
                          const QString& sqlYolu);
TRestoreSonuc GeriYukle(const TRestoreIstegi& istek, const TLogProc& log);

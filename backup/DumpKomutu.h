#pragma once
// The dump tool's command line, starting it, and the verdict on its error stream.
#include "backup/uBackupLogic.h"
#include "tools/AracCalistir.h"

#include <QString>
#include <QStringList>

#include <functional>

QString ArgTirnakla(const QString& arg);
// The dump tool's options and names in order (what follows the tool's path).
QStringList DumpArgumanlari(const TYedekIstegi& istek, const QString& cnfYolu);
// The whole command line as logged (and as started on Windows).
QString DumpKomutuOlustur(const TYedekIstegi& istek, const QString& cnfYolu, const QString& exeYolu);
bool StderrHataVarMi(const QString& stderrMetni, const TLogProc& log);
// Runs the dump tool with standard output into `ciktiDosyasi` (created anew, owner only);
// `basladi` is called once the tool runs and the file exists; `hazirla` may add to the
// request (the stall limit).
AracSonucu ProcessCalistir(const QString& exeYolu, const QStringList& argumanlar, const QString& komutSatiri,
                           const QString& ciktiDosyasi, const std::function<void()>& basladi = {},
                           const std::function<void(AracIstegi&)>& hazirla = {});

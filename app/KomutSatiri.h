#pragma once
#include <QString>
#include <QStringList>

// The command line: what it asks for, the name the program was started by, and the
// texts it prints.

enum class KomutModu { Pencereli, Yedek, GeriYukle, Dogrula, Zamanla, Yardim, Surum };
// "/yedek", "/geriyukle", "/dogrula" and "/zamanla" in any case of A-Z; "--help", "-h" and "--version" as
// written. Anything else opens the window.
KomutModu KomutModuBul(const QStringList& argumanlar);

// The name the usage texts give the program: the file name it was started by (main sets
// it from argv[0]), "KelmorBackup" (with ".exe" on Windows) until then.
QString ProgramAdi();
void ProgramAdiAyarla(const QString& ad);

// A failure of a headless command, or a warning the admin must hear of: into the debug
// log, and as the same line to standard error, so that cron mails it and the journal
// keeps it. Success prints nothing.
void HataSatiri(const QString& satir);
// A line an engine told a headless run: when it is a warning ("UYARI: ..." after
// blanks), the run still succeeds but the admin must hear of it, so it goes to standard
// error as well, with `onek` after "UYARI: " (which database, when a run has several).
void UyariysaHatayaYaz(const QString& satir, const QString& onek = QString());
// Every line HataSatiri wrote in this run, in order (the failure mail quotes them).
QStringList YazilanHataSatirlari();
// One line (or several) to standard output / standard error, as they are.
void StandartCikisa(const QString& metin);
void StandartHataya(const QString& metin);

// "--version": the program's name and version.
QString SurumMetni(const QString& surum);
// "--help": the commands, the exit codes, and the files this run would use (settings,
// log, backups). Reads the settings if there are any; writes nothing.
QString YardimMetni(const QString& surum);
// A windowed start where no window can be shown.
QString EkranYokMetni(const QString& neden);
// The log's first line after the header: which settings file this run reads.
QString AyarDosyasiSatiri();

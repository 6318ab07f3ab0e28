#pragma once
#include <QString>
#include <QtGlobal>

// Facts about this system that the rest of the program asks for instead of testing
// the platform itself.

// The file-name extension of the server's command-line tools: ".exe" on Windows.
QString AracUzantisi();
// True where the MariaDB/MySQL clients read the host "localhost" as their local
// socket (and then ignore the port); the option file then asks for TCP.
bool LocalhostYerelSokettir();
// True where two names that differ only in the case of their letters are two different
// files (Linux); false on Windows and macOS, whose file systems fold the case.
bool DosyaAdlariHarfDuyarli();
// The system's own text for an error number (errno; GetLastError on Windows), such as
// "Read-only file system"; the number itself when the system has no text for it.
QString SistemHataMetni(quint32 kod);

// Why no window can be shown, or empty when one can. On Linux a display must be named
// (DISPLAY or WAYLAND_DISPLAY) or Qt's platform chosen (QT_QPA_PLATFORM, "offscreen" in
// tests), and an X server named only by DISPLAY must take a connection: Qt would abort
// otherwise. Always empty on Windows.
QString EkranEngeli();
// A window program on Windows has no console: what it writes to standard output and
// error goes nowhere. This joins the console of the program that started it (a command
// prompt, a script), unless the caller redirected them already, so that --help and the
// error lines of the headless commands reach it. Nothing to do elsewhere.
void UstKonsolaBaglan();
// For a thread that does background work while the tools run (packing a dump as it
// grows): the system gives the processor to everything else first, so the dump tool
// and the server are not slowed by it. Affects the calling thread only.
void ParcacikOnceliginiDusur();
// This process's id, and whether a process of that id still runs (a process of another
// user counts as running). Used to tell a live run's files from a dead run's leftovers.
qint64 SurecNo();
bool SurecYasiyor(qint64 no);

#pragma once
#include <QString>
#include <QtGlobal>

// Signals (on Windows: console events) that the program handles itself.

// First thing in main(), before anything can start a tool: SIGCHLD back to its default.
// A parent that ignored it (that setting survives exec) would make the system reap our
// tools by itself, and their exit status would be lost. Nothing to do on Windows.
void SinyalleriVarsayilanaDondur();

// For the headless commands: SIGTERM, SIGINT and SIGHUP (on Windows Ctrl-C, Ctrl-Break and
// the console's close, log-off and shutdown events) no longer end the process on the spot.
// The stop is recorded, the tool running at that moment is asked to stop (SIGTERM), and
// the run ends along its failure path: partial files and the option file go, the closing
// log lines are written. A signal that was already ignored when the program started
// (nohup, a background job of a script) stays ignored.
void DurdurmaSinyalleriniYakala();
// The name of the stop that came ("SIGTERM", "SIGINT", "SIGHUP"; on Windows the console
// event's name), or empty while none came. The first one counts.
QString DurdurmaSinyali();
// Forgets a recorded stop; for tests that stop several runs in one process.
void DurdurmaSinyaliniUnut();

// --- For SurecCalistir only ---
// The tool that runs now (a process id; on Windows the process handle), so that a stop
// reaches it; when a stop was recorded before, the tool is asked to stop at once.
void CalisanAraciKaydet(qintptr arac);
// The tool has ended (and has not been reaped yet): a stop no longer goes to it.
void CalisanAraciUnut();
// A descriptor that becomes readable when a stop comes, -1 while stops are not caught
// (POSIX; always -1 on Windows). DurdurmaUyarisiniBosalt empties it again.
int DurdurmaUyarisi();
void DurdurmaUyarisiniBosalt();

#pragma once
#include <QStringList>

// "/zamanla": the user's one nightly schedule of "/yedek" (platform/Zamanlayici.h).
//   /zamanla                    prints the schedule and its next run (writes nothing)
//   /zamanla HH:MM <db> [db...] sets it, replacing any earlier one
//   /zamanla --kaldir           removes it
// Exit codes as for the other commands: 0 done, 1 failed (the reason on standard error
// and in the log), 2 a usage error.
int BassizZamanla(const QStringList& argumanlar);

// Whether this command changes anything (and so starts a log of its own).
bool ZamanlamaDegistirirMi(const QStringList& argumanlar);

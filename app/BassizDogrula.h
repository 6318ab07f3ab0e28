#pragma once
#include <QStringList>

// "/dogrula <dosya> [--tam]": proves a backup restorable without a window. Without
// "--tam" the archive check, which needs no server; with it a test restore into a
// scratch database as well. The summary goes to standard output as one line, the
// reason of a failure to standard error. Returns the exit code: 0 proven, 1 not, 2 usage.
int BassizDogrula(const QStringList& argumanlar);

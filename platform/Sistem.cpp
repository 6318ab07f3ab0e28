#include "platform/Sistem.h"

#ifdef _WIN32
QString AracUzantisi() { return QStringLiteral(".exe"); }
bool LocalhostYerelSokettir() { return false; }
#else
QString AracUzantisi() { return QString(); }
bool LocalhostYerelSokettir() { return true; }
#endif

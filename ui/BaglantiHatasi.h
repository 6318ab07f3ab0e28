#pragma once
#include "core/uConfig.h"

#include <QString>

// An error of the database service as the windows show it: the server's or the client
// library's text (which names the host at most, never the port), then the server and
// port that were tried, so that a wrong port shows at a glance.
QString BaglantiHatasi(const QString& hata, const TKelmorAyar& ayar);

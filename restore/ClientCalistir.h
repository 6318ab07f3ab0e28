#pragma once
// Running the server's client with a script as its standard input.
#include "tools/AracCalistir.h"

#include <QString>

#include <functional>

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

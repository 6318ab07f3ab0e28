#pragma once
#include <QString>

// A heartbeat: one HTTP(S) GET of `adres`, the convention of services such as
// healthchecks.io (the URL itself for a good run, <URL>/start and <URL>/fail). An answer
// of 400 or more, no answer within a few seconds, or no connection is a failure.
bool NabizGonder(const QString& adres, QString& hata);

// The address of one kind of ping: "" (success), "start" or "fail" after the base URL.
QString NabizAdresi(const QString& taban, const QString& tur);

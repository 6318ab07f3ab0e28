#pragma once
#include <QString>
#include <QStringList>

// "/yedek <db> [db ...]": a full backup of each named database in turn with the stored
// settings, each followed by its own retention (only the ten newest backups of that
// database are kept). Returns the exit code: 0 every one backed up, 1 any failed, 2 no
// name or a blank one (then nothing runs). Each failure's line also goes to standard
// error, naming its database when there are several; a good run prints nothing.
int BassizYedekler(const QStringList& adlar);
// One database: 0 ok, 1 failed, 2 no name.
int BassizYedek(const QString& dbAdi);
void EskiYedekleriSil(const QString& klasor, const QString& dbAdi, int tutulacak);

#pragma once
#include <QString>
#include <QStringList>

// "/yedek <db> [db ...]": a full backup of each named database in turn with the stored
// settings, each followed by its own retention (EskiYedekleriSil, keeping ten). Returns
// the exit code: 0 every one backed up, 1 any failed, 2 no name or a blank one (then
// nothing runs). Each failure's line, and each warning of a run that still succeeded,
// also goes to standard error, naming its database when there are several; a good run
// without warnings prints nothing.
int BassizYedekler(const QStringList& adlar);
// One database: 0 ok, 1 failed, 2 no name.
int BassizYedek(const QString& dbAdi);
// The retention of one database's backups in `klasor`: the `tutulacak` newest complete
// full backups stay (YedekTamMi; one per time stamp), with every file not older than the
// oldest of them; older files go, whatever their mode word or state. With fewer complete
// full backups than that, nothing goes. `yeniYedek`, the backup just written, never goes.
// A name dated more than a day ahead neither counts nor goes; it is named in a
// "UYARI: ileri tarihli yedek: " line in the log and on standard error. Never fails.
void EskiYedekleriSil(const QString& klasor, const QString& dbAdi, int tutulacak, const QString& yeniYedek = QString());

#pragma once
#include <QStringList>

// "/yedek" with the settings' [Bildirim]: the heartbeat's start ping, the backups, then the
// verdict ping (the URL itself, or <URL>/fail) and a mail (on failure, or after every run
// with Gonder=her). A mail or ping that fails is one line in the log and on standard error,
// and never changes the exit code, which is the backups' own.
int BildirimliYedekler(const QStringList& adlar);

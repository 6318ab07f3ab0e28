#pragma once
#include <QDateTime>
#include <QString>

// The newest headless backup ("/yedek", a scheduled night or one by hand) as the debug logs
// tell it: the current log and the ones kept before it (uLog.h). For the window, which
// shows how the last scheduled night went.
struct TSonYedekCalismasi {
    bool Var = false;    // no kept log holds a headless backup
    QDateTime Baslangic; // the run's start, from its log's header
    bool Bitti = false;  // false: the run never said how it ended (killed, or still going)
    bool Basarili = false;
    QString Satir; // its verdict line (the first failure, else the last OK line)
};

TSonYedekCalismasi SonYedekCalismasi();

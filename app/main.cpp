#include "app/BassizGeriYukle.h"
#include "app/BassizYedek.h"
#include "core/uLog.h"
#include "platform/Sinyaller.h"
#include "ui/PencereliBaslat.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    // Before anything can start a tool: its exit status must reach us.
    SinyalleriVarsayilanaDondur();
    LogBaslat();

    QStringList argumanlar;
    for (int i = 1; i < argc; ++i)
        argumanlar << QString::fromLocal8Bit(argv[i]);

    switch (KomutModuBul(argumanlar)) {
    case KomutModu::Yedek: {
        // A stop (systemd, timeout, Ctrl-C) ends the run as a failure, not the process.
        DurdurmaSinyalleriniYakala();
        QCoreApplication app(argc, argv);
        return BassizYedek(argumanlar.value(1));
    }
    case KomutModu::GeriYukle: {
        DurdurmaSinyalleriniYakala();
        QCoreApplication app(argc, argv);
        return BassizGeriYukle(argumanlar.mid(1));
    }
    case KomutModu::Pencereli:
        break;
    }
    return PencereliBaslat(argc, argv);
}

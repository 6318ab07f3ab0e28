#include "app/BassizDogrula.h"
#include "app/BassizGeriYukle.h"
#include "app/BassizYedek.h"
#include "app/BassizZamanla.h"
#include "app/KomutSatiri.h"
#include "app/YedekBildirimi.h"
#include "core/uLog.h"
#include "platform/Sinyaller.h"
#include "platform/Sistem.h"
#include "ui/PencereliBaslat.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

int main(int argc, char** argv)
{
    // Before anything can start a tool: its exit status must reach us.
    SinyalleriVarsayilanaDondur();

    QStringList argumanlar;
    for (int i = 1; i < argc; ++i)
        argumanlar << QString::fromLocal8Bit(argv[i]);
    if (argc > 0 && argv[0])
        ProgramAdiAyarla(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());

    const KomutModu mod = KomutModuBul(argumanlar);
    // Help and version touch nothing: no log, no settings, no window.
    if (mod == KomutModu::Yardim || mod == KomutModu::Surum) {
        UstKonsolaBaglan();
        StandartCikisa(mod == KomutModu::Yardim ? YardimMetni(QStringLiteral(KELMOR_SURUM))
                                                : SurumMetni(QStringLiteral(KELMOR_SURUM)));
        return 0;
    }
    // Without a display Qt would abort; a start that can do nothing leaves the logs alone.
    if (mod == KomutModu::Pencereli) {
        const QString engel = EkranEngeli();
        if (!engel.isEmpty()) {
            UstKonsolaBaglan();
            StandartHataya(EkranYokMetni(engel));
            return 1;
        }
    }

    // Showing the schedule touches nothing, like --help: the night's log stays the newest.
    if (mod == KomutModu::Zamanla && !ZamanlamaDegistirirMi(argumanlar.mid(1))) {
        UstKonsolaBaglan();
        QCoreApplication app(argc, argv);
        return BassizZamanla({});
    }

    LogBaslat();
    LogYaz(AyarDosyasiSatiri());
    switch (mod) {
    case KomutModu::Yedek: {
        UstKonsolaBaglan();
        // A stop (systemd, timeout, Ctrl-C) ends the run as a failure, not the process.
        DurdurmaSinyalleriniYakala();
        QCoreApplication app(argc, argv);
        return BildirimliYedekler(argumanlar.mid(1));
    }
    case KomutModu::GeriYukle: {
        UstKonsolaBaglan();
        DurdurmaSinyalleriniYakala();
        QCoreApplication app(argc, argv);
        return BassizGeriYukle(argumanlar.mid(1));
    }
    case KomutModu::Dogrula: {
        UstKonsolaBaglan();
        // A stop during a test restore still drops its scratch database.
        DurdurmaSinyalleriniYakala();
        QCoreApplication app(argc, argv);
        return BassizDogrula(argumanlar.mid(1));
    }
    case KomutModu::Zamanla: {
        UstKonsolaBaglan();
        QCoreApplication app(argc, argv);
        return BassizZamanla(argumanlar.mid(1));
    }
    default:
        break;
    }
    return PencereliBaslat(argc, argv);
}

#include "ui/PencereliBaslat.h"

#include "core/uLog.h"
#include "ui/QtTurkcesi.h"
#include "ui/uMain.h"

#include <QApplication>
#include <QIcon>

int PencereliBaslat(int& argc, char** argv)
{
    LogYaz(QStringLiteral("Uygulama başlatıldı"));
    {
        // Qt gets the program's name alone: words on our command line ("-platform",
        // "-reverse", ...) are ours and are ignored, never Qt options.
        int qtArgc = argc > 0 ? 1 : 0;
        char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
        QApplication app(qtArgc, qtArgv);
        QApplication::setApplicationName(QStringLiteral("Kelmor Yedekleme"));
        // Qt's own buttons and dialogs speak the program's language.
        QString denenen;
        if (!QtTurkcesiniYukle(denenen))
            LogYaz(QStringLiteral("Qt Turkce cevirisi (qtbase_tr.qm) bulunamadi: ") + denenen);
        // Lets the desktop match the windows to the installed launcher and its icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("kelmorbackup"));
        const QIcon simge(QStringLiteral(":/kelmor/kelmorbackup.png"));
        if (!simge.isNull())
            QApplication::setWindowIcon(simge);

        // The main window owns the taskbar button; closing it ends the loop.
        TfrmMain w;
        w.show();
        app.exec();
    }
    LogYaz(QStringLiteral("Uygulama kapatıldı"));
    return 0;
}

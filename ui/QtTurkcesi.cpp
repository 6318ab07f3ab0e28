/*
 * Loads Qt's Turkish translation by trying each folder in turn. It installs the first translator
 * that loads, and deletes it when none does.
 */
#include "ui/QtTurkcesi.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

bool QtTurkcesiniYukle(QString& denenen)
{
    const QStringList klasorler{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    // Parented to the application object, so an installed translator lives as long as the
    // application.
    auto* ceviri = new QTranslator(QCoreApplication::instance());
    for (const QString& k : klasorler)
        if (ceviri->load(QStringLiteral("qtbase_tr"), k)) {
            QCoreApplication::installTranslator(ceviri);
            return true;
        }
    delete ceviri;
    denenen = QDir::toNativeSeparators(klasorler.join(QStringLiteral(", ")));
    return false;
}

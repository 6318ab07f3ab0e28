/*
 * Shows one file selected in the platform's file manager: a detached explorer.exe with "/select,"
 * on Windows, a FileManager1 ShowItems call on the session bus elsewhere.
 */
#include "platform/Kabuk.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

#ifdef _WIN32
#include <QProcess>

bool KlasordeSecerekGoster(const QString& yol)
{
    return QProcess::startDetached(QStringLiteral("explorer.exe"),
                                   {QStringLiteral("/select,") + QDir::toNativeSeparators(yol)});
}

#else
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

bool KlasordeSecerekGoster(const QString& yol)
{
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    m << QStringList{QUrl::fromLocalFile(yol).toString()} << QString();
    // Blocks for at most three seconds; a timeout or an absent service comes back as an error
    // reply, so the result is false.
    const QDBusMessage cevap = QDBusConnection::sessionBus().call(m, QDBus::Block, 3000);
    return cevap.type() != QDBusMessage::ErrorMessage;
}
#endif

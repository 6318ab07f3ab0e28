/*
 * Fixture file helpers: writing creates parent folders, truncates, and aborts the program when the
 * file cannot be opened; reading gives empty bytes on failure; a QBuffer serves bytes as a device.
 */
#include "tests/common/TestDosyalari.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

void DosyaYaz(const QString& yol, const QByteArray& icerik)
{
    QDir().mkpath(QFileInfo(yol).absolutePath());
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(yol));
    f.write(icerik);
}

QByteArray DosyaOku(const QString& yol)
{
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

std::unique_ptr<QIODevice> BellekCihazi(const QByteArray& icerik)
{
    auto cihaz = std::make_unique<QBuffer>();
    cihaz->setData(icerik);
    return cihaz;
}

#pragma once
// The tests' file fixtures.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

// Writes a file (creating folders); for fixtures.
void DosyaYaz(const QString& yol, const QByteArray& icerik);
// The file's bytes; empty when it cannot be read.
QByteArray DosyaOku(const QString& yol);
// A script held in memory as a device, for a reader that pulls its bytes.
std::unique_ptr<QIODevice> BellekCihazi(const QByteArray& icerik);

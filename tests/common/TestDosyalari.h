#pragma once
// The tests' file fixtures.
#include <QByteArray>
#include <QString>

// Writes a file (creating folders); for fixtures.
void DosyaYaz(const QString& yol, const QByteArray& icerik);
// The file's bytes; empty when it cannot be read.
QByteArray DosyaOku(const QString& yol);

#pragma once
// The built program (KelmorBackup) as the tests that start it see it: one way to place
// it and one way to run it to its end.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace Program {

// Copies the built program into `klasor` (its settings and debug log then live there,
// as in a portable install) and gives the copy's path; empty when it cannot be copied.
QString Kopyala(const QString& klasor);

struct Sonuc {
    int Kod = -1;     // the exit code; -1 when it did not start or did not end normally in time
    QByteArray Cikti; // standard output
    QByteArray Hata;  // standard error
};

// Runs `komut` (the program, then its arguments) to its end, at most `sureMs`, with
// `ortam` as its environment and in `klasor` when one is given.
Sonuc Calistir(const QStringList& komut, const QProcessEnvironment& ortam, const QString& klasor = QString(),
               int sureMs = 300000);

} // namespace Program

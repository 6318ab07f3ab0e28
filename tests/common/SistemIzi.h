#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Running a program under strace and reading back the system calls it made, in order.
struct SistemIzi {
    int Cikis = -1;       // the program's exit code; -1 when it did not run to its end
    QStringList Satirlar; // one call per line: "<pid> name(args) = result", descriptors shown with their paths
    QString Hata;         // why strace could not run
};

// Runs the program (and every process it starts) under strace, tracing only `cagrilar`
// (such as "fsync,unlink,rename"). Fails the running test when strace is missing.
SistemIzi StraceIle(const QString& program, const QStringList& argumanlar, const QString& cagrilar,
                    const QProcessEnvironment& ortam, const QString& calismaKlasoru = QString());

// The index of the first line at or after `bas` that matches `desen` (a regular
// expression), or -1.
qsizetype IzdeBul(const QStringList& satirlar, const QString& desen, qsizetype bas = 0);

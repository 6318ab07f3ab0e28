#pragma once
// Python's zipfile as the tests' independent hand on archives: it writes the
// fixtures of the restore tests (several entries, stored or deflated, any names) and
// reads back what the backup run wrote. A test program that cannot start python3 itself (a
// Windows one under Wine) hands it to a helper named in KELMOR_TEST_PYTHON_KLASOR.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct PyZipGirdi {
    QString Ad;
    int Yontem = -1; // 0 stored, 8 deflated
    int Bayraklar = 0;
    qint64 Boyut = 0;
    QDateTime Zaman;
    QByteArray Icerik; // only when asked for
};

// Runs python3 with these arguments (through the helper when one is named): its standard
// output, and false with its error stream added when it failed.
bool PythonCalistir(const QStringList& argumanlar, QByteArray& cikti);

// Every entry as Python reads it, after its own test of every entry (zipfile.testzip:
// CRC and sizes). An empty list and `hata` set when Python refuses the archive.
QList<PyZipGirdi> PythonZipOku(const QString& zip, QString& hata, bool icerik = true);

// Writes an archive with the entries in the given order; `sikistir` false stores them.
// Fails the program when Python cannot.
void PythonZipYaz(const QString& zip, const QList<QPair<QString, QByteArray>>& girdiler, bool sikistir = true);

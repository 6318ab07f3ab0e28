#pragma once
#include "tests/common/TestPlatformu.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What the fuzz targets share: one private folder per process, which is also the
// temporary folder the code under test uses, so whatever an input leaves behind
// is seen at once.
namespace FuzzOrtak {

inline const QString& Klasor()
{
    // Removed again when the process ends normally.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kelmor-fuzz-XXXXXX"));
    static const QString yol = [] {
        if (!dir.isValid())
            std::abort();
        TestPlatformu::GeciciKlasoruAyarla(dir.path());
        return dir.path();
    }();
    return yol;
}

inline QString Yaz(const char* ad, const uint8_t* veri, size_t boyut)
{
    const QString yol = Klasor() + QLatin1Char('/') + QLatin1String(ad);
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(veri), qint64(boyut)) != qint64(boyut))
        std::abort();
    return yol;
}

// A broken promise of the code under test: the fuzzer keeps the input that shows it.
[[noreturn]] inline void Bozuk(const char* neden)
{
    std::fprintf(stderr, "fuzz: %s\n", neden);
    std::abort();
}

// Everything but the input files must be gone again after each input.
inline void ArtikYok(const QStringList& girdiler)
{
    const QStringList kalan =
        QDir(Klasor()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& k : kalan)
        if (!girdiler.contains(k))
            Bozuk(qPrintable(QStringLiteral("left behind: ") + k));
}

} // namespace FuzzOrtak

#pragma once
// Fixtures shared by the restore tests: small archives and a private temporary folder.
#include "tests/common/PythonZip.h"
#include "tests/common/TestPlatformu.h"

#include <QDir>
#include <QFile>
#include <QPair>
#include <QTemporaryDir>
#include <QTest>

using ZipGirdileri = QList<QPair<QString, QByteArray>>;
Q_DECLARE_METATYPE(ZipGirdileri)

// Writes an archive with the entries in the given order (Python's zipfile, an
// archiver that is not ours); `sikistir` false stores them.
inline void ZipYaz(const QString& yol, const ZipGirdileri& girdiler, bool sikistir = true)
{
    PythonZipYaz(yol, girdiler, sikistir);
}

// Names in the temporary folder that a run of the engine may leave behind.
inline QStringList KalanGeciciler()
{
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("kelmor_r_*"), QStringLiteral("kelmor_restore_*")},
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Points QDir::tempPath() at a folder of the test's own, so leftovers can be counted.
class OzelTmp {
public:
    QString Yol() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    TestPlatformu::GeciciKlasor m_tmp{m_dir.path()};
};

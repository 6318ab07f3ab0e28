/*
 * Gives tests the built program: Kopyala copies the executable named by KELMOR_EXE into a folder
 * under its own file name, and Calistir runs a command there and collects its output and exit
 * code. The command list must hold at least the program, because its first entry is taken as the
 * program.
 */
#include "tests/common/Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace Program {

QString Kopyala(const QString& klasor)
{
    const QString kaynak = QStringLiteral(KELMOR_EXE);
    const QString hedef = QDir(klasor).filePath(QFileInfo(kaynak).fileName());
    return QFile::copy(kaynak, hedef) ? hedef : QString();
}

Sonuc Calistir(const QStringList& komut, const QProcessEnvironment& ortam, const QString& klasor, int sureMs)
{
    QProcess p;
    p.setProgram(komut.first());
    p.setArguments(komut.mid(1));
    p.setProcessEnvironment(ortam);
    if (!klasor.isEmpty())
        p.setWorkingDirectory(klasor);
    p.start();
    // The code is -1 when the process did not start, ran past sureMs or crashed. Output is still
    // read, so a timed-out run keeps whatever it printed.
    const bool bitti = p.waitForStarted() && p.waitForFinished(sureMs) && p.exitStatus() == QProcess::NormalExit;
    Sonuc s;
    s.Cikti = p.readAllStandardOutput();
    s.Hata = p.readAllStandardError();
    s.Kod = bitti ? p.exitCode() : -1;
    return s;
}

} // namespace Program

#include "tests/common/SistemIzi.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// With several threads, strace splits a call that another thread interrupts into
// "<pid> name(args <unfinished ...>" and, later, "<pid> <... name resumed>rest". The
// two halves are joined into one line where the call ended, so that a pattern for
// one call always sees all of it.
QStringList CagrilariBirlestir(const QStringList& satirlar)
{
    static const QRegularExpression devam(QStringLiteral("^(\\d+) +<\\.\\.\\. [^ ]+ resumed>(.*)$"));
    static const QString yarim = QStringLiteral(" <unfinished ...>");
    QStringList sonuc;
    QHash<QString, QString> acik; // pid -> the first half of its call
    for (const QString& satir : satirlar) {
        if (satir.endsWith(yarim)) {
            acik.insert(satir.section(QLatin1Char(' '), 0, 0), satir.chopped(yarim.size()));
            continue;
        }
        const QRegularExpressionMatch m = devam.match(satir);
        if (m.hasMatch() && acik.contains(m.captured(1)))
            sonuc << acik.take(m.captured(1)) + m.captured(2);
        else
            sonuc << satir;
    }
    for (const QString& kalan : std::as_const(acik))
        sonuc << kalan;
    return sonuc;
}

} // namespace

SistemIzi StraceIle(const QString& program, const QStringList& argumanlar, const QString& cagrilar,
                    const QProcessEnvironment& ortam, const QString& calismaKlasoru)
{
    SistemIzi iz;
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) {
        iz.Hata = QStringLiteral("strace not found (scripts/install-deps.sh installs it)");
        QTest::qFail(qPrintable(iz.Hata), __FILE__, __LINE__);
        return iz;
    }
    QTemporaryDir d;
    const QString cikti = d.filePath(QStringLiteral("iz"));
    QProcess p;
    // A leak check cannot run in a traced process (it stops the program instead), so a
    // sanitizer build leaves it out here.
    QProcessEnvironment o = ortam;
    o.insert(QStringLiteral("ASAN_OPTIONS"),
             o.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    p.setProcessEnvironment(o);
    if (!calismaKlasoru.isEmpty())
        p.setWorkingDirectory(calismaKlasoru);
    // -f: the tools the program starts too; -y: descriptors with their paths; the
    // seccomp filter stops only at the traced calls, so the run keeps its speed.
    p.start(strace,
            QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"),
                        QStringLiteral("--seccomp-bpf"), QStringLiteral("-e"), QStringLiteral("trace=") + cagrilar,
                        QStringLiteral("-o"), cikti, QStringLiteral("--"), program} +
                argumanlar);
    if (!p.waitForStarted() || !p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit) {
        iz.Hata = QStringLiteral("strace did not run: ") + p.errorString();
        return iz;
    }
    iz.Cikis = p.exitCode();
    QFile f(cikti);
    if (f.open(QIODevice::ReadOnly))
        iz.Satirlar = CagrilariBirlestir(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    if (iz.Satirlar.isEmpty())
        iz.Hata = QString::fromUtf8(p.readAllStandardError());
    return iz;
}

qsizetype IzdeBul(const QStringList& satirlar, const QString& desen, qsizetype bas)
{
    const QRegularExpression r(desen);
    for (qsizetype i = qMax<qsizetype>(0, bas); i < satirlar.size(); ++i)
        if (r.match(satirlar.at(i)).hasMatch())
            return i;
    return -1;
}

/*
 * Runs a scheduler's command-line tool with optional standard input, with each wait limited to 30
 * seconds. It also turns a failed run into a one-line message, formats a time as HH:MM, and
 * replaces a file through QSaveFile so readers see either the old or the new content.
 */
#include "platform/ZamanlayiciAraclari.h"

#include <QProcess>
#include <QSaveFile>

TZamanlayiciCiktisi ZamanlayiciAraci(const QString& program, const QStringList& argumanlar, const QByteArray& giris)
{
    constexpr int kSureMs = 30000;
    TZamanlayiciCiktisi s;
    QProcess p;
    p.start(program, argumanlar);
    // A tool that cannot be started leaves Basladi false and Kod -1.
    if (!p.waitForStarted(kSureMs))
        return s;
    s.Basladi = true;
    p.write(giris);
    p.closeWriteChannel();
    // A tool that outlasts the limit is killed. Since only a normal exit sets Kod, a crash or kill
    // leaves it at -1, while any output already produced is still returned.
    if (!p.waitForFinished(kSureMs)) {
        p.kill();
        p.waitForFinished();
    }
    if (p.exitStatus() == QProcess::NormalExit)
        s.Kod = p.exitCode();
    s.Cikti = p.readAllStandardOutput();
    s.Hata = p.readAllStandardError();
    return s;
}

QString ZamanlayiciHatasi(const QString& ne, const TZamanlayiciCiktisi& c)
{
    if (!c.Basladi)
        return ne + QStringLiteral(": calistirilamadi");
    // Keeps only the first line of standard error. For example, "crontab basarisiz (cikis kodu:
    // 1): ..." shows the exit code and that line.
    const QString neden = QString::fromLocal8Bit(c.Hata).trimmed().section(QLatin1Char('\n'), 0, 0);
    return ne + QStringLiteral(" basarisiz (cikis kodu: ") + QString::number(c.Kod) + QLatin1Char(')') +
           (neden.isEmpty() ? QString() : QStringLiteral(": ") + neden);
}

QString SaatMetni(int saat, int dakika)
{
    return QStringLiteral("%1:%2").arg(saat, 2, 10, QLatin1Char('0')).arg(dakika, 2, 10, QLatin1Char('0'));
}

bool DosyayiYenile(const QString& yol, const QByteArray& icerik, QString& hata)
{
    QSaveFile f(yol);
    // A short write or a failed commit leaves the earlier file in place, because QSaveFile renames
    // only on commit.
    if (!f.open(QIODevice::WriteOnly) || f.write(icerik) != icerik.size() || !f.commit()) {
        hata = yol + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

#include "tests/common/PythonZip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

bool Python(const QString& betik, const QStringList& argumanlar, QByteArray& cikti)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), betik} + argumanlar);
    if (!p.waitForStarted(-1)) {
        cikti = "python3 did not start";
        return false;
    }
    p.closeWriteChannel();
    p.waitForFinished(-1);
    cikti = p.readAllStandardOutput();
    const QByteArray hata = p.readAllStandardError();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        cikti += hata;
        return false;
    }
    return true;
}

QByteArray Oku(const QString& yol)
{
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QList<PyZipGirdi> PythonZipOku(const QString& zip, QString& hata, bool icerik)
{
    static const char* betik = R"(
import sys, zipfile, os
klasor = sys.argv[2]
with zipfile.ZipFile(sys.argv[1]) as z:
    if klasor:
        bad = z.testzip()
        if bad is not None:
            print("testzip failed:", bad); sys.exit(1)
    for n, i in enumerate(z.infolist()):
        if klasor:
            with open(os.path.join(klasor, str(n)), "wb") as f:
                f.write(z.read(i))
        print(i.filename.encode().hex(), i.compress_type, i.flag_bits, i.file_size,
              "%04d-%02d-%02d_%02d-%02d-%02d" % i.date_time)
)";
    QTemporaryDir klasor;
    QByteArray cikti;
    hata.clear();
    if (!Python(QString::fromUtf8(betik), {zip, icerik ? klasor.path() : QString()}, cikti)) {
        hata = QString::fromUtf8(cikti);
        return {};
    }
    QList<PyZipGirdi> girdiler;
    for (const QByteArray& satir : cikti.split('\n')) {
        const QList<QByteArray> f = satir.split(' ');
        if (f.size() != 5)
            continue;
        PyZipGirdi g;
        g.Ad = QString::fromUtf8(QByteArray::fromHex(f[0]));
        g.Yontem = f[1].toInt();
        g.Bayraklar = f[2].toInt();
        g.Boyut = f[3].toLongLong();
        g.Zaman = QDateTime::fromString(QString::fromLatin1(f[4]), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        if (icerik)
            g.Icerik = Oku(klasor.filePath(QString::number(girdiler.size())));
        girdiler << g;
    }
    return girdiler;
}

void PythonZipYaz(const QString& zip, const QList<QPair<QString, QByteArray>>& girdiler, bool sikistir)
{
    static const char* betik = R"(
import sys, zipfile
yontem = zipfile.ZIP_DEFLATED if sys.argv[2] == "1" else zipfile.ZIP_STORED
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for i in range(3, len(sys.argv), 2):
        ad = bytes.fromhex(sys.argv[i]).decode("utf-8")
        with open(sys.argv[i + 1], "rb") as f:
            z.writestr(zipfile.ZipInfo(ad, (2024, 5, 1, 10, 0, 0)), f.read(), yontem)
)";
    QTemporaryDir klasor;
    QStringList argumanlar{zip, sikistir ? QStringLiteral("1") : QStringLiteral("0")};
    for (qsizetype i = 0; i < girdiler.size(); ++i) {
        const QString dosya = klasor.filePath(QString::number(i));
        QFile f(dosya);
        if (!f.open(QIODevice::WriteOnly) || f.write(girdiler[i].second) != girdiler[i].second.size())
            qFatal("cannot write %s", qPrintable(dosya));
        f.close();
        argumanlar << QString::fromLatin1(girdiler[i].first.toUtf8().toHex()) << dosya;
    }
    QFile::remove(zip);
    QByteArray cikti;
    if (!Python(QString::fromUtf8(betik), argumanlar, cikti))
        qFatal("python3 could not write %s: %s", qPrintable(zip), cikti.constData());
}

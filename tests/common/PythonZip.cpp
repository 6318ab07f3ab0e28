/*
 * Drives python3's zipfile module as the tests' own reader and writer of archives. PythonCalistir
 * starts python3 directly or, when KELMOR_TEST_PYTHON_KLASOR names a folder, trades request and
 * answer files with a helper through KopruIle. PythonZipOku and PythonZipYaz send inline scripts
 * through Python. Entry names travel hex-encoded and entry bytes travel through numbered files in
 * a temporary folder, so any name or content gets through the command line and the output lines.
 */
#include "tests/common/PythonZip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

namespace {

// python3 through the helper on the Linux side (tests/common/python_koprusu.py), for a
// Windows test under Wine: a request file in `klasor`, and its answer awaited.
bool KopruIle(const QString& klasor, const QStringList& argumanlar, QByteArray& cikti)
{
    // The pid plus a per-process counter names each request, e.g. pid 4242's third call uses
    // 4242_2, so concurrent calls and test programs sharing the folder do not share a name.
    static std::atomic<int> sira{0};
    const QString taban =
        QDir(klasor).filePath(QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(sira.fetch_add(1)));
    {
        // The request is first written under a .yaziliyor name and renamed to .istek only once
        // complete, so no file under the .istek name holds a partial request.
        QFile f(taban + QStringLiteral(".yaziliyor"));
        const QByteArray istek =
            QJsonDocument(QJsonObject{{QStringLiteral("argumanlar"), QJsonArray::fromStringList(argumanlar)}})
                .toJson(QJsonDocument::Compact);
        if (!f.open(QIODevice::WriteOnly) || f.write(istek) != istek.size()) {
            cikti = "cannot write a request into " + QFile::encodeName(klasor);
            return false;
        }
    }
    // QFile::rename fails when the target exists, so a leftover .istek of the same name goes
    // first.
    QFile::remove(taban + QStringLiteral(".istek"));
    if (!QFile::rename(taban + QStringLiteral(".yaziliyor"), taban + QStringLiteral(".istek"))) {
        cikti = "cannot hand a request to the python3 helper in " + QFile::encodeName(klasor);
        return false;
    }
    const QString yanitYolu = taban + QStringLiteral(".yanit");
    QElapsedTimer saat;
    saat.start();
    while (!QFileInfo::exists(yanitYolu)) {
        // Polls every 5 ms and gives up after 600000 ms (ten minutes), withdrawing the request so
        // it is not left in the folder.
        if (saat.elapsed() > 600000) {
            QFile::remove(taban + QStringLiteral(".istek"));
            cikti =
                "no answer from the python3 helper (scripts/test-windows.sh runs it) in " + QFile::encodeName(klasor);
            return false;
        }
        QThread::msleep(5);
    }
    QFile f(yanitYolu);
    // An answer that cannot be opened or parsed becomes an empty object, whose missing kod reads
    // as -1 below and so as failure.
    const QJsonObject yanit =
        QJsonDocument::fromJson(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()).object();
    f.close();
    QFile::remove(yanitYolu);
    // Both streams come base64-encoded; as in a direct run, standard error is appended only on
    // failure.
    cikti = QByteArray::fromBase64(yanit.value(QStringLiteral("cikti")).toString().toLatin1());
    if (yanit.value(QStringLiteral("kod")).toInt(-1) != 0) {
        cikti += QByteArray::fromBase64(yanit.value(QStringLiteral("hata")).toString().toLatin1());
        return false;
    }
    return true;
}

bool Python(const QString& betik, const QStringList& argumanlar, QByteArray& cikti)
{
    return PythonCalistir(QStringList{QStringLiteral("-c"), betik} + argumanlar, cikti);
}

QByteArray Oku(const QString& yol)
{
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

bool PythonCalistir(const QStringList& argumanlar, QByteArray& cikti)
{
    // A test program that cannot start the system's python3 (a Windows one under Wine) is
    // told of a helper that runs it.
    const QString kopru = qEnvironmentVariable("KELMOR_TEST_PYTHON_KLASOR");
    if (!kopru.isEmpty())
        return KopruIle(kopru, argumanlar, cikti);
    QProcess p;
    p.start(QStringLiteral("python3"), argumanlar);
    if (!p.waitForStarted(-1)) {
        cikti = "python3 did not start";
        return false;
    }
    // Closing standard input gives a script that reads it end-of-file instead of an endless wait.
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
    // An empty second argument makes the script skip both testzip and extraction and only list the
    // entries.
    if (!Python(QString::fromUtf8(betik), {zip, icerik ? klasor.path() : QString()}, cikti)) {
        hata = QString::fromUtf8(cikti);
        return {};
    }
    QList<PyZipGirdi> girdiler;
    // Only lines of exactly five space-separated fields count as entries, which drops the empty
    // piece after the final newline.
    for (const QByteArray& satir : cikti.split('\n')) {
        const QList<QByteArray> f = satir.split(' ');
        if (f.size() != 5)
            continue;
        PyZipGirdi g;
        // Names arrive as hex of their UTF-8 bytes, e.g. "a b" as 612062, so a space in a name
        // cannot add a field.
        g.Ad = QString::fromUtf8(QByteArray::fromHex(f[0]));
        g.Yontem = f[1].toInt();
        g.Bayraklar = f[2].toInt();
        g.Boyut = f[3].toLongLong();
        g.Zaman = QDateTime::fromString(QString::fromLatin1(f[4]), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        // The list's size before appending equals the script's enumerate counter n, the name of
        // the file holding this entry's bytes.
        if (icerik)
            g.Icerik = Oku(klasor.filePath(QString::number(girdiler.size())));
        girdiler << g;
    }
    return girdiler;
}

void PythonZipYaz(const QString& zip, const QList<QPair<QString, QByteArray>>& girdiler, bool sikistir)
{
    // Arguments from sys.argv[3] on come in pairs, hex name then content file, and every entry
    // gets the same fixed timestamp.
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

// Makes the program's icons from the 256-pixel master: PNGs for the Linux icon theme
// and one .ico (PNG-compressed images) for the Windows executable. Run through
// scripts/simgeleri-uret.sh; its output is kept in packaging/simgeler/.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the image plugins need it
    if (argc != 3) {
        std::fprintf(stderr, "usage: SimgeUret MASTER.png OUTDIR\n");
        return 2;
    }
    const QImage ana(QString::fromLocal8Bit(argv[1]));
    const QString cikis = QString::fromLocal8Bit(argv[2]);
    if (ana.isNull())
        return 1;
    const int boylar[] = {16, 24, 32, 48, 64, 128, 256};
    QList<QByteArray> pngler;
    for (int b : boylar) {
        const QImage k = b == ana.width() ? ana : ana.scaled(b, b, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QString klasor = QStringLiteral("%1/%2x%2").arg(cikis).arg(b);
        QDir().mkpath(klasor);
        if (!k.save(klasor + QStringLiteral("/kelmorbackup.png")))
            return 1;
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        k.save(&buf, "PNG");
        pngler << png;
    }
    // ICONDIR, one ICONDIRENTRY per size, then the PNG images themselves.
    QByteArray ico(6 + 16 * pngler.size(), '\0');
    qToLittleEndian<quint16>(1, ico.data() + 2);
    qToLittleEndian<quint16>(quint16(pngler.size()), ico.data() + 4);
    quint32 yer = quint32(ico.size());
    for (int i = 0; i < pngler.size(); ++i) {
        char* g = ico.data() + 6 + 16 * i;
        g[0] = char(boylar[i] == 256 ? 0 : boylar[i]);
        g[1] = g[0];
        qToLittleEndian<quint16>(1, g + 4);  // planes
        qToLittleEndian<quint16>(32, g + 6); // bits per pixel
        qToLittleEndian<quint32>(quint32(pngler[i].size()), g + 8);
        qToLittleEndian<quint32>(yer, g + 12);
        yer += quint32(pngler[i].size());
    }
    for (const QByteArray& p : pngler)
        ico += p;
    QFile f(cikis + QStringLiteral("/kelmorbackup.ico"));
    return f.open(QIODevice::WriteOnly) && f.write(ico) == ico.size() ? 0 : 1;
}

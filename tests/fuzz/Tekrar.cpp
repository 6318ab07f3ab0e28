// Replays the kept inputs of a fuzz target as an ordinary test, so that a fault
// once found stays mended in every build, with or without libFuzzer.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut);

int main(int argc, char** argv)
{
    int sayi = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList dosyalar;
        const QString yol = QFile::decodeName(argv[i]);
        if (QFileInfo(yol).isDir()) {
            QDirIterator it(yol, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                dosyalar << it.next();
        } else {
            dosyalar << yol;
        }
        dosyalar.sort();
        for (const QString& d : dosyalar) {
            QFile f(d);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(d));
                return 1;
            }
            const QByteArray b = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
            ++sayi;
        }
    }
    std::printf("%d inputs replayed\n", sayi);
    return sayi > 0 ? 0 : 1;
}

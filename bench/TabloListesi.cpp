// Lists the tables of a backup the way the restore wizard does, for bench/restore.sh.
#include "restore/uRestoreLogic.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "kullanim: kelmor_tablo_listesi <yedek.sql|yedek.zip>\n";
        return 2;
    }
    QTextStream hata(stderr);
    const QStringList tablolar =
        DosyadakiTablolar(QString::fromLocal8Bit(argv[1]), [&hata](const QString& s) { hata << s << '\n'; });
    QTextStream cikti(stdout);
    for (const QString& t : tablolar)
        cikti << t << '\n';
    return tablolar.isEmpty() ? 1 : 0;
}

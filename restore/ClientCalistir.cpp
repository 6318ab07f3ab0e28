#include "restore/ClientCalistir.h"

#include "platform/Surec.h"

#include <QDir>

namespace {

AracIstegi ClientIstegi(const QString& clientYolu, const QString& cnfYolu, const QString& veritabani)
{
    AracIstegi istek;
    istek.Program = clientYolu;
    // The option file comes first: the client reads it before anything else. "--"
    // ends the options, so a database name beginning with "-" stays a name.
    // A backup file is data from wherever the user found it, but the client also
    // obeys its own commands in it ("\! cmd", "system cmd", "source file", "tee file"):
    // in sandbox mode it refuses them and stops with an error. "loose-" because a
    // client that does not know the option (MySQL's, older MariaDB ones) would stop
    // at it; such a client only warns and runs as before.
    istek.Argumanlar = {QStringLiteral("--defaults-extra-file=") + QDir::toNativeSeparators(cnfYolu),
                        QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--loose-sandbox"),
                        QStringLiteral("--"), veritabani};
    istek.KomutSatiri = QDir::toNativeSeparators(clientYolu) + QLatin1Char(' ') + istek.Argumanlar.join(u' ');
    // Its normal output is not kept and never mixes with the error stream.
    return istek;
}

} // namespace

AracSonucu ClientCalistir(const QString& clientYolu, const QString& cnfYolu, const QString& veritabani,
                          const QString& sqlYolu, const std::function<void(qint64)>& okunan,
                          const std::function<void(AracIstegi&)>& hazirla)
{
    AracIstegi istek = ClientIstegi(clientYolu, cnfYolu, veritabani);
    // The script is the client's standard input.
    istek.GirisDosyasi = sqlYolu;
    istek.Ilerleme = okunan;
    if (hazirla)
        hazirla(istek);
    return AracCalistir(istek);
}

AracSonucu ClientCalistir(const QString& clientYolu, const QString& cnfYolu, const QString& veritabani,
                          const std::function<qint64(char*, qint64)>& kaynak, const std::function<void(qint64)>& okunan,
                          const std::function<void(AracIstegi&)>& hazirla)
{
    AracIstegi istek = ClientIstegi(clientYolu, cnfYolu, veritabani);
    istek.GirisKaynagi = kaynak;
    istek.Ilerleme = okunan;
    if (hazirla)
        hazirla(istek);
    return AracCalistir(istek);
}

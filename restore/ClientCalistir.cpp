#include "restore/uRestoreLogic.h"

#include <QDir>

AracSonucu ClientCalistir(const QString& clientYolu, const QString& cnfYolu, const QString& veritabani,
                          const QString& sqlYolu)
{
    AracIstegi istek;
    istek.Program = clientYolu;
    // The option file comes first: the client reads it before anything else. "--"
    // ends the options, so a database name beginning with "-" stays a name.
    istek.Argumanlar = {QStringLiteral("--defaults-extra-file=") + cnfYolu,
                        QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--"), veritabani};
    istek.KomutSatiri = WindowsTirnakla(QDir::toNativeSeparators(clientYolu)) +
                        QStringLiteral(" --defaults-extra-file=") + WindowsTirnakla(QDir::toNativeSeparators(cnfYolu)) +
                        QStringLiteral(" --default-character-set=utf8mb4 -- ") + WindowsTirnakla(veritabani);
    // The script is the client's standard input; its normal output is not kept and
    // never mixes with the error stream.
    istek.GirisDosyasi = sqlYolu;

    return AracCalistir(istek);
}

#include "tools/SecenekDosyasi.h"

#include "core/Ortak.h"
#include "platform/GuvenliDosya.h"
#include "platform/Sistem.h"
#include "tools/Dosyalar.h"

#include <QFile>

namespace {

// A value in double quotes, backslashes and quotes escaped: the tools' option-file reader
// then takes it whole, "#" (which would start a comment) and blanks included.
QString Tirnakli(QString deger)
{
    deger.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    deger.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + deger + QLatin1Char('"');
}

} // namespace

QByteArray CnfIcerigi(const TKelmorAyar& ayar)
{
    const QString crlf = QStringLiteral("\r\n");
    QString m = QStringLiteral("[client]") + crlf;
    m += QStringLiteral("host=") + Tirnakli(ayar.Host) + crlf;
    m += QStringLiteral("port=") + QString::number(ayar.Port) + crlf;
    m += QStringLiteral("user=") + Tirnakli(ayar.Kullanici) + crlf;
    m += QStringLiteral("password=") + Tirnakli(ayar.Sifre) + crlf;
    // Such a client reads the host "localhost" as its local socket and ignores the
    // port; TCP makes host and port mean what they say.
    if (LocalhostYerelSokettir())
        m += QStringLiteral("protocol=TCP") + crlf;
    return m.toLocal8Bit();
}

QString CnfOlustur(const TKelmorAyar& ayar, const QString& onek)
{
    const QString klasor = GeciciKlasor();
    QString yol, hata;
    if (!YeniGeciciDosyaYaz(klasor, onek, QStringLiteral(".cnf"), CnfIcerigi(ayar), yol, hata)) {
        // A half-written file holds part of the credentials: it goes at once.
        if (!yol.isEmpty())
            QFile::remove(yol);
        throw KelmorHata(hata);
    }
    return yol;
}

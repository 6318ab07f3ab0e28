#include "tools/SecenekDosyasi.h"

#include "core/Ortak.h"
#include "platform/GuvenliDosya.h"
#include "platform/Sistem.h"
#include "tools/Dosyalar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
    // A server that takes the connection and never greets must not hold the client for
    // ever. Only the client knows this option (the dump tool would stop at it): it goes
    // in the client's own group. A dump that hangs is caught by the run's stall limit.
    m += QStringLiteral("[mysql]") + crlf;
    m += QStringLiteral("connect-timeout=") + QString::number(kAracBaglantiSiniriSn) + crlf;
    return m.toLocal8Bit();
}

void ArtikSecenekDosyalariniSil(const QString& klasor)
{
    static const QRegularExpression desen(QStringLiteral("^kelmor_(?:r_)?(\\d+)_\\d+(?:_\\d+)?\\.cnf$"));
    for (const QFileInfo& f :
         QDir(klasor).entryInfoList({QStringLiteral("kelmor_*.cnf")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = desen.match(f.fileName());
        if (m.hasMatch() && !SurecYasiyor(m.captured(1).toLongLong()))
            QFile::remove(f.filePath());
    }
}

QString CnfOlustur(const TKelmorAyar& ayar, const QString& onek)
{
    const QString klasor = GeciciKlasor();
    // A run that was killed could not delete its option file, password and all: the next
    // run does, once the process named in it is gone.
    ArtikSecenekDosyalariniSil(klasor);
    QString yol, hata;
    if (!YeniGeciciDosyaYaz(klasor, onek + QString::number(SurecNo()) + QLatin1Char('_'), QStringLiteral(".cnf"),
                            CnfIcerigi(ayar), yol, hata)) {
        // A half-written file holds part of the credentials: it goes at once.
        if (!yol.isEmpty())
            QFile::remove(yol);
        throw KelmorHata(YazmaHatasi(klasor, hata));
    }
    return yol;
}

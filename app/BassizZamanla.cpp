/*
 * Dispatches the words after "/zamanla" to one of three actions on the single nightly schedule.
 * With no words it shows the schedule; "--kaldir" alone removes it; otherwise the first word is
 * the time and the rest are the database names passed to ZamanlamaKur. Each action reports success
 * on standard output and failure through HataSatiri, returning 0, 1 or 2 as the other headless
 * commands do.
 */
#include "app/BassizZamanla.h"

#include "app/KomutSatiri.h"
#include "core/Metin.h"
#include "core/uLog.h"
#include "platform/Yollar.h"
#include "platform/Zamanlayici.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

namespace {

const QString kHata = QStringLiteral("ZAMANLAMA HATA: ");

int Kullanim()
{
    HataSatiri(kHata + QStringLiteral("Kullanim: ") + ProgramAdi() +
               QStringLiteral(" /zamanla [HH:MM <dbadi> [dbadi ...] | --kaldir]"));
    return 2;
}

// Hours and minutes are zero-padded to two digits: Saat 3, Dakika 5 and databases "a", "b" give
// "her gece 03:05: a b (<Yontem>)".
QString Tanim(const TZamanlama& z)
{
    return QStringLiteral("her gece %1:%2: %3 (%4)")
        .arg(z.Saat, 2, 10, QLatin1Char('0'))
        .arg(z.Dakika, 2, 10, QLatin1Char('0'))
        .arg(z.Veritabanlari.join(QLatin1Char(' ')), z.Yontem);
}

QString SonrakiSatiri(const TZamanlama& z)
{
    return QStringLiteral("Sonraki calisma: ") +
           SonrakiCalisma(z, QDateTime::currentDateTime()).toString(QStringLiteral("dd.MM.yyyy HH:mm")) +
           QLatin1Char('\n');
}

int Goster()
{
    const TZamanlamaSonucu s = ZamanlamaOku();
    if (!s.Zamanlama.Var()) {
        StandartCikisa(QStringLiteral("Zamanlama yok\n"));
        return 0;
    }
    StandartCikisa(QStringLiteral("Zamanlama: ") + Tanim(s.Zamanlama) + QLatin1Char('\n') + SonrakiSatiri(s.Zamanlama));
    return 0;
}

int Kaldir()
{
    const TZamanlamaSonucu s = ZamanlamaKaldir();
    if (!s.Basarili) {
        HataSatiri(kHata + s.Hata);
        return 1;
    }
    LogYaz(QStringLiteral("Zamanlama kaldirildi"));
    StandartCikisa(QStringLiteral("Zamanlama kaldirildi\n"));
    return 0;
}

int Kur(const QString& saat, const QStringList& adlar)
{
    // Hours take one or two digits from 0 to 23, and minutes exactly two: "3:05" and "23:59"
    // match, but "24:00" and "3:5" do not.
    static const QRegularExpression saatDeseni(QStringLiteral("^([01]?[0-9]|2[0-3]):([0-5][0-9])$"));
    const QRegularExpressionMatch m = saatDeseni.match(saat);
    if (!m.hasMatch() || adlar.isEmpty())
        return Kullanim();
    // Any blank name makes the whole command a usage error, so no schedule is ever set with a
    // missing database.
    for (const QString& ad : adlar)
        if (KirpAscii(ad).isEmpty())
            return Kullanim();
    const TZamanlamaSonucu s =
        ZamanlamaKur(QDir::toNativeSeparators(ExeYolu()), m.captured(1).toInt(), m.captured(2).toInt(), adlar);
    if (!s.Basarili) {
        HataSatiri(kHata + s.Hata);
        return 1;
    }
    LogYaz(QStringLiteral("Zamanlama kuruldu: ") + Tanim(s.Zamanlama));
    QString t =
        QStringLiteral("Zamanlama kuruldu: ") + Tanim(s.Zamanlama) + QLatin1Char('\n') + SonrakiSatiri(s.Zamanlama);
    // Each note from the scheduler goes both to the log and under the summary on standard output.
    for (const QString& n : s.Notlar) {
        LogYaz(n);
        t += n + QLatin1Char('\n');
    }
    StandartCikisa(t);
    return 0;
}

} // namespace

bool ZamanlamaDegistirirMi(const QStringList& argumanlar) { return !argumanlar.isEmpty(); }

int BassizZamanla(const QStringList& argumanlar)
{
    if (argumanlar.isEmpty())
        return Goster();
    if (argumanlar.first() == QLatin1String("--kaldir"))
        return argumanlar.size() == 1 ? Kaldir() : Kullanim();
    return Kur(argumanlar.first(), argumanlar.mid(1));
}

/*
 * Wraps the headless backups with the notifications the settings ask for: a start heartbeat, the
 * backups, a verdict heartbeat, and a mail built from the run's recorded failure lines. The
 * settings are read once up front, and each helper returns quietly when its address is blank. A
 * failed ping or mail goes through HataSatiri and never changes the returned code.
 */
#include "app/YedekBildirimi.h"

#include "app/BassizYedek.h"
#include "app/KomutSatiri.h"
#include "core/uConfig.h"
#include "core/uLog.h"
#include "notify/Eposta.h"
#include "notify/Nabiz.h"

#include <QDateTime>
#include <QDir>
#include <QSysInfo>

namespace {

const QString kHata = QStringLiteral("BILDIRIM HATA: ");

void Nabiz(const TBildirimAyar& b, const QString& tur)
{
    if (b.NabizAdresi.trimmed().isEmpty())
        return;
    QString hata;
    const QString adres = NabizAdresi(b.NabizAdresi, tur);
    if (!NabizGonder(adres, hata))
        HataSatiri(kHata + QStringLiteral("nabiz gonderilemedi (") + adres + QStringLiteral("): ") + hata);
    else
        LogYaz(QStringLiteral("Nabiz gonderildi: ") + adres);
}

QString Konu(const QStringList& adlar, bool basarili)
{
    return QStringLiteral("KelmorBackup %1: %2 yedeği %3")
        .arg(QSysInfo::machineHostName(), adlar.join(QStringLiteral(", ")),
             basarili ? QStringLiteral("tamam") : QStringLiteral("BAŞARISIZ"));
}

QString Govde(const QStringList& adlar, int kod, const QStringList& hatalar)
{
    QString t;
    t += QStringLiteral("Makine: %1\n").arg(QSysInfo::machineHostName());
    t += QStringLiteral("Veritabanları: %1\n").arg(adlar.join(QStringLiteral(", ")));
    t +=
        QStringLiteral("Zaman: %1\n").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    t += QStringLiteral("Sonuç: %1 (çıkış kodu %2)\n")
             .arg(kod == 0 ? QStringLiteral("tamam") : QStringLiteral("BAŞARISIZ"))
             .arg(kod);
    if (!hatalar.isEmpty())
        t += QStringLiteral("\nHata satırları:\n") + hatalar.join(QLatin1Char('\n')) + QLatin1Char('\n');
    t += QStringLiteral("\nLog: %1\n").arg(QDir::toNativeSeparators(LogDosyasi()));
    return t;
}

void Eposta(const TBildirimAyar& b, const QStringList& adlar, int kod, const QStringList& hatalar)
{
    // Gonder is compared trimmed and in any case, so " HER " also asks for a mail after a good
    // run; otherwise only a non-zero code sends one.
    const bool her = b.Gonder.trimmed().compare(QLatin1String("her"), Qt::CaseInsensitive) == 0;
    if (!b.EpostaVar() || (kod == 0 && !her))
        return;
    QString hata;
    if (!EpostaGonder(b, Konu(adlar, kod == 0), Govde(adlar, kod, hatalar), hata))
        HataSatiri(kHata + QStringLiteral("e-posta gonderilemedi: ") + hata);
    else
        LogYaz(QStringLiteral("E-posta gonderildi: ") + b.Kime);
}

} // namespace

int BildirimliYedekler(const QStringList& adlar)
{
    TKelmorAyar ayar;
    AyarlariYukle(ayar);
    Nabiz(ayar.Bildirim, QStringLiteral("start"));
    const int kod = BassizYedekler(adlar);
    // Read right after the backups, so the mail quotes their failure lines but not a failure of
    // the verdict ping that comes later.
    const QStringList hatalar = YazilanHataSatirlari();
    // An empty type stands for success; only a non-zero code sends the "fail" ping.
    Nabiz(ayar.Bildirim, kod == 0 ? QString() : QStringLiteral("fail"));
    Eposta(ayar.Bildirim, adlar, kod, hatalar);
    return kod;
}

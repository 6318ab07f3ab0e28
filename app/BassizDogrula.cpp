/*
 * Runs the headless proof of one backup file. It splits the words into the "--tam" flag and
 * exactly one file name, then loads the stored settings. It hands both to YedekDogrula with a line
 * callback that logs each line and echoes warnings to standard error, then turns the verdict into
 * exit code 0 or 1.
 */
#include "app/BassizDogrula.h"

#include "app/KomutSatiri.h"
#include "core/Metin.h"
#include "core/uConfig.h"
#include "core/uLog.h"
#include "restore/uRestoreLogic.h"

#include <QFileInfo>

namespace {

const QString kHata = QStringLiteral("BASSIZ DOGRULAMA HATA: ");

} // namespace

int BassizDogrula(const QStringList& argumanlar)
{
    QStringList adlar;
    bool tam = false;
    for (const QString& a : argumanlar) {
        if (a == QLatin1String("--tam"))
            tam = true;
        else if (!KirpAscii(a).isEmpty())
            adlar << a;
    }
    // Blank words were dropped above, so "a.sql ''" still counts as one name; none or two names is
    // a usage error with exit code 2.
    if (adlar.size() != 1) {
        HataSatiri(kHata + QStringLiteral("Kullanim: ") + ProgramAdi() + QStringLiteral(" /dogrula <dosya> [--tam]"));
        return 2;
    }
    const QString dosya = QFileInfo(adlar.first()).absoluteFilePath();
    LogYaz(QStringLiteral("BASSIZ DOGRULAMA basliyor: dosya=") + dosya + (tam ? QStringLiteral(" --tam") : QString()));
    TKelmorAyar ayar;
    AyarlariYukle(ayar);
    // The proof never throws: whatever goes wrong is a backup not proven.
    const TDogrulamaSonucu sonuc = YedekDogrula(dosya, tam, ayar, [](const QString& satir) {
        LogYaz(QStringLiteral("[dogrula] ") + satir);
        UyariysaHatayaYaz(satir);
    });
    if (!sonuc.Basarili) {
        HataSatiri(kHata + sonuc.TamHata());
        return 1;
    }
    StandartCikisa(QFileInfo(dosya).fileName() + QStringLiteral(": ") + sonuc.Ozet() +
                   (tam ? QStringLiteral(" (deneme geri yuklemesi tamam)") : QString()) + QLatin1Char('\n'));
    LogYaz(QStringLiteral("BASSIZ DOGRULAMA OK: ") + dosya);
    return 0;
}

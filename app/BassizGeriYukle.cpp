#include "app/BassizGeriYukle.h"

#include "app/KomutSatiri.h"
#include "core/Metin.h"
#include "core/uConfig.h"
#include "core/uLog.h"
#include "restore/uRestoreLogic.h"

#include <QFileInfo>

namespace {

const QString kHata = QStringLiteral("BASSIZ GERI YUKLEME HATA: ");

} // namespace

int BassizGeriYukle(const QStringList& argumanlar)
{
    // Blank words (an empty "" from a script) are not names.
    QStringList adlar;
    for (const QString& a : argumanlar)
        if (!KirpAscii(a).isEmpty())
            adlar << a;
    if (adlar.size() < 2) {
        HataSatiri(kHata + QStringLiteral("Kullanim: ") + ProgramAdi() +
                   QStringLiteral(" /geriyukle <dosya> <dbadi> [tablo ...]"));
        return 2;
    }
    const QString dosya = adlar.at(0);
    const QString db = adlar.at(1);
    LogYaz(QStringLiteral("BASSIZ GERI YUKLEME basliyor: dosya=") + dosya + QStringLiteral(" db=") + db);

    try {
        TRestoreIstegi istek;
        AyarlariYukle(istek.Ayar);
        istek.KaynakDosya = QFileInfo(dosya).absoluteFilePath();
        istek.HedefVeritabani = db;
        istek.SeciliTablolar = adlar.mid(2);
        istek.RestoreMod = istek.SeciliTablolar.isEmpty() ? rmTam : rmTablolar;
        // The command itself is the confirmation: an existing database is replayed into.
        istek.DBOlustur = true;
        const TRestoreSonuc sonuc = GeriYukle(istek, [](const QString& satir) {
            LogYaz(QStringLiteral("[geri] ") + satir);
            // Which of an archive's scripts was replayed, say, is the admin's to know
            // even when the run succeeds.
            UyariysaHatayaYaz(satir);
        });
        if (!sonuc.Basarili) {
            HataSatiri(kHata + sonuc.Hata +
                       (sonuc.AracHatasi.isEmpty() ? QString() : QStringLiteral(": ") + sonuc.AracHatasi));
            return 1;
        }
    } catch (const std::exception& e) {
        HataSatiri(kHata + HataMesaji(e));
        return 1;
    } catch (...) {
        HataSatiri(kHata + QStringLiteral("beklenmeyen hata"));
        return 1;
    }
    LogYaz(QStringLiteral("BASSIZ GERI YUKLEME OK: ") + db);
    return 0;
}

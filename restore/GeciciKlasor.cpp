#include "restore/GeciciKlasor.h"

#include "core/Ortak.h"

#include "platform/GuvenliDosya.h"
#include "tools/Dosyalar.h"

QString GeciciKlasorOlustur()
{
    // A fresh folder every time: two steps of one run never share one, so deleting
    // one step's folder can never take another step's script with it.
    QString yol, hata;
    const QString gecici = GeciciKlasor();
    if (!YeniGeciciKlasor(gecici, QStringLiteral("kelmor_restore_"), yol, hata))
        throw KelmorHata(YazmaHatasi(gecici, hata));
    return yol;
}

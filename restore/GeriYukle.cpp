#include "restore/uRestoreLogic.h"

#include "core/Metin.h"
#include "db/uDatabase.h"
#include "tools/Araclar.h"
#include "tools/SecenekDosyasi.h"
#include "tools/TemizlikBekcisi.h"

#include <QFileInfo>

namespace {
QString UstKlasor(const QString& dosya) { return QFileInfo(dosya).absolutePath(); }
} // namespace

QString RestoreCnfOlustur(const TKelmorAyar& ayar, QString& yol)
{
    yol = CnfOlustur(ayar, QStringLiteral("kelmor_r_"));
    return yol;
}

TRestoreSonuc GeriYukle(const TRestoreIstegi& istek, const TLogProc& log)
{
    TRestoreSonuc sonuc;

    const QString client = ClientExeBul(istek.Ayar.BinYolu);
    if (client.isEmpty()) {
        sonuc.Hata = QStringLiteral("mysql.exe veya mariadb.exe bulunamadi");
        Bildir(log, QStringLiteral("HATA: ") + sonuc.Hata);
        return sonuc;
    }
    if (!DosyaVar(istek.KaynakDosya)) {
        sonuc.Hata = QStringLiteral("Kaynak dosya yok: ") + istek.KaynakDosya;
        Bildir(log, QStringLiteral("HATA: ") + sonuc.Hata);
        return sonuc;
    }

    Bildir(log, AyiriciSatir());
    Bildir(log, QStringLiteral("Geri yukleme basliyor"));
    Bildir(log, QStringLiteral("  Kaynak: ") + QFileInfo(istek.KaynakDosya).fileName());
    Bildir(log, QStringLiteral("  Hedef DB: ") + istek.HedefVeritabani);

    // Everything the run leaves in the temporary folder goes when it ends, however it
    // ends: the option file first, then the work folders in the order they were made.
    TemizlikBekcisi temizlik;
    QString betik = istek.KaynakDosya;

    if (AsciiSonEk(istek.KaynakDosya, u".zip")) {
        const QString cikan = ZipAc(istek.KaynakDosya, log);
        if (cikan.isEmpty()) {
            sonuc.Hata = QStringLiteral("ZIP acilamadi");
            return sonuc;
        }
        betik = cikan;
        temizlik.KlasorEkle(UstKlasor(cikan));
    }

    if (istek.RestoreMod == rmTablolar) {
        if (istek.SeciliTablolar.isEmpty()) {
            sonuc.Hata = QStringLiteral("Tablolar modunda en az bir tablo secilmeli");
            return sonuc;
        }
        Bildir(log, QStringLiteral("  Tablolar filtreleniyor..."));
        const QString filtreli = SqlFiltrele(betik, istek.SeciliTablolar, log);
        if (filtreli.isEmpty()) {
            sonuc.Hata = QStringLiteral("Tablo filtreleme basarisiz");
            return sonuc;
        }
        betik = filtreli;
        temizlik.KlasorEkle(UstKlasor(filtreli));
    }

    const QString temiz = SqlTemizle(betik, log);
    if (temiz != betik) {
        betik = temiz;
        temizlik.KlasorEkle(UstKlasor(temiz));
    }

    if (istek.DBOlustur && !TDB::VeritabaniVarMi(istek.Ayar, istek.HedefVeritabani)) {
        Bildir(log, QStringLiteral("  Hedef DB yok, olusturuluyor: ") + istek.HedefVeritabani);
        QString hata;
        if (!TDB::VeritabaniOlustur(istek.Ayar, istek.HedefVeritabani, hata)) {
            sonuc.Hata = QStringLiteral("DB olusturulamadi: ") + hata;
            return sonuc;
        }
    }

    // A stop signal (headless runs only) ends the run before the client starts, or
    // reaches the client while it runs; what the run made goes either way.
    auto durduruldu = [&] {
        sonuc.Hata = DurdurmaHatasi();
        if (sonuc.Hata.isEmpty())
            return false;
        Bildir(log, QStringLiteral("HATA: ") + sonuc.Hata);
        return true;
    };
    if (durduruldu())
        return sonuc;

    QString cnf;
    RestoreCnfOlustur(istek.Ayar, cnf);
    temizlik.DosyaEkle(cnf);

    if (log)
        Bildir(log, QStringLiteral("  SQL calistiriliyor (") + QString::number(DosyaBoyutu(betik) / 1024) +
                        QStringLiteral(" KB)..."));

    const AracSonucu arac = ClientCalistir(client, cnf, istek.HedefVeritabani, betik);
    if (!arac.Basladi) {
        sonuc.Hata = QStringLiteral("mysql client baslatilamadi");
        return sonuc;
    }

    if (!arac.Stderr.isEmpty()) {
        Bildir(log, QStringLiteral("  Cikti:"));
        Bildir(log, KirpAscii(arac.Stderr).replace(QLatin1Char('\n'), QStringLiteral("\n     ")));
    }
    if (durduruldu())
        return sonuc;
    // A status that could not be collected is never taken for a clean exit.
    if (!arac.DurumAlindi) {
        sonuc.Hata = QStringLiteral("Geri yukleme basarisiz (cikis kodu alinamadi)");
        return sonuc;
    }
    if (arac.CikisKodu != 0) {
        sonuc.Hata =
            QStringLiteral("Geri yukleme basarisiz (cikis kodu ") + QString::number(arac.CikisKodu) + QLatin1Char(')');
        return sonuc;
    }
    sonuc.Basarili = true;
    Bildir(log, QString());
    Bildir(log, QStringLiteral("GERI YUKLEME TAMAM"));
    Bildir(log, AyiriciSatir());
    return sonuc;
}

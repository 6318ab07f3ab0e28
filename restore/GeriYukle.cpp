#include "restore/uRestoreLogic.h"

#include "core/Metin.h"
#include "db/uDatabase.h"
#include "tools/Araclar.h"
#include "tools/SecenekDosyasi.h"
#include "tools/TemizlikBekcisi.h"

#include <QFileInfo>

namespace {

QString UstKlasor(const QString& dosya) { return QFileInfo(dosya).absolutePath(); }

// The client echoes a failing statement between two lines of dashes before its
// error line; for a failing INSERT that is the table's rows, megabytes of them.
// The echo is cut short, the client's own lines stay.
QString CiktiyiKisalt(const QString& metin)
{
    static constexpr qsizetype kYanki = 300;  // characters of an echoed statement
    static constexpr qsizetype kSatir = 1000; // of any other line
    const QString cizgi = QStringLiteral("--------------");
    QStringList sonuc;
    bool yankida = false;
    qsizetype kalan = 0;
    for (const QString& satir : metin.split(QLatin1Char('\n'))) {
        if (KirpAscii(satir) == cizgi) {
            yankida = !yankida;
            kalan = kYanki;
            sonuc << satir;
            continue;
        }
        if (!yankida) {
            sonuc << (satir.size() > kSatir ? satir.left(kSatir) + QStringLiteral("...") : satir);
            continue;
        }
        if (kalan <= 0)
            continue;
        if (satir.size() > kalan) {
            sonuc << satir.left(kalan) + QStringLiteral("...");
            kalan = 0;
            continue;
        }
        sonuc << satir;
        kalan -= satir.size();
        if (kalan == 0)
            sonuc.last() += QStringLiteral("...");
    }
    return sonuc.join(QLatin1Char('\n'));
}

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

    // A backup that holds nothing, or a dump that stopped early, is not replayed:
    // either would end in a database that looks restored and is not.
    if (SqlBosMu(betik)) {
        sonuc.Hata = QStringLiteral("SQL betigi bos: ") + QFileInfo(betik).fileName();
        return sonuc;
    }
    if (!SqlTamMi(betik)) {
        sonuc.Hata = QStringLiteral("Yedek eksik: \"-- Dump completed\" satiri yok, dosya yarida kesilmis: ") +
                     QFileInfo(betik).fileName();
        return sonuc;
    }

    if (istek.RestoreMod == rmTablolar) {
        if (istek.SeciliTablolar.isEmpty()) {
            sonuc.Hata = QStringLiteral("Tablolar modunda en az bir tablo secilmeli");
            return sonuc;
        }
        Bildir(log, QStringLiteral("  Tablolar filtreleniyor..."));
        QStringList bolumler;
        const QString filtreli = SqlFiltrele(betik, istek.SeciliTablolar, log, &bolumler);
        if (filtreli.isEmpty()) {
            sonuc.Hata = QStringLiteral("Tablo filtreleme basarisiz");
            return sonuc;
        }
        betik = filtreli;
        temizlik.KlasorEkle(UstKlasor(filtreli));
        // A name the backup does not hold would restore nothing and look like success.
        QStringList eksik;
        for (const QString& t : istek.SeciliTablolar)
            if (!bolumler.contains(t) && !eksik.contains(t))
                eksik << t;
        if (!eksik.isEmpty()) {
            sonuc.Hata = QStringLiteral("Yedekte bulunmayan tablolar: ") + eksik.join(QStringLiteral(", "));
            return sonuc;
        }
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
        Bildir(log, CiktiyiKisalt(KirpAscii(arac.Stderr)).replace(QLatin1Char('\n'), QStringLiteral("\n     ")));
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

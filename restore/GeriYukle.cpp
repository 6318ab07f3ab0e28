#include "restore/BetikGecisi.h"
#include "restore/BetikKaynagi.h"
#include "restore/ClientCalistir.h"
#include "restore/GeciciKlasor.h"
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

TRestoreSonuc GeriYukle(const TRestoreIstegi& istek, const TLogProc& log, const TIlerlemeProc& ilerleme)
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

    // A .zip's script is read as it is inflated; nothing is extracted.
    TBetikKaynagi kaynak;
    QString hataSatiri;
    if (!kaynak.Ac(istek.KaynakDosya, hataSatiri)) {
        Bildir(log, hataSatiri);
        sonuc.Hata = QStringLiteral("ZIP acilamadi");
        return sonuc;
    }
    const bool tablolar = istek.RestoreMod == rmTablolar;
    if (tablolar && istek.SeciliTablolar.isEmpty()) {
        for (const QString& satir : kaynak.AcilisSatirlari())
            Bildir(log, satir);
        sonuc.Hata = QStringLiteral("Tablolar modunda en az bir tablo secilmeli");
        return sonuc;
    }

    // One pass through the script before anything is created or replayed: the checks
    // below, and either the chosen tables' sections into a small work file or the count
    // of what the clean-up removes. A .zip is checked by it too: its damage shows before
    // the client gets a byte. A backup of this program's own, packed in sections, gives
    // a table restore just the sections it needs (the preamble, the chosen tables', the
    // last one), each checked against its own CRC; the filter and the checks find in
    // them what they would in the whole script.
    TBetikDenetimi denetim;
    TFiltreSonucu filtre;
    TTemizlikSayimi sayim;
    QString filtreli, filtreHatasi;
    try {
        qint64 gecisBoyutu = kaynak.Boyut();
        std::unique_ptr<QIODevice> bolumler;
        if (tablolar)
            bolumler = kaynak.SeciliBolumler(istek.SeciliTablolar, gecisBoyutu);
        TGecisIlerlemesi gecis(ilerleme, gecisBoyutu);
        SatirOkuyucu okuyucu(bolumler ? std::move(bolumler) : kaynak.Cihaz());
        if (tablolar) {
            const QString klasor = GeciciKlasorOlustur();
            temizlik.KlasorEkle(klasor);
            filtreli = klasor + QStringLiteral("/filtreli.sql");
            try {
                filtre = BetikFiltrele(okuyucu, istek.SeciliTablolar, filtreli, &denetim, &gecis);
            } catch (const std::bad_alloc& e) {
                filtreHatasi = HataMesaji(e);
            }
        } else {
            sayim = TemizlikSay(okuyucu, &denetim, &gecis);
        }
    } catch (const KaynakOkumaHatasi& e) {
        if (!kaynak.Arsivden())
            throw;
        Bildir(log, kaynak.OkumaHatasiSatiri(e));
        sonuc.Hata = QStringLiteral("ZIP acilamadi");
        return sonuc;
    }
    for (const QString& satir : kaynak.AcilisSatirlari())
        Bildir(log, satir);

    // A backup that holds nothing, or a dump that stopped early, is not replayed:
    // either would end in a database that looks restored and is not.
    if (denetim.Bos()) {
        sonuc.Hata = QStringLiteral("SQL betigi bos: ") + kaynak.Ad();
        return sonuc;
    }
    if (denetim.Eksik()) {
        sonuc.Hata =
            QStringLiteral("Yedek eksik: \"-- Dump completed\" satiri yok, dosya yarida kesilmis: ") + kaynak.Ad();
        return sonuc;
    }

    // What the client reads: a file (the user's own .sql, or a small work file), or
    // else the script through a pipe, cleaned on its way when it has to be.
    QString betik;
    qint64 betikBoyutu = 0;
    bool temizleyerek = false;
    if (tablolar) {
        Bildir(log, QStringLiteral("  Tablolar filtreleniyor..."));
        if (!filtreHatasi.isEmpty()) {
            Bildir(log, QStringLiteral("  HATA: Filtreleme: ") + filtreHatasi);
            sonuc.Hata = QStringLiteral("Tablo filtreleme basarisiz");
            return sonuc;
        }
        if (!filtre.BaslikVar) {
            Bildir(log, QStringLiteral("  UYARI: SQL formati tanınmadı, filtreleme yapılamadı"));
            sonuc.Hata = QStringLiteral("Tablo filtreleme basarisiz");
            return sonuc;
        }
        Bildir(log,
               QStringLiteral("  ") + QString::number(istek.SeciliTablolar.size()) + QStringLiteral(" tablo seçildi"));
        // A name the backup does not hold would restore nothing and look like success.
        QStringList eksik;
        for (const QString& t : istek.SeciliTablolar)
            if (!filtre.Bolumler.contains(t) && !eksik.contains(t))
                eksik << t;
        if (!eksik.isEmpty()) {
            sonuc.Hata = QStringLiteral("Yedekte bulunmayan tablolar: ") + eksik.join(QStringLiteral(", "));
            return sonuc;
        }
        betik = filtreli;
        const QString temiz = SqlTemizle(betik, log);
        if (temiz != betik) {
            betik = temiz;
            temizlik.KlasorEkle(UstKlasor(temiz));
        }
        betikBoyutu = DosyaBoyutu(betik);
    } else if (sayim.Silinen > 0) {
        Bildir(log, QStringLiteral("  ") + QString::number(sayim.Silinen) +
                        QStringLiteral(" satir temizlendi (CREATE DATABASE / USE)"));
        temizleyerek = true;
        betikBoyutu = sayim.TemizBoyut;
    } else if (!kaynak.Arsivden()) {
        betik = istek.KaynakDosya;
        betikBoyutu = DosyaBoyutu(betik);
    } else {
        betikBoyutu = kaynak.Boyut();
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

    const QString cnf = CnfOlustur(istek.Ayar, QStringLiteral("kelmor_r_"));
    temizlik.DosyaEkle(cnf);

    if (log)
        Bildir(log, QStringLiteral("  SQL calistiriliyor (") + QString::number(betikBoyutu / 1024) +
                        QStringLiteral(" KB)..."));

    std::function<void(qint64)> okunan;
    if (ilerleme)
        okunan = [&](qint64 n) { IlerlemeBildir(ilerleme, TIlerleme::Istemci, n, betikBoyutu); };
    AracSonucu arac;
    QString akisHatasi;
    if (!betik.isEmpty()) {
        arac = ClientCalistir(client, cnf, istek.HedefVeritabani, betik, okunan);
    } else if (temizleyerek) {
        TTemizAkis akis(kaynak.Cihaz());
        arac = ClientCalistir(
            client, cnf, istek.HedefVeritabani,
            [&](char* hedef, qint64 boyut) {
                const qint64 n = akis.Oku(hedef, boyut);
                if (n < 0)
                    akisHatasi = akis.Hata();
                return n;
            },
            okunan);
    } else {
        const std::unique_ptr<QIODevice> ham = kaynak.Cihaz();
        if (!ham->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw KaynakOkumaHatasi(ham->errorString());
        arac = ClientCalistir(
            client, cnf, istek.HedefVeritabani,
            [&](char* hedef, qint64 boyut) {
                const qint64 n = ham->read(hedef, boyut);
                if (n < 0)
                    akisHatasi = ham->errorString();
                return n;
            },
            okunan);
    }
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
    // The script could not be read to its end on its way to the client (a file that
    // changed, damaged data): the client was stopped, and nothing counts as restored.
    if (arac.GirisKesildi) {
        sonuc.Hata = QStringLiteral("Geri yukleme yarida kesildi, betik okunamadi: ") + akisHatasi;
        return sonuc;
    }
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

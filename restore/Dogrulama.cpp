#include "restore/Dogrulama.h"

#include "restore/BetikGecisi.h"
#include "restore/BetikKaynagi.h"
#include "restore/GeciciKlasor.h"
#include "restore/uRestoreLogic.h"
#include "script/BetikSayimi.h"

#include "core/Metin.h"
#include "db/MariaBaglanti.h"
#include "db/VeritabaniKilidi.h"
#include "db/uDatabase.h"
#include "platform/TickSayaci.h"
#include "tools/AracCalistir.h"
#include "tools/Dosyalar.h"
#include "tools/TemizlikBekcisi.h"
#include "tools/YedekDosyaAdi.h"
#include "zip/Crc.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

const QString kGeciciOnek = QStringLiteral("kelmor_dogrula_");

// The lock a test restore holds on its scratch database for the whole proof, beside the
// restore's own lock on it (which ends with the replay): a scratch database whose lock
// nobody holds is a killed run's.
QString SahiplikAdi(const QString& gecici) { return gecici + QStringLiteral(":dogrula"); }

QString Sayi(qint64 n) { return QString::number(n); }

// Whether the archive that `kaynak` opened is the one `akan` was made on as it was
// written: its entry holds content of the size and CRC that was read back, its local
// header agrees with the directory, and its index (when the writer wrote one) gives
// each section, or group of them, the CRC the reading back saw.
bool AkanlaTutuyor(TBetikKaynagi& kaynak, const TAkanDogrulama& akan)
{
    if (!kaynak.Arsivden() || QFileInfo(kaynak.Yol()) != QFileInfo(akan.Arsiv))
        return false;
    const TZipGirdi& girdi = kaynak.Girdi();
    if (girdi.Crc != akan.Crc || girdi.Boyut != akan.Boyut || !kaynak.YerelBaslikTutarli())
        return false;
    if (kaynak.Bolumlu() != akan.Dizinli)
        return false;
    qsizetype k = 0; // the next section read back
    for (const TZipBolum& b : kaynak.Bolumler()) {
        quint32 crc = 0;
        quint64 bas = b.Bas;
        while (bas < b.Bas + b.Boy) {
            if (k == akan.Bolumler.size() || akan.Bolumler[k].Bas != bas || akan.Bolumler[k].Boy == 0)
                return false;
            crc = Crc32Birlestir(crc, akan.Bolumler[k].Crc, akan.Bolumler[k].Boy);
            bas += akan.Bolumler[k++].Boy;
        }
        if (bas != b.Bas + b.Boy || crc != b.Crc)
            return false;
    }
    return !akan.Dizinli || k == akan.Bolumler.size();
}

// The archive check: one pass through the whole script, or, for an archive checked as
// it was written, a look at its headers.
class TArsivDenetimi {
public:
    TArsivDenetimi(const QString& dosya, const TLogProc& log, const TIlerlemeProc& ilerleme, const TAkanDogrulama* akan)
        : m_dosya(dosya), m_log(log), m_ilerleme(ilerleme), m_akan(akan)
    {}

    bool Calistir(TDogrulamaSonucu& sonuc)
    {
        if (!DosyaVar(m_dosya))
            return Basarisiz(sonuc, QStringLiteral("Dosya yok: ") + m_dosya);
        QString hataSatiri;
        if (!m_kaynak.Ac(m_dosya, hataSatiri)) {
            Bildir(m_log, hataSatiri);
            return Basarisiz(sonuc, QStringLiteral("ZIP acilamadi: ") + m_kaynak.SadeNeden());
        }
        if (m_akan && AkanlaTutuyor(m_kaynak, *m_akan)) {
            m_betik = &m_akan->Betik;
        } else {
            try {
                Oku();
            } catch (const KaynakOkumaHatasi& e) {
                if (!m_kaynak.Arsivden())
                    return Basarisiz(sonuc, QStringLiteral("Betik okunamadi: ") + HataMesaji(e));
                Bildir(m_log, m_kaynak.OkumaHatasiSatiri(e));
                return Basarisiz(sonuc, QStringLiteral("ZIP acilamadi: ") + m_kaynak.SadeNeden());
            }
            m_betik = &m_okunan;
        }
        for (const QString& satir : m_kaynak.AcilisSatirlari())
            Bildir(m_log, satir);
        const TBetikDenetimi& denetim = m_betik->Denetim();
        if (const QString neden = denetim.OkunamazlikNedeni(m_kaynak.Ad()); !neden.isEmpty())
            return Basarisiz(sonuc, neden);
        if (denetim.Bos())
            return Basarisiz(sonuc, QStringLiteral("SQL betigi bos: ") + m_kaynak.Ad());
        if (!denetim.SonuTamam())
            return Basarisiz(sonuc, QStringLiteral("Yedek eksik: \"-- Dump completed\" satiri yok, dosya yarida "
                                                   "kesilmis: ") +
                                        m_kaynak.Ad());
        if (m_betik->AcikKaldi())
            return Basarisiz(sonuc, QStringLiteral("Betik yarim bir deyimle bitiyor (kapanmamis dize, yorum veya "
                                                   "rutin govdesi): ") +
                                        m_kaynak.Ad());
        const TBetikSayaci& sayac = Sayac();
        sonuc.Tablolar = sayac.Tablolar().size();
        sonuc.Satirlar = sayac.ToplamSatir();
        sonuc.Gorunumler = sayac.Gorunumler();
        sonuc.Rutinler = sayac.Rutinler();
        sonuc.Tetikleyiciler = sayac.Tetikleyiciler();
        sonuc.Olaylar = sayac.Olaylar();
        for (const QString& t : sayac.Tablolar())
            Bildir(m_log, QStringLiteral("  ") + t + QStringLiteral(": ") + Sayi(sayac.Satirlar().value(t)) +
                              QStringLiteral(" satir"));
        return true;
    }

    const TBetikSayaci& Sayac() const { return m_betik->Sayac(); }
    TBetikKaynagi& Kaynak() { return m_kaynak; }

private:
    bool Basarisiz(TDogrulamaSonucu& sonuc, const QString& hata)
    {
        sonuc.Hata = hata;
        Bildir(m_log, QStringLiteral("HATA: ") + hata);
        return false;
    }

    void Oku()
    {
        // An archive packed in sections is read section by section, so every section's
        // own CRC is checked as well as the whole entry's.
        std::unique_ptr<QIODevice> cihaz = m_kaynak.Arsivden() ? m_kaynak.TumBolumler() : nullptr;
        TSatirOkuyucu okuyucu(cihaz ? std::move(cihaz) : m_kaynak.Cihaz());
        TGecisIlerlemesi gecis(m_ilerleme, m_kaynak.Boyut());
        qint64 n = 0;
        m_okunan.Oku(okuyucu, [&](qint64 okunan) {
            // A stop signal ends a long read early (headless runs only).
            if (++n % 4096 == 0 && !DurdurmaHatasi().isEmpty())
                throw KelmorHata(DurdurmaHatasi());
            gecis.Bildir(okunan);
        });
    }

    const QString& m_dosya;
    const TLogProc& m_log;
    const TIlerlemeProc& m_ilerleme;
    const TAkanDogrulama* m_akan;
    TBetikKaynagi m_kaynak;
    TBetikDogrulayici m_okunan; // the pass's own reading
    const TBetikDogrulayici* m_betik = &m_okunan;
};

// Copies the script without its event statements into `hedef` (with their own line
// ends): a replayed event would run on the server's schedule.
void OlaysizYaz(TBetikKaynagi& kaynak, const QString& hedef)
{
    QFile cikti(hedef);
    if (!cikti.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw KelmorHata(hedef + QStringLiteral(": ") + cikti.errorString());
    TSatirOkuyucu okuyucu(kaynak.Cihaz());
    TDeyimOkuyucu deyim;
    bool atla = false;
    QByteArray ad;
    QByteArrayView satir, ham;
    while (okuyucu.Sonraki(satir, ham)) {
        deyim.Parca(satir, okuyucu.SatirBasi(), okuyucu.Ileri());
        if (!atla && deyim.BasindaSerbest() && !deyim.Baslangiclar().isEmpty()) {
            // A byte test first keeps the pattern away from the data lines.
            const QByteArrayView bas = satir.sliced(deyim.Baslangiclar().first());
            atla = (bas[0] == 'C' || bas[0] == 'c') && OlusturulanNesne(bas, ad) == TNesneTuru::Olay;
        }
        if (atla) {
            atla = deyim.SonundaAcik();
            continue;
        }
        if (cikti.write(ham.data(), ham.size()) != ham.size())
            throw KelmorHata(hedef + QStringLiteral(": ") + cikti.errorString());
    }
    if (!cikti.flush())
        throw KelmorHata(hedef + QStringLiteral(": ") + cikti.errorString());
}

// Drops the scratch databases of runs that were killed: those whose lock nobody holds.
void KalintilariSil(const TKelmorAyar& ayar, const TLogProc& log)
{
    QStringList adlar;
    try {
        TMariaBaglanti b(ayar);
        b.Baglan();
        adlar = b.IlkSutun(QStringLiteral("SHOW DATABASES LIKE 'kelmor\\_dogrula\\_%'"));
    } catch (const std::exception&) {
        return; // the test restore's own steps tell why the server cannot be reached
    }
    for (const QString& ad : adlar) {
        TVeritabaniKilidi kilit;
        QString hata;
        if (kilit.Al(ayar, SahiplikAdi(ad), 0, {}, hata) != TVeritabaniKilidi::Durum::Alindi)
            continue;
        QString silmeHatasi;
        if (TDB::VeritabaniSil(ayar, ad, silmeHatasi))
            Bildir(log, QStringLiteral("  Yarim kalmis dogrulama veritabani silindi: ") + ad);
    }
}

// Whether what the scratch database holds is what the script creates.
bool Karsilastir(const TKelmorAyar& ayar, const QString& db, const TBetikSayaci& sayac, const TLogProc& log,
                 QString& hata)
{
    TMariaBaglanti b(ayar);
    b.Baglan();
    const QString ad = b.DizeSabiti(db);
    auto say = [&](const QString& sorgu) { return b.IlkSutun(sorgu.arg(ad)).value(0).toLongLong(); };
    QStringList tablolar =
        b.IlkSutun(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                  "table_schema=%1 AND table_type IN ('BASE TABLE', 'SYSTEM VERSIONED')")
                       .arg(ad));
    std::sort(tablolar.begin(), tablolar.end());
    const auto tutmuyor = [&](const QString& ne, const QString& betikte, const QString& sunucuda) {
        hata = QStringLiteral("Deneme geri yuklemesi betikle tutmuyor: ") + ne + QStringLiteral(": betikte ") +
               betikte + QStringLiteral(", veritabaninda ") + sunucuda;
        return false;
    };
    if (tablolar != sayac.Tablolar())
        return tutmuyor(QStringLiteral("tablolar"), sayac.Tablolar().join(QLatin1Char(',')),
                        tablolar.join(QLatin1Char(',')));
    const struct {
        const char* Ne;
        qint64 Betikte;
        QString Sorgu;
    } nesneler[] = {
        {"gorunum", sayac.Gorunumler(),
         QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=%1 AND table_type='VIEW'")},
        {"rutin", sayac.Rutinler(),
         QStringLiteral("SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema=%1")},
        {"tetikleyici", sayac.Tetikleyiciler(),
         QStringLiteral("SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema=%1")},
        // The events were left out of the replay.
        {"olay", 0, QStringLiteral("SELECT COUNT(*) FROM information_schema.events WHERE event_schema=%1")},
    };
    for (const auto& n : nesneler) {
        const qint64 sunucuda = say(n.Sorgu);
        if (sunucuda != n.Betikte)
            return tutmuyor(QString::fromLatin1(n.Ne), Sayi(n.Betikte), Sayi(sunucuda));
    }
    for (const QString& t : tablolar) {
        const qint64 satir = b.IlkSutun(QStringLiteral("SELECT COUNT(*) FROM ") + TanimlayiciTirnakla(db) +
                                        QLatin1Char('.') + TanimlayiciTirnakla(t))
                                 .value(0)
                                 .toLongLong();
        if (satir != sayac.Satirlar().value(t))
            return tutmuyor(t + QStringLiteral(" satir sayisi"), Sayi(sayac.Satirlar().value(t)), Sayi(satir));
    }
    Bildir(log, QStringLiteral("  Deneme geri yuklemesi betikle tutuyor: ") + Sayi(tablolar.size()) +
                    QStringLiteral(" tablo, satir sayilari ayni"));
    return true;
}

// The test restore into a scratch database of its own, dropped in every outcome.
bool DenemeGeriYukle(TArsivDenetimi& denetim, const TKelmorAyar& ayar, const TLogProc& log,
                     const TIlerlemeProc& ilerleme, TDogrulamaSonucu& sonuc)
{
    const auto basarisiz = [&](const QString& hata) {
        sonuc.Hata = hata;
        Bildir(log, QStringLiteral("HATA: ") + hata);
        return false;
    };
    Bildir(log, QStringLiteral("Deneme geri yuklemesi basliyor"));
    KalintilariSil(ayar, log);
    // The name is the run's only while it holds the name's lock: two proofs that start
    // in the same tick (two nightly lines, the wizard beside one) must not share it.
    QString gecici;
    TVeritabaniKilidi sahiplik;
    QString hata;
    for (int deneme = 0;; ++deneme) {
        gecici = kGeciciOnek + QString::number(TickSayaci());
        const TVeritabaniKilidi::Durum d = sahiplik.Al(ayar, SahiplikAdi(gecici), 0, {}, hata);
        if (d == TVeritabaniKilidi::Durum::Alindi)
            break;
        if (d == TVeritabaniKilidi::Durum::Baglanamadi)
            return basarisiz(QStringLiteral("Sunucuya baglanilamadi: ") + hata);
        // Another run holds it (its wait of a second gives the next try a new tick).
        if (deneme == 5)
            return basarisiz(QStringLiteral("Dogrulama veritabani adi alinamadi: ") + gecici);
    }
    const auto sil = qScopeGuard([&] {
        QString silmeHatasi;
        if (TDB::VeritabaniSil(ayar, gecici, silmeHatasi))
            Bildir(log, QStringLiteral("  Dogrulama veritabani silindi: ") + gecici);
        else
            Bildir(log, QStringLiteral("  UYARI: dogrulama veritabani silinemedi: ") + gecici + QStringLiteral(": ") +
                            silmeHatasi);
    });
    TemizlikBekcisi temizlik;
    TRestoreIstegi istek;
    istek.Ayar = ayar;
    istek.KaynakDosya = denetim.Kaynak().Yol();
    istek.HedefVeritabani = gecici;
    istek.RestoreMod = rmTam;
    istek.DBOlustur = true;
    if (denetim.Sayac().Olaylar() > 0) {
        const QString klasor = GeciciKlasorOlustur();
        temizlik.KlasorEkle(klasor);
        istek.KaynakDosya = klasor + QLatin1Char('/') + denetim.Kaynak().Ad();
        if (!AsciiSonEk(istek.KaynakDosya, u".sql"))
            istek.KaynakDosya += QStringLiteral(".sql");
        OlaysizYaz(denetim.Kaynak(), istek.KaynakDosya);
        Bildir(log, QStringLiteral("  ") + Sayi(denetim.Sayac().Olaylar()) +
                        QStringLiteral(" olay deneme geri yuklemesine alinmadi (calismasinlar diye)"));
    }
    const TRestoreSonuc geri = GeriYukle(istek, log, ilerleme);
    if (!geri.Basarili) {
        sonuc.AracHatasi = geri.AracHatasi;
        return basarisiz(QStringLiteral("Deneme geri yuklemesi basarisiz: ") + geri.Hata);
    }
    if (!Karsilastir(ayar, gecici, denetim.Sayac(), log, hata))
        return basarisiz(hata);
    sonuc.Denendi = true;
    return true;
}

} // namespace

QString TDogrulamaSonucu::Ozet() const
{
    return Sayi(Tablolar) + QStringLiteral(" tablo, ") + Sayi(Satirlar) + QStringLiteral(" satir, ") +
           Sayi(Gorunumler) + QStringLiteral(" gorunum, ") + Sayi(Rutinler) + QStringLiteral(" rutin, ") +
           Sayi(Tetikleyiciler) + QStringLiteral(" tetikleyici, ") + Sayi(Olaylar) + QStringLiteral(" olay");
}

QString TDogrulamaSonucu::TamHata() const
{
    return AracHatasi.isEmpty() ? Hata : Hata + QStringLiteral(": ") + AracHatasi;
}

TDogrulamaSonucu YedekDogrula(const QString& dosya, bool deneme, const TKelmorAyar& ayar, const TLogProc& log,
                              const TIlerlemeProc& ilerleme, const TAkanDogrulama* akan)
{
    TDogrulamaSonucu sonuc;
    Bildir(log, QStringLiteral("Dogrulama basliyor: ") + dosya);
    try {
        TArsivDenetimi denetim(dosya, log, ilerleme, akan);
        if (!denetim.Calistir(sonuc))
            return sonuc;
        Bildir(log, QStringLiteral("  Arsiv denetimi tamam: ") + sonuc.Ozet());
        if (deneme && !DenemeGeriYukle(denetim, ayar, log, ilerleme, sonuc))
            return sonuc;
    } catch (const std::exception& e) {
        // A file that cannot be read or written, a server that went away: not proven.
        sonuc.Hata = HataMesaji(e);
        Bildir(log, QStringLiteral("HATA: ") + sonuc.Hata);
        return sonuc;
    }
    sonuc.Basarili = true;
    Bildir(log,
           deneme ? QStringLiteral("DOGRULAMA TAMAM (deneme geri yuklemesiyle)") : QStringLiteral("DOGRULAMA TAMAM"));
    return sonuc;
}

TDogrulamaSonucu YedegiDogrula(const QString& dosya, int duzey, const TKelmorAyar& ayar, const TLogProc& log,
                               const TIlerlemeProc& ilerleme, const TAkanDogrulama* akan)
{
    if (duzey <= dzYok) {
        TDogrulamaSonucu sonuc;
        sonuc.Basarili = true;
        sonuc.Dosya = dosya;
        return sonuc;
    }
    // A killed test restore's scratch database would otherwise wait for the next test
    // restore, which a nightly run at the archive check never makes. (The test restore
    // drops them itself.)
    if (duzey == dzArsiv)
        KalintilariSil(ayar, log);
    TDogrulamaSonucu sonuc = YedekDogrula(dosya, duzey >= dzDeneme, ayar, log, ilerleme, akan);
    sonuc.Dosya = dosya;
    if (sonuc.Basarili)
        return sonuc;
    const QString yeni = dosya + QString::fromUtf16(kDogrulanamadiEki);
    if (QFile::rename(dosya, yeni)) {
        sonuc.Dosya = yeni;
        Bildir(log, QStringLiteral("  Dogrulanamayan yedek kenara alindi: ") + yeni);
    }
    return sonuc;
}

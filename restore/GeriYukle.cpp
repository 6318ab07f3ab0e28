#include "restore/BetikGecisi.h"
#include "restore/BetikKaynagi.h"
#include "restore/BolumHaritasi.h"
#include "restore/ClientCalistir.h"
#include "restore/GeciciKlasor.h"
#include "restore/ParalelCalistir.h"
#include "restore/uRestoreLogic.h"

#include "core/Metin.h"
#include "core/uLog.h"
#include "db/VeritabaniKilidi.h"
#include "db/uDatabase.h"
#include "tools/Araclar.h"
#include "tools/Dosyalar.h"
#include "tools/SecenekDosyasi.h"
#include "tools/TemizlikBekcisi.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace {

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

// A name on the one line that tells a failure: its control characters (a table name
// may hold a line feed) written as \n, \r, \t or \xNN.
QString TekSatirda(const QString& ad)
{
    QString sonuc;
    for (const QChar c : ad) {
        if (c.unicode() >= 32 && c.unicode() != 127)
            sonuc += c;
        else if (c == QLatin1Char('\n'))
            sonuc += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            sonuc += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            sonuc += QStringLiteral("\\t");
        else
            sonuc += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return sonuc;
}

// One restore run, in its stages. Each failing stage sets the result's Hata and tells
// it ("HATA: ..."), unless it has told the failure in a line of its own already.
class TGeriYukleme {
public:
    TGeriYukleme(const TRestoreIstegi& istek, const TLogProc& log, const TIlerlemeProc& ilerleme)
        : m_istek(istek), m_log(log), m_ilerleme(ilerleme), m_tablolar(istek.RestoreMod == rmTablolar)
    {}

    TRestoreSonuc Calistir()
    {
        QString client;
        if (!OnKontroller(client) || !KaynagiAc() || !Gecis() || !Karar() || !GirdiSec() || !VeritabaniHazirla())
            return m_sonuc;
        // A database this run made, left empty by a failure before the client could
        // replay a byte into it (no room for the option file, a stop), is no restore:
        // it goes again, so nobody takes it for one.
        auto bosKalan = qScopeGuard([this] { OlusturulaniGeriAl(); });
        if (Durduruldu())
            return m_sonuc;
        const QString cnf = CnfOlustur(m_istek.Ayar, QStringLiteral("kelmor_r_"));
        m_temizlik.DosyaEkle(cnf);
        QString akisHatasi;
        const AracSonucu arac = ClientiCalistir(client, cnf, akisHatasi);
        if (arac.Basladi)
            bosKalan.dismiss();
        if (Sonuc(arac, akisHatasi)) {
            m_sonuc.Basarili = true;
            Bildir(m_log, QString());
            Bildir(m_log, QStringLiteral("GERI YUKLEME TAMAM"));
            Bildir(m_log, AyiriciSatir());
        }
        return m_sonuc;
    }

private:
    bool Basarisiz(const QString& hata) { return m_basarisizlik.Bildir(hata); }
    // The same for a failure that a line of its own has told already.
    bool Soylendi(const QString& hata)
    {
        m_sonuc.Hata = hata;
        return false;
    }
    // A stop signal (headless runs only) ends the run before the client starts, or
    // reaches the client while it runs; what the run made goes either way.
    bool Durduruldu() { return m_basarisizlik.Durduruldu(); }

    // The client and the backup are there; the run begins.
    bool OnKontroller(QString& client)
    {
        client = ClientExeBul(m_istek.Ayar.BinYolu);
        // The fixed text names the tools as the system the program was first written
        // for calls them, on every system.
        if (client.isEmpty())
            return Basarisiz(QStringLiteral("mysql.exe veya mariadb.exe bulunamadi"));
        if (!DosyaVar(m_istek.KaynakDosya))
            return Basarisiz(QStringLiteral("Kaynak dosya yok: ") + m_istek.KaynakDosya);
        Bildir(m_log, AyiriciSatir());
        Bildir(m_log, QStringLiteral("Geri yukleme basliyor"));
        Bildir(m_log, QStringLiteral("  Kaynak: ") + QFileInfo(m_istek.KaynakDosya).fileName());
        Bildir(m_log, QStringLiteral("  Hedef DB: ") + m_istek.HedefVeritabani);
        return true;
    }

    // A .zip's script is read as it is inflated; nothing is extracted.
    bool KaynagiAc()
    {
        QString hataSatiri;
        if (!m_kaynak.Ac(m_istek.KaynakDosya, hataSatiri)) {
            Bildir(m_log, hataSatiri);
            return ArsivHatasi();
        }
        if (m_tablolar && m_istek.SeciliTablolar.isEmpty()) {
            AcilisSatirlariniSoyle();
            return Basarisiz(QStringLiteral("Tablolar modunda en az bir tablo secilmeli"));
        }
        return true;
    }

    // The line above gave the reader's technical reason for the log; the verdict says it
    // in words the user can act on, for standard error and the wizard.
    bool ArsivHatasi() { return Basarisiz(QStringLiteral("ZIP acilamadi: ") + m_kaynak.SadeNeden()); }

    void AcilisSatirlariniSoyle()
    {
        for (const QString& satir : m_kaynak.AcilisSatirlari())
            Bildir(m_log, satir);
    }

    // One pass through the script before anything is created or replayed: the checks
    // of Karar, and either the chosen tables' sections into a small work file or the
    // count of what the clean-up removes. A .zip is checked by it too: its damage shows
    // before the client gets a byte. A backup of this program's own, packed in
    // sections, gives a table restore just the sections it needs (the preamble, the
    // chosen tables', the last one), each checked against its own CRC; the filter and
    // the checks find in them what they would in the whole script.
    bool Gecis()
    {
        try {
            qint64 gecisBoyutu = m_kaynak.Boyut();
            std::unique_ptr<QIODevice> bolumler;
            if (m_tablolar) {
                const QString klasor = GeciciKlasorOlustur();
                m_temizlik.KlasorEkle(klasor);
                m_filtreli = klasor + QStringLiteral("/filtreli.sql");
                bolumler = m_kaynak.SeciliBolumler(m_istek.SeciliTablolar, gecisBoyutu);
            }
            m_bolumlerle = bolumler != nullptr;
            GecisYap(bolumler ? std::move(bolumler) : m_kaynak.Cihaz(), gecisBoyutu);
            // A table that a grouped index does not name, and that was not in the group
            // where its name would stand: only the whole script can tell where it is.
            if (m_bolumlerle && m_kaynak.TahminliSecim() && m_filtreHatasi.isEmpty() &&
                std::any_of(m_istek.SeciliTablolar.cbegin(), m_istek.SeciliTablolar.cend(),
                            [this](const QString& t) { return !m_filtre.Bolumler.contains(t); })) {
                LogYaz(QStringLiteral("Secilen tablo dizinin gosterdigi grupta yok, tum betik okunuyor"));
                m_bolumlerle = false;
                m_denetim = TBetikDenetimi();
                QFile::remove(m_filtreli);
                GecisYap(m_kaynak.Cihaz(), m_kaynak.Boyut());
            }
        } catch (const KaynakOkumaHatasi& e) {
            if (!m_kaynak.Arsivden())
                throw;
            Bildir(m_log, m_kaynak.OkumaHatasiSatiri(e));
            return ArsivHatasi();
        }
        AcilisSatirlariniSoyle();
        return true;
    }

    // The pass itself, through what `cihaz` gives (`boyut` bytes).
    void GecisYap(std::unique_ptr<QIODevice> cihaz, qint64 boyut)
    {
        TGecisIlerlemesi gecis(m_ilerleme, boyut);
        TSatirOkuyucu okuyucu(std::move(cihaz));
        if (m_tablolar) {
            try {
                m_filtre = BetikFiltrele(okuyucu, m_istek.SeciliTablolar, m_filtreli, &m_denetim, &gecis);
            } catch (const std::bad_alloc& e) {
                m_filtreHatasi = HataMesaji(e);
            }
        } else {
            // Several clients side by side need to know where the script's parts lie.
            const bool paralel = m_istek.Ayar.GeriYuklemeParalel > 1;
            m_sayim = TemizlikSay(okuyucu, &m_denetim, &gecis, paralel ? &m_harita : nullptr);
        }
        m_utf16 = okuyucu.Utf16();
    }

    // A backup that holds nothing, or a dump that stopped early, is not replayed:
    // either would end in a database that looks restored and is not.
    bool Karar()
    {
        if (!Okunabilir())
            return false;
        if (m_denetim.Bos())
            return Basarisiz(QStringLiteral("SQL betigi bos: ") + m_kaynak.Ad());
        if (m_denetim.Eksik())
            return Basarisiz(QStringLiteral("Yedek eksik: \"-- Dump completed\" satiri yok, dosya yarida kesilmis: ") +
                             m_kaynak.Ad());
        // A dump of several databases (--databases, --all-databases) would be poured
        // into the one target, each table over the one of the same name before it.
        if (m_denetim.Veritabanlari().size() > 1) {
            QStringList adlar;
            for (const QString& db : m_denetim.Veritabanlari())
                adlar << TekSatirda(db);
            return Basarisiz(QStringLiteral("Betik birden fazla veritabani iceriyor: ") +
                             adlar.join(QStringLiteral(", ")));
        }
        return true;
    }

    // A script the client could not take whole is refused before anything is made:
    // it would stop halfway, or never be read to its end.
    bool Okunabilir()
    {
        const QString neden = m_denetim.OkunamazlikNedeni(m_kaynak.Ad());
        return neden.isEmpty() || Basarisiz(neden);
    }

    // What the client reads: a file (the user's own .sql, or a small work file), or
    // else the script through a pipe, cleaned on its way when it has to be.
    bool GirdiSec()
    {
        if (m_tablolar)
            return FiltreliGirdi();
        if (m_sayim.Silinen > 0)
            Bildir(m_log, QStringLiteral("  ") + QString::number(m_sayim.Silinen) +
                              QStringLiteral(" satir temizlendi (CREATE DATABASE / USE)"));
        // UTF-16 reaches the client as UTF-8, as the table filter writes it.
        if (m_sayim.Silinen > 0 || m_utf16) {
            m_temizleyerek = true;
            m_betikBoyutu = m_sayim.TemizBoyut;
        } else if (!m_kaynak.Arsivden()) {
            m_betik = m_istek.KaynakDosya;
            m_betikBoyutu = DosyaBoyutu(m_betik);
        } else {
            m_betikBoyutu = m_kaynak.Boyut();
        }
        m_paralel = ParalelPlanla();
        return true;
    }

    // A dump of the tool's whose parts are known (an archive's sections, or where the
    // pass found them in a .sql) goes on several clients: its tables side by side.
    bool ParalelPlanla()
    {
        const int n = m_istek.Ayar.GeriYuklemeParalel;
        if (n < 2 || m_utf16 || !m_denetim.DumpAraci() || (m_kaynak.Arsivden() && !m_kaynak.Bolumlu()))
            return false;
        m_plan = m_harita.PlanYap(n, m_kaynak.Arsivden() ? m_kaynak.BolumBaslari() : QList<qint64>());
        if (m_plan.Tablolar.size() < 2)
            return false;
        QString satir = QStringLiteral("  Paralel geri yukleme: %1 istemci, %2 is")
                            .arg(QString::number(std::min<qsizetype>(n, m_plan.Tablolar.size())),
                                 QString::number(m_plan.Tablolar.size()));
        if (m_plan.BolunenTablo > 0)
            satir += QStringLiteral(", %1 tablo parcalara bolundu").arg(m_plan.BolunenTablo);
        Bildir(m_log, satir);
        // The plan in the debug log, for a run that goes wrong: each work's byte ranges.
        const auto araliklar = [](const TIs& is) {
            QStringList a;
            for (const TAralik& r : is.Araliklar)
                a << QStringLiteral("%1-%2").arg(r.Bas).arg(r.Son);
            return a.join(QLatin1Char(' '));
        };
        LogYaz(QStringLiteral("Paralel plan: once ") + araliklar(m_plan.Once) + QStringLiteral("; sonra ") +
               araliklar(m_plan.Sonra));
        for (const TIs& is : std::as_const(m_plan.Tablolar))
            LogYaz(QStringLiteral("Paralel plan: is ") + araliklar(is));
        return true;
    }

    // Table mode: the work file the pass wrote, cleaned, once every chosen name has
    // its section.
    bool FiltreliGirdi()
    {
        Bildir(m_log, QStringLiteral("  Tablolar filtreleniyor..."));
        if (!m_filtreHatasi.isEmpty()) {
            Bildir(m_log, QStringLiteral("  HATA: Filtreleme: ") + m_filtreHatasi);
            return Basarisiz(QStringLiteral("Tablo filtreleme basarisiz"));
        }
        if (!m_filtre.BaslikVar) {
            Bildir(m_log, QStringLiteral("  UYARI: SQL formati tanınmadı, filtreleme yapılamadı"));
            return Basarisiz(QStringLiteral("Tablo filtreleme basarisiz"));
        }
        Bildir(m_log, QStringLiteral("  ") + QString::number(m_istek.SeciliTablolar.size()) +
                          QStringLiteral(" tablo seçildi"));
        // A name the backup does not hold would restore nothing and look like success.
        QStringList eksik;
        for (const QString& t : m_istek.SeciliTablolar)
            if (!m_filtre.Bolumler.contains(t) && !eksik.contains(t))
                eksik << t;
        // A section the archive's index labels with a chosen name, whose content holds no
        // header of that name: the index lies about the content.
        if (m_bolumlerle &&
            std::any_of(eksik.cbegin(), eksik.cend(), [this](const QString& t) { return m_kaynak.DizindeVar(t); }))
            return Basarisiz(QStringLiteral("ZIP acilamadi: arsiv hasarli: ") + m_kaynak.Ad() +
                             QStringLiteral(" bolum dizini icerikle uyusmuyor"));
        if (!eksik.isEmpty())
            return Basarisiz(QStringLiteral("Yedekte bulunmayan tablolar: ") + eksik.join(QStringLiteral(", ")));
        if (m_filtre.YabanciVar)
            return Basarisiz(
                QStringLiteral("Secilen tablolarin bolumleri secilmeyen bir tabloyu da degistiriyor: ") +
                (m_filtre.Yabanci.isEmpty() ? QStringLiteral("(adi okunamadi)") : TekSatirda(m_filtre.Yabanci)));
        m_betik = m_filtreli;
        const QString temiz = SqlTemizle(m_betik, m_log);
        if (temiz != m_betik) {
            m_betik = temiz;
            m_temizlik.KlasorEkle(UstKlasor(temiz));
        }
        m_betikBoyutu = DosyaBoyutu(m_betik);
        return true;
    }

    bool VeritabaniHazirla()
    {
        // One run per database at a time: a backup of this database taken meanwhile would
        // hold half of what is being restored. A server that cannot be reached for the
        // lock fails the steps below with its own reason.
        QString kilitHatasi;
        if (!m_kilit.CalismaIcinAl(m_istek.Ayar, m_istek.HedefVeritabani, DurdurmaHatasi, kilitHatasi))
            return Basarisiz(kilitHatasi);
        if (!m_istek.DBOlustur || TDB::VeritabaniVarMi(m_istek.Ayar, m_istek.HedefVeritabani))
            return true;
        Bildir(m_log, QStringLiteral("  Hedef DB yok, olusturuluyor: ") + m_istek.HedefVeritabani);
        QString hata;
        if (!TDB::VeritabaniOlustur(m_istek.Ayar, m_istek.HedefVeritabani, hata))
            return Basarisiz(QStringLiteral("DB olusturulamadi: ") + hata);
        m_olusturuldu = true;
        return true;
    }

    // Only what the run made, and only while it still holds nothing. Never throws: it
    // runs while a failure leaves the run.
    void OlusturulaniGeriAl() noexcept
    {
        if (!m_olusturuldu)
            return;
        try {
            if (TDB::BosVeritabaniniSil(m_istek.Ayar, m_istek.HedefVeritabani))
                Bildir(m_log, QStringLiteral("  Olusturulan bos hedef DB silindi: ") + m_istek.HedefVeritabani);
        } catch (...) {
        }
    }

    AracSonucu ClientiCalistir(const QString& client, const QString& cnf, QString& akisHatasi)
    {
        if (m_log)
            Bildir(m_log, QStringLiteral("  SQL calistiriliyor (") + QString::number(m_betikBoyutu / 1024) +
                              QStringLiteral(" KB)..."));
        std::function<void(qint64)> okunan;
        if (m_ilerleme)
            okunan = [this](qint64 n) { IlerlemeBildir(m_ilerleme, TIlerleme::Istemci, n, m_betikBoyutu); };
        const QString& db = m_istek.HedefVeritabani;
        // A server that stopped answering must not hold the run for ever.
        const auto sinir = [this](AracIstegi& r) {
            BeklemeSiniriAyarla(r, m_istek.Ayar.BeklemeSiniri, SunucuYoklamasi(m_istek.Ayar));
        };
        if (m_paralel)
            return Paralel(client, cnf, sinir, akisHatasi);
        if (!m_betik.isEmpty())
            return ClientCalistir(client, cnf, db, m_betik, okunan, sinir);
        if (m_temizleyerek) {
            TTemizAkis akis(m_kaynak.Cihaz());
            return ClientCalistir(
                client, cnf, db,
                [&](char* hedef, qint64 boyut) {
                    const qint64 n = akis.Oku(hedef, boyut);
                    if (n < 0)
                        akisHatasi = akis.Hata();
                    return n;
                },
                okunan, sinir);
        }
        const std::unique_ptr<QIODevice> ham = m_kaynak.Cihaz();
        if (!ham->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw KaynakOkumaHatasi(ham->errorString());
        return ClientCalistir(
            client, cnf, db,
            [&](char* hedef, qint64 boyut) {
                const qint64 n = ham->read(hedef, boyut);
                if (n < 0)
                    akisHatasi = ham->errorString();
                return n;
            },
            okunan, sinir);
    }

    // Each client with the stall limit, and stopped when another one failed.
    AracSonucu Paralel(const QString& client, const QString& cnf, const std::function<void(AracIstegi&)>& sinir,
                       QString& akisHatasi)
    {
        const TIstemciProc calistir = [&](const std::function<qint64(char*, qint64)>& kaynak,
                                          const std::function<void(qint64)>& okunan,
                                          const std::function<bool()>& vazgec) {
            return ClientCalistir(client, cnf, m_istek.HedefVeritabani, kaynak, okunan, [&](AracIstegi& r) {
                sinir(r);
                r.Vazgec = vazgec;
            });
        };
        std::function<void(qint64, qint64)> ilerleme;
        if (m_ilerleme)
            ilerleme = [this](qint64 n, qint64 toplam) { IlerlemeBildir(m_ilerleme, TIlerleme::Istemci, n, toplam); };
        TParalelSonuc sonuc = ParalelCalistir(m_kaynak, m_plan, m_istek.Ayar.GeriYuklemeParalel, calistir, ilerleme);
        akisHatasi = sonuc.AkisHatasi;
        return sonuc.Arac;
    }

    // The verdict on the client's run.
    bool Sonuc(const AracSonucu& arac, const QString& akisHatasi)
    {
        if (!arac.Basladi)
            return Basarisiz(QStringLiteral("mysql client baslatilamadi"));
        if (!arac.Stderr.isEmpty()) {
            Bildir(m_log, QStringLiteral("  Cikti:"));
            Bildir(m_log, CiktiyiKisalt(KirpAscii(arac.Stderr)).replace(QLatin1Char('\n'), QStringLiteral("\n     ")));
        }
        if (arac.Takildi)
            return Basarisiz(TakilmaHatasi(m_istek.Ayar.Host, m_istek.Ayar.Port, arac));
        if (Durduruldu())
            return false;
        // The script could not be read to its end on its way to the client (a file that
        // changed, damaged data): the client was stopped, and nothing counts as restored.
        if (arac.GirisKesildi)
            return Basarisiz(QStringLiteral("Geri yukleme yarida kesildi, betik okunamadi: ") + akisHatasi);
        // A status that could not be collected is never taken for a clean exit.
        // The client's own reason goes with the headless run's line on standard error.
        if (!arac.DurumAlindi || arac.CikisKodu != 0)
            m_sonuc.AracHatasi = BelirleyiciHataSatiri(arac.Stderr);
        if (!arac.DurumAlindi)
            return Basarisiz(QStringLiteral("Geri yukleme basarisiz (cikis kodu alinamadi)"));
        if (arac.CikisKodu != 0)
            return Basarisiz(QStringLiteral("Geri yukleme basarisiz (cikis kodu ") + QString::number(arac.CikisKodu) +
                             QLatin1Char(')'));
        return true;
    }

    const TRestoreIstegi& m_istek;
    const TLogProc& m_log;
    const TIlerlemeProc& m_ilerleme;
    const bool m_tablolar;
    TRestoreSonuc m_sonuc;
    TBasarisizlik m_basarisizlik{m_sonuc.Hata, m_log};
    // Everything the run leaves in the temporary folder goes when it ends, however it
    // ends: the option file first, then the work folders in the order they were made.
    TemizlikBekcisi m_temizlik;
    TBetikKaynagi m_kaynak;
    // What the pass found.
    TBetikDenetimi m_denetim;
    TFiltreSonucu m_filtre;
    TTemizlikSayimi m_sayim;
    QString m_filtreli, m_filtreHatasi;
    // What the client reads: m_betik, else the script through a pipe.
    QString m_betik;
    qint64 m_betikBoyutu = 0;
    bool m_temizleyerek = false;
    TBolumHaritasi m_harita; // where the script's parts lie, for several clients
    TParalelPlan m_plan;
    bool m_paralel = false;
    bool m_utf16 = false;       // the script is UTF-16
    bool m_bolumlerle = false;  // the pass read only the sections the archive's index named
    bool m_olusturuldu = false; // the target database is the run's own
    TVeritabaniKilidi m_kilit;  // held from before the database is made to the run's end
};

} // namespace

TRestoreSonuc GeriYukle(const TRestoreIstegi& istek, const TLogProc& log, const TIlerlemeProc& ilerleme)
{
    return TGeriYukleme(istek, log, ilerleme).Calistir();
}

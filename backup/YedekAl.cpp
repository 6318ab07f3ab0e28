// One backup of one database: the dump tool writes straight into a new timestamped
// .sql file, the run judges the outcome and packs the file when asked. Two channels:
// the debug log gets a technical trace, the callback the lines meant for the user.
#include "backup/DumpKomutu.h"
#include "backup/ZipPaketleyici.h"
#include "backup/uBackupLogic.h"

#include "core/Metin.h"
#include "core/uLog.h"
#include "db/VeritabaniKilidi.h"
#include "platform/DiskeIsle.h"
#include "platform/GuvenliDosya.h"
#include "platform/Yollar.h"
#include "tools/Araclar.h"
#include "tools/Dosyalar.h"
#include "tools/SecenekDosyasi.h"
#include "tools/TemizlikBekcisi.h"
#include "tools/YedekDosyaAdi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// A dump that stays the backup goes to the disk while the tool writes it, so the flush
// after it waits for little. One that is packed is not sent: it goes once packed.
std::function<void(qint64)> DokumDiskeAkar(const QString& yol)
{
    return [yol, giden = quint64(0)](qint64) mutable {
        const quint64 boyut = quint64(qMax<qint64>(0, DosyaBoyutu(yol)));
        if (boyut - qMin(boyut, giden) < kDiskeYazmaAraligi)
            return;
        giden = boyut;
        DiskeYazmayaBaslat(yol);
    };
}

QString HataSatiri(const QString& hata) { return QStringLiteral("HATA: ") + hata; }

void CnfSilindi(const QString& yol, bool silindi)
{
    LogYaz((silindi ? QStringLiteral("CNF silindi: ") : QStringLiteral("CNF silinemedi: ")) + yol);
}

// Creates the folder with its parents, each new one readable by the owner only (a
// backup is a full copy of the customer's data); an unusable path raises an error.
void KlasorOlustur(const QString& klasor)
{
    if (KirpAscii(klasor).isEmpty())
        throw KelmorHata(QStringLiteral("Klasor adi bos"));
    YolBirlestir(klasor, QString()); // rejects characters no path may hold
    QString hata;
    if (!OzelKlasorOlustur(klasor, hata))
        throw KelmorHata(hata);
    if (!QFileInfo(klasor).isDir())
        throw KelmorHata(klasor + QStringLiteral(": klasor degil"));
}

// A file the run must get rid of; one that will not go ends the run with an error.
void DosyaSil(const QString& yol)
{
    if (QFileInfo::exists(yol) && !QFile::remove(yol))
        throw KelmorHata(yol + QStringLiteral(": silinemedi"));
}

// The ".zip.tmp" archives of this database's backups: what a run that died while packing
// left. Called only while the database's lock is held, so no live run owns them.
void ArtikArsivleriSil(const QString& klasor, const QString& veritabani)
{
    const QString ad = DosyaAdiTemizle(veritabani);
    const QString sonek = QStringLiteral(".tmp");
    for (const QFileInfo& f : QDir(klasor).entryInfoList({QStringLiteral("*.zip.tmp")}, QDir::Files | QDir::Hidden)) {
        YedekAdiParcalari p;
        if (YedekDosyaAdiCoz(f.fileName().chopped(sonek.size()), p) && p.Ad == ad && QFile::remove(f.filePath()))
            LogYaz(QStringLiteral("Yarim kalmis arsiv silindi: ") + f.filePath());
    }
}

QString YedekModAdi(TYedekMod mod)
{
    switch (mod) {
    case bmTam:
        return QStringLiteral("tam");
    case bmSadeceDB:
        return QStringLiteral("db");
    case bmTablolar:
        return QStringLiteral("tablolar");
    }
    return QStringLiteral("yedek");
}

// One backup run, in its stages. Every failure is told through the callback ("HATA: ")
// and kept in the result's Hata; the debug log gets the technical trace.
class TYedekleme {
public:
    TYedekleme(const TYedekIstegi& istek, const TLogProc& log, const TIlerlemeProc& ilerleme)
        : m_istek(istek), m_log(log), m_ilerleme(ilerleme)
    {}

    TYedekSonuc Calistir()
    {
        const TKelmorAyar& a = m_istek.Ayar;
        LogYaz(QStringLiteral("---------- YedekAl baslatildi ----------"));
        LogYazF("Veritabani: %s, Mod: %s, Hedef: %s", m_istek.Veritabani, YedekModAdi(m_istek.YedekMod),
                m_istek.HedefKlasor);
        LogYazF("Host: %s:%d, Kullanici: %s, Bin: %s", a.Host, a.Port, a.Kullanici, a.BinYolu);
        QString exe;
        if (!Hazirla(exe))
            return m_sonuc;
        // Until the tool has it, the reserved file is empty and no backup: every way out
        // goes through here first.
        const auto ayrilan = qScopeGuard([this] {
            if (!m_aracaVerildi && DosyaBoyutu(m_sqlYolu) == 0)
                QFile::remove(m_sqlYolu);
        });
        // However the run leaves from here, the option file (it holds the password)
        // goes first, then the closing line is written.
        const auto kapanis = qScopeGuard([] { LogYaz(QStringLiteral("---------- YedekAl bitti ----------")); });
        TemizlikBekcisi bekci;
        // An unfinished archive goes before the option file, as any packer the run made.
        const auto paketleyiciGider = qScopeGuard([this] { m_paketleyici.reset(); });
        QString cnf;
        if (Durduruldu() || !CnfHazirla(bekci, cnf))
            return m_sonuc;
        const QString komut = DumpKomutuOlustur(m_istek, cnf, exe);
        LogYaz(QStringLiteral("Komut: ") + komut);
        if (Durduruldu() || !Dump(exe, cnf, komut) || !Paketle())
            return m_sonuc;
        if (Durduruldu())
            return m_sonuc;
        m_sonuc.Basarili = true;
        m_sonuc.DosyaYolu = m_kalan;
        m_sonuc.Boyut = DosyaBoyutu(m_kalan);
        LogYazF("YedekAl BASARILI: %s (%d bytes)", m_sonuc.DosyaYolu, m_sonuc.Boyut);
        Bildir(m_log, QString());
        Bildir(m_log, QStringLiteral("YEDEK TAMAM"));
        Bildir(m_log, QStringLiteral("  Dosya: ") + QFileInfo(m_kalan).fileName());
        Bildir(m_log, QStringLiteral("  Konum: ") + UstKlasor(m_kalan));
        Bildir(m_log, AyiriciSatir());
        return m_sonuc;
    }

private:
    bool Basarisiz(const QString& hata) { return m_basarisizlik.Bildir(hata); }
    // The same, written to the debug log too.
    bool KayitliBasarisiz(const QString& hata)
    {
        LogYaz(HataSatiri(hata));
        return Basarisiz(hata);
    }
    // A stop signal (headless runs only) ends the run; a file that is complete stays.
    bool Durduruldu() { return m_basarisizlik.Durduruldu(); }

    // The tool, the target folder (made when missing) and the dump's name.
    bool Hazirla(QString& exe)
    {
        const TKelmorAyar& a = m_istek.Ayar;
        exe = DumpExeBul(a.BinYolu);
        LogYaz(QStringLiteral("DumpExeBul -> \"") + exe + QLatin1Char('"'));
        // The fixed text names the tools as the first system called them, everywhere.
        if (exe.isEmpty())
            return KayitliBasarisiz(QStringLiteral("mysqldump.exe veya mariadb-dump.exe bulunamadi: ") + a.BinYolu);

        // "~/yedek" is the home folder's; a relative folder would depend on where the
        // program was started (cron, systemd), so it is refused.
        QString hedef;
        if (!KlasoruCoz(m_istek.HedefKlasor, hedef))
            return KayitliBasarisiz(QStringLiteral("Hedef klasor tam yol olmali: ") + m_istek.HedefKlasor);
        if (!QFileInfo(hedef).isDir()) {
            LogYaz(QStringLiteral("Hedef klasor yok, olusturuluyor: ") + hedef);
            try {
                KlasorOlustur(hedef);
            } catch (const std::exception& e) {
                return KayitliBasarisiz(QStringLiteral("Hedef klasor olusturulamadi: ") + HataMesaji(e));
            }
        }

        // One run per database at a time (a backup and a restore of it never overlap). A
        // server that cannot be reached for the lock will not serve the dump either: the
        // tool then tells why.
        QString hata;
        if (!m_kilit.CalismaIcinAl(a, m_istek.Veritabani, DurdurmaHatasi, hata))
            return KayitliBasarisiz(hata);
        // Holding the lock, this database's unfinished archives are no live run's.
        if (m_kilit.Tutuyor())
            ArtikArsivleriSil(hedef, m_istek.Veritabani);

        // The backup file is created here, exclusively, under a name no other run holds.
        const QString mod = YedekModAdi(m_istek.YedekMod);
        if (!YedekDosyasiAyir(hedef, m_istek.Veritabani, mod, m_sqlYolu, hata,
                              [](const QString& ad) { LogYaz(QStringLiteral("Ad alinmis, sonraki saniye: ") + ad); }))
            return KayitliBasarisiz(hata);
        const QString sqlAdi = QFileInfo(m_sqlYolu).fileName();
        LogYaz(QStringLiteral("Cikti SQL: ") + m_sqlYolu);

        Bildir(m_log, AyiriciSatir());
        Bildir(m_log, QStringLiteral("Yedekleme basliyor: ") + m_istek.Veritabani);
        Bildir(m_log, QStringLiteral("  Mod: ") + mod);
        Bildir(m_log, QStringLiteral("  Hedef: ") + sqlAdi);
        return true;
    }

    bool CnfHazirla(TemizlikBekcisi& bekci, QString& cnf)
    {
        try {
            cnf = CnfOlustur(m_istek.Ayar);
        } catch (const std::exception& e) {
            return KayitliBasarisiz(QStringLiteral("Gecici config olusturulamadi: ") + HataMesaji(e));
        }
        bekci.DosyaEkle(cnf, CnfSilindi);
        LogYaz(QStringLiteral("CNF olusturuldu: ") + cnf);
        return true;
    }

    // Runs the dump tool and judges its end. With packing, the archive grows with the
    // dump: a packer follows the file from the moment the tool runs, so when the tool
    // ends only the tail is left. Whatever way the run leaves, an archive that was not
    // finished goes with the packer.
    bool Dump(const QString& exe, const QString& cnf, const QString& komut)
    {
        m_zipYolu = m_sqlYolu.chopped(4) + QStringLiteral(".zip");
        if (m_istek.ZipYap)
            m_paketleyici = std::make_unique<TZipPaketleyici>(
                m_sqlYolu, m_zipYolu, m_ilerleme, TZipPaketleyici::Yerlesim::Yeni,
                m_istek.Dogrulanacak ? TZipPaketleyici::Denetim::Dogrulayarak : TZipPaketleyici::Denetim::Acarak);
        const TKelmorAyar& a = m_istek.Ayar;
        const AracSonucu arac = ProcessCalistir(
            exe, DumpArgumanlari(m_istek, cnf), komut, m_sqlYolu,
            [&] {
                if (m_paketleyici)
                    m_paketleyici->Baslat();
            },
            [&](AracIstegi& r) {
                BeklemeSiniriAyarla(r, a.BeklemeSiniri, SunucuYoklamasi(a));
                if (!m_paketleyici)
                    r.Ilerleme = DokumDiskeAkar(m_sqlYolu);
            });
        // "GetLastError=" and "CreateProcess hatasi" are the program's fixed texts, from
        // the system it was first written for; they stay the same on every system, as
        // support reads the logs by them.
        const QString sistemHatasi = QStringLiteral(" GetLastError=") + QString::number(arac.SistemHatasi) +
                                     QStringLiteral(" (") + arac.SistemHataMetni + QLatin1Char(')');
        if (!arac.Basladi) {
            const QString hata = QStringLiteral("mysqldump baslatilamadi (CreateProcess hatasi)");
            LogYaz(HataSatiri(hata) + sistemHatasi);
            return Basarisiz(hata + QStringLiteral(": ") + arac.SistemHataMetni);
        }
        m_aracaVerildi = true;
        if (arac.DurumAlindi)
            LogYazF("Process bitti, exit code: %d", qint32(arac.CikisKodu));
        else
            LogYaz(QStringLiteral("Process bitti, exit code alinamadi") + sistemHatasi);
        return DumpKarari(arac);
    }

    bool DumpKarari(const AracSonucu& arac)
    {
        if (!arac.Stderr.isEmpty()) {
            // Both line ends, the other platform's and this one's, become one separator.
            QString tek = arac.Stderr;
            tek.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
            tek.replace(QLatin1Char('\n'), QStringLiteral(" | "));
            LogYaz(QStringLiteral("STDERR: ") + tek);
        }
        const bool stderrHata = !arac.Stderr.isEmpty() && StderrHataVarMi(arac.Stderr, m_log);

        // A server that stopped answering: the tool was stopped, the line names the server.
        if (arac.Takildi) {
            const QString hata = TakilmaHatasi(m_istek.Ayar.Host, m_istek.Ayar.Port, arac);
            LogYaz(HataSatiri(hata));
            m_paketleyici.reset();
            DosyaSil(m_sqlYolu);
            return Basarisiz(hata);
        }
        // A status that could not be collected is never taken for a clean exit. The
        // tool's own reason goes with the headless run's line on standard error.
        if (!arac.DurumAlindi || arac.CikisKodu != 0 || stderrHata) {
            m_sonuc.AracHatasi = BelirleyiciHataSatiri(arac.Stderr);
            return DumpuAt(arac.DurumAlindi ? QStringLiteral("Dump basarisiz (cikis kodu: ") +
                                                  QString::number(arac.CikisKodu) + QLatin1Char(')')
                                            : QStringLiteral("Dump basarisiz (cikis kodu alinamadi)"));
        }
        m_sqlBoyut = DosyaBoyutu(m_sqlYolu);
        if (!QFileInfo::exists(m_sqlYolu) || m_sqlBoyut == 0)
            return DumpuAt(QStringLiteral("Yedek dosyasi olusmadi veya bos"));
        return true;
    }

    // A failed dump is no backup: it goes, with its unfinished archive. A stop signal
    // is told in its place.
    bool DumpuAt(const QString& hata)
    {
        if (!Durduruldu())
            Basarisiz(hata);
        m_paketleyici.reset(); // it holds the dump open, and Windows removes no file that is open
        DosyaSil(m_sqlYolu);
        return false;
    }

    // The archive is finished and named, and only then the dump goes; the backup that
    // stays is on disk.
    bool Paketle()
    {
        Bildir(m_log, QStringLiteral("  SQL tamam: ") + QString::number(m_sqlBoyut / 1024) + QStringLiteral(" KB"));
        m_kalan = m_sqlYolu;
        bool diskte = false;
        if (m_paketleyici) {
            Bildir(m_log, QStringLiteral("  ZIP olusturuluyor..."));
            const bool paketlendi = m_paketleyici->Bitir(m_log);
            m_sonuc.AkanDogrulama = m_paketleyici->AkanDogrulama();
            m_paketleyici.reset();
            if (paketlendi) {
                Bildir(m_log, QStringLiteral("  ZIP tamam: ") + QString::number(DosyaBoyutu(m_zipYolu) / 1024) +
                                  QStringLiteral(" KB"));
                // The archive is on disk under its name: only now may the dump go.
                DosyaSil(m_sqlYolu);
                m_kalan = m_zipYolu;
                diskte = true;
            } else {
                Bildir(m_log, QStringLiteral("  UYARI: ZIP olusturulamadi, SQL birakildi"));
            }
        }
        // The dump that stays is flushed to disk with its folder entry before the run
        // reports it (and before the headless run deletes older backups).
        QString diskHatasi;
        if (!diskte && !(DosyaDiskeIsle(m_kalan, diskHatasi) && KlasorDiskeIsle(UstKlasor(m_kalan), diskHatasi))) {
            Basarisiz(QStringLiteral("Yedek diske yazilamadi: ") + diskHatasi);
            QFile::remove(m_kalan);
            return false;
        }
        return true;
    }

    const TYedekIstegi& m_istek;
    const TLogProc& m_log;
    const TIlerlemeProc& m_ilerleme;
    TYedekSonuc m_sonuc;
    TBasarisizlik m_basarisizlik{m_sonuc.Hata, m_log};
    QString m_sqlYolu, m_zipYolu;
    qint64 m_sqlBoyut = 0;
    std::unique_ptr<TZipPaketleyici> m_paketleyici;
    QString m_kalan;             // the backup that stays: the dump or its archive
    TVeritabaniKilidi m_kilit;   // held for the whole run
    bool m_aracaVerildi = false; // the tool has the reserved file
};

} // namespace

TYedekSonuc YedekAl(const TYedekIstegi& istek, const TLogProc& log, const TIlerlemeProc& ilerleme)
{
    return TYedekleme(istek, log, ilerleme).Calistir();
}

// One backup of one database: the dump tool writes straight into a new timestamped
// .sql file, the run judges the outcome and packs the file when asked. Two channels:
// the debug log gets a technical trace, the callback the lines meant for the user.
#include "backup/DumpKomutu.h"
#include "backup/ZipPaketleyici.h"
#include "backup/uBackupLogic.h"

#include "core/Metin.h"
#include "core/uLog.h"
#include "platform/DiskeIsle.h"
#include "platform/GuvenliDosya.h"
#include "platform/Yollar.h"
#include "tools/Araclar.h"
#include "tools/SecenekDosyasi.h"
#include "tools/TemizlikBekcisi.h"
#include "tools/YedekDosyaAdi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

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

QString Klasoru(const QString& yol)
{
    const QString k = QFileInfo(yol).path();
    return k.size() > 1 && (k.endsWith(QLatin1Char('/')) || k.endsWith(QLatin1Char('\\'))) ? k.chopped(1) : k;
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

} // namespace

TYedekSonuc YedekAl(const TYedekIstegi& istek, const TLogProc& log, const TIlerlemeProc& ilerleme)
{
    const TKelmorAyar& a = istek.Ayar;
    LogYaz(QStringLiteral("---------- YedekAl baslatildi ----------"));
    LogYazF("Veritabani: %s, Mod: %s, Hedef: %s", istek.Veritabani, YedekModAdi(istek.YedekMod), istek.HedefKlasor);
    LogYazF("Host: %s:%d, Kullanici: %s, Bin: %s", a.Host, a.Port, a.Kullanici, a.BinYolu);

    TYedekSonuc sonuc;
    auto basarisiz = [&](const QString& hata) {
        sonuc.Hata = hata;
        Bildir(log, HataSatiri(hata));
        return sonuc;
    };

    const QString exe = DumpExeBul(a.BinYolu);
    LogYaz(QStringLiteral("DumpExeBul -> \"") + exe + QLatin1Char('"'));
    if (exe.isEmpty()) {
        const QString hata = QStringLiteral("mysqldump.exe veya mariadb-dump.exe bulunamadi: ") + a.BinYolu;
        LogYaz(HataSatiri(hata));
        return basarisiz(hata);
    }

    // "~/yedek" is the home folder's; a relative folder would depend on where the
    // program was started (cron, systemd), so it is refused.
    QString hedef;
    if (!KlasoruCoz(istek.HedefKlasor, hedef)) {
        const QString hata = QStringLiteral("Hedef klasor tam yol olmali: ") + istek.HedefKlasor;
        LogYaz(HataSatiri(hata));
        return basarisiz(hata);
    }
    if (!QFileInfo(hedef).isDir()) {
        LogYaz(QStringLiteral("Hedef klasor yok, olusturuluyor: ") + hedef);
        try {
            KlasorOlustur(hedef);
        } catch (const std::exception& e) {
            const QString hata = QStringLiteral("Hedef klasor olusturulamadi: ") + HataMesaji(e);
            LogYaz(HataSatiri(hata));
            return basarisiz(hata);
        }
    }

    const QString sqlAdi = YedekDosyaAdi(istek.Veritabani, YedekModAdi(istek.YedekMod), QDateTime::currentDateTime());
    const QString sqlYolu = YolBirlestir(hedef, sqlAdi);
    LogYaz(QStringLiteral("Cikti SQL: ") + sqlYolu);

    Bildir(log, AyiriciSatir());
    Bildir(log, QStringLiteral("Yedekleme basliyor: ") + istek.Veritabani);
    Bildir(log, QStringLiteral("  Mod: ") + YedekModAdi(istek.YedekMod));
    Bildir(log, QStringLiteral("  Hedef: ") + sqlAdi);

    // However the run leaves from here, the option file (it holds the password)
    // goes first, then the closing line is written.
    const auto kapanis = qScopeGuard([] { LogYaz(QStringLiteral("---------- YedekAl bitti ----------")); });
    TemizlikBekcisi bekci;
    // A stop signal (headless runs only) ends the run; a file that is complete stays.
    auto durduruldu = [&] {
        const QString hata = DurdurmaHatasi();
        if (hata.isEmpty())
            return false;
        basarisiz(hata);
        return true;
    };
    if (durduruldu())
        return sonuc;

    QString cnf;
    try {
        cnf = CnfOlustur(a);
    } catch (const std::exception& e) {
        const QString hata = QStringLiteral("Gecici config olusturulamadi: ") + HataMesaji(e);
        LogYaz(HataSatiri(hata));
        return basarisiz(hata);
    }
    bekci.DosyaEkle(cnf, CnfSilindi);
    LogYaz(QStringLiteral("CNF olusturuldu: ") + cnf);

    const QString komut = DumpKomutuOlustur(istek, cnf, exe);
    LogYaz(QStringLiteral("Komut: ") + komut);
    if (durduruldu())
        return sonuc;

    // With packing, the archive grows with the dump: a packer follows the file from the
    // moment the tool runs, so when the tool ends only the tail is left. Whatever way
    // the run leaves, an archive that was not finished goes with the packer.
    const QString zipYolu = sqlYolu.chopped(4) + QStringLiteral(".zip");
    std::unique_ptr<TZipPaketleyici> paketleyici;
    if (istek.ZipYap)
        paketleyici = std::make_unique<TZipPaketleyici>(sqlYolu, zipYolu, ilerleme);
    const AracSonucu arac = ProcessCalistir(exe, DumpArgumanlari(istek, cnf), komut, sqlYolu, [&] {
        if (paketleyici)
            paketleyici->Baslat();
    });
    const QString sistemHatasi = QStringLiteral(" GetLastError=") + QString::number(arac.SistemHatasi) +
                                 QStringLiteral(" (") + arac.SistemHataMetni + QLatin1Char(')');
    if (!arac.Basladi) {
        const QString hata = QStringLiteral("mysqldump baslatilamadi (CreateProcess hatasi)");
        LogYaz(HataSatiri(hata) + sistemHatasi);
        // The output file may already exist, empty: it is no backup.
        if (QFileInfo(sqlYolu).isFile() && DosyaBoyutu(sqlYolu) == 0)
            QFile::remove(sqlYolu);
        return basarisiz(hata + QStringLiteral(": ") + arac.SistemHataMetni);
    }

    if (arac.DurumAlindi)
        LogYazF("Process bitti, exit code: %d", qint32(arac.CikisKodu));
    else
        LogYaz(QStringLiteral("Process bitti, exit code alinamadi") + sistemHatasi);
    if (!arac.Stderr.isEmpty()) {
        // Both line ends, the other platform's and this one's, become one separator.
        QString tek = arac.Stderr;
        tek.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        tek.replace(QLatin1Char('\n'), QStringLiteral(" | "));
        LogYaz(QStringLiteral("STDERR: ") + tek);
    }
    const bool stderrHata = !arac.Stderr.isEmpty() && StderrHataVarMi(arac.Stderr, log);

    // A status that could not be collected is never taken for a clean exit.
    if (!arac.DurumAlindi || arac.CikisKodu != 0 || stderrHata) {
        if (!durduruldu())
            basarisiz(arac.DurumAlindi ? QStringLiteral("Dump basarisiz (cikis kodu: ") +
                                             QString::number(arac.CikisKodu) + QLatin1Char(')')
                                       : QStringLiteral("Dump basarisiz (cikis kodu alinamadi)"));
        paketleyici.reset(); // it holds the dump open, and Windows removes no file that is open
        DosyaSil(sqlYolu);
        return sonuc;
    }

    const qint64 sqlBoyut = DosyaBoyutu(sqlYolu);
    if (!QFileInfo::exists(sqlYolu) || sqlBoyut == 0) {
        if (!durduruldu())
            basarisiz(QStringLiteral("Yedek dosyasi olusmadi veya bos"));
        paketleyici.reset();
        DosyaSil(sqlYolu);
        return sonuc;
    }

    Bildir(log, QStringLiteral("  SQL tamam: ") + QString::number(sqlBoyut / 1024) + QStringLiteral(" KB"));
    QString kalan = sqlYolu;
    bool diskte = false;
    if (paketleyici) {
        Bildir(log, QStringLiteral("  ZIP olusturuluyor..."));
        const bool paketlendi = paketleyici->Bitir(log);
        paketleyici.reset();
        if (paketlendi) {
            Bildir(log, QStringLiteral("  ZIP tamam: ") + QString::number(DosyaBoyutu(zipYolu) / 1024) +
                            QStringLiteral(" KB"));
            // The archive is on disk under its name: only now may the dump go.
            DosyaSil(sqlYolu);
            kalan = zipYolu;
            diskte = true;
        } else {
            Bildir(log, QStringLiteral("  UYARI: ZIP olusturulamadi, SQL birakildi"));
        }
    }
    // The dump that stays is flushed to disk with its folder entry before the run
    // reports it (and before the headless run deletes older backups).
    QString diskHatasi;
    if (!diskte && !(DosyaDiskeIsle(kalan, diskHatasi) && KlasorDiskeIsle(Klasoru(kalan), diskHatasi))) {
        basarisiz(QStringLiteral("Yedek diske yazilamadi: ") + diskHatasi);
        QFile::remove(kalan);
        return sonuc;
    }
    if (durduruldu())
        return sonuc;

    sonuc.Basarili = true;
    sonuc.DosyaYolu = kalan;
    sonuc.Boyut = DosyaBoyutu(kalan);
    LogYazF("YedekAl BASARILI: %s (%d bytes)", sonuc.DosyaYolu, sonuc.Boyut);

    Bildir(log, QString());
    Bildir(log, QStringLiteral("YEDEK TAMAM"));
    Bildir(log, QStringLiteral("  Dosya: ") + QFileInfo(kalan).fileName());
    Bildir(log, QStringLiteral("  Konum: ") + Klasoru(kalan));
    Bildir(log, AyiriciSatir());
    return sonuc;
}

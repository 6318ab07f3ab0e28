#include "app/BassizYedek.h"

#include "app/KomutSatiri.h"
#include "backup/uBackupLogic.h"
#include "core/Metin.h"
#include "core/uConfig.h"
#include "core/uLog.h"
#include "platform/Sistem.h"
#include "platform/Yollar.h"
#include "restore/uRestoreLogic.h"
#include "tools/AracCalistir.h"
#include "tools/YedekDosyaAdi.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kHata = QStringLiteral("BASSIZ YEDEK HATA: ");
// How many backups of a database the headless command keeps.
constexpr int kTutulanYedek = 10;

QString Kullanim()
{
    return kHata + QStringLiteral("DB adi bos. Kullanim: ") + ProgramAdi() + QStringLiteral(" /yedek <dbadi>");
}

// The proof the settings ask for after a backup (for an archive, on the check its
// packing made as it wrote it). A backup that fails it fails the run, renamed aside,
// and no retention runs.
bool YedegiKanitla(const TKelmorAyar& ayar, const TYedekSonuc& yedek, const QString& onek, const TLogProc& log)
{
    const TDogrulamaSonucu dogrulama =
        YedegiDogrula(yedek.DosyaYolu, ayar.Dogrulama, ayar, log, {}, yedek.AkanDogrulama.get());
    if (dogrulama.Basarili)
        return true;
    HataSatiri(kHata + onek + QStringLiteral("Yedek dogrulanamadi: ") + dogrulama.TamHata() +
               QStringLiteral(" (dosya: ") + dogrulama.Dosya + QLatin1Char(')'));
    return false;
}

// `onek` names the database in the failure line when several are backed up in one run.
int TekYedek(const QString& dbAdi, const QString& onek)
{
    const TLogProc log = [&onek](const QString& satir) {
        LogYaz(QStringLiteral("[yedek] ") + satir);
        // A warning of a run that still succeeds (the dump kept unpacked) is news for the
        // admin as much as a failure: cron mails standard error.
        UyariysaHatayaYaz(satir, onek);
    };
    if (KirpAscii(dbAdi).isEmpty()) {
        HataSatiri(Kullanim());
        return 2;
    }
    LogYaz(QStringLiteral("BASSIZ YEDEK basliyor: db=") + dbAdi);
    TKelmorAyar ayar;
    AyarlariYukle(ayar);

    TYedekIstegi istek;
    istek.Ayar = ayar;
    istek.Veritabani = dbAdi;
    istek.YedekMod = bmTam;
    istek.HedefKlasor = ayar.YedekKlasoru;
    istek.ZipYap = ayar.ZipYap;
    istek.Dogrulanacak = ayar.Dogrulama > dzYok;

    TYedekSonuc sonuc;
    try {
        sonuc = YedekAl(istek, log);
    } catch (const std::exception& e) {
        // A path the run could not use, or a file it could not delete: still a failed run.
        HataSatiri(kHata + onek + HataMesaji(e));
        return 1;
    }
    if (!sonuc.Basarili) {
        // The tool's own reason ("Access denied ...", "Got errno 28 ...") goes with the
        // line, so that cron's mail and the journal say why, not only the exit code.
        HataSatiri(kHata + onek + sonuc.Hata +
                   (sonuc.AracHatasi.isEmpty() ? QString() : QStringLiteral(": ") + sonuc.AracHatasi));
        return 1;
    }
    if (!YedegiKanitla(ayar, sonuc, onek, log))
        return 1;
    EskiYedekleriSil(istek.HedefKlasor, dbAdi, kTutulanYedek, sonuc.DosyaYolu);
    LogYazF("BASSIZ YEDEK OK: %s (%d bytes)%s", sonuc.DosyaYolu, sonuc.Boyut,
            ayar.Dogrulama > 0 ? QStringLiteral(" (dogrulandi)") : QString());
    return 0;
}

} // namespace

int BassizYedek(const QString& dbAdi) { return TekYedek(dbAdi, QString()); }

int BassizYedekler(const QStringList& adlar)
{
    if (adlar.size() <= 1)
        return BassizYedek(adlar.value(0));
    // A blank word (an empty variable in a script) is a mistake in the command: nothing
    // runs rather than a backup silently missing.
    for (const QString& ad : adlar)
        if (KirpAscii(ad).isEmpty()) {
            HataSatiri(Kullanim());
            return 2;
        }
    int kod = 0;
    for (const QString& ad : adlar) {
        const QString onek = QStringLiteral("db=") + ad + QStringLiteral(": ");
        // After a stop no further backup begins; each one left out is named.
        const QString durdurma = DurdurmaHatasi();
        if (!durdurma.isEmpty()) {
            HataSatiri(kHata + onek + durdurma);
            kod = 1;
            continue;
        }
        if (TekYedek(ad, onek) != 0)
            kod = 1;
    }
    return kod;
}

void EskiYedekleriSil(const QString& klasor, const QString& dbAdi, int tutulacak, const QString& yeniYedek)
{
    try {
        // The same folder the run wrote into: "~/" expanded, a relative one refused.
        QString yer;
        if (tutulacak <= 0 || KirpAscii(klasor).isEmpty() || !KlasoruCoz(klasor, yer) || !QFileInfo(yer).isDir())
            return;
        // Only this database's own backups, named as the run names them; a bare
        // "<name>_*" would also take another database's ("shop" and "shop_test"). Where
        // file names are case-sensitive, "Shop" is another database with other files;
        // the mode word and the extension match in any case.
        const QString ad = DosyaAdiTemizle(dbAdi);
        const Qt::CaseSensitivity harf = DosyaAdlariHarfDuyarli() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const QString yeni = QFileInfo(yeniYedek).fileName();
        // A name dated over a day ahead comes from a clock that was once wrong: counted,
        // it would stand for a backup of the future and push every new one out until
        // the clock caught up; deleted, it might be a good backup. It is only named.
        const QString ileriSinir = YedekDamgasi(QDateTime::currentDateTime().addDays(1));
        struct Yedek {
            QString Damga;
            QString Ad;
            QString Yol;
            bool Tam; // mode word "tam": the headless run's own full backups
        };
        QList<Yedek> yedekler;
        QDirIterator it(yer, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            YedekAdiParcalari p;
            if (YedekDosyaAdiCoz(it.fileName(), p) && p.Ad.compare(ad, harf) == 0)
                yedekler.append({p.Damga, it.fileName(), it.filePath(), p.Mod == QLatin1String("tam")});
        }
        // Newest first by the time in the name, whatever the mode word; the stamp text
        // sorts as the times it stands for.
        std::sort(yedekler.begin(), yedekler.end(),
                  [](const Yedek& x, const Yedek& y) { return x.Damga != y.Damga ? x.Damga > y.Damga : x.Ad < y.Ad; });
        QList<Yedek> sayilacak;
        for (const Yedek& y : yedekler) {
            if (y.Damga > ileriSinir)
                HataSatiri(QStringLiteral("UYARI: ileri tarihli yedek: ") + y.Ad);
            else
                sayilacak.append(y);
        }
        // The newest complete full backups, one per time stamp (a .sql left beside its
        // .zip is the same backup). A wizard's backup of some tables, or a file cut
        // short, is no backup to fall back on and never takes the place of one.
        int tamSayisi = 0;
        QString enEskiTutulan;
        for (const Yedek& y : sayilacak) {
            if (tamSayisi == tutulacak)
                break;
            if (!y.Tam || y.Damga == enEskiTutulan || !YedekTamMi(y.Yol))
                continue;
            ++tamSayisi;
            enEskiTutulan = y.Damga;
        }
        // Fewer than that many: nothing is old enough to go.
        if (tamSayisi < tutulacak)
            return;
        for (const Yedek& y : sayilacak)
            if (y.Damga < enEskiTutulan && y.Ad != yeni)
                QFile::remove(y.Yol); // one that will not go is skipped
    } catch (...) {
        // The retention never fails the backup that ran before it.
    }
}

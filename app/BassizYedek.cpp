#include "app/BassizYedek.h"

#include "backup/uBackupLogic.h"
#include "core/Metin.h"
#include "core/uConfig.h"
#include "core/uLog.h"
#include "tools/YedekDosyaAdi.h"

#include <QCollator>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

KomutModu KomutModuBul(const QStringList& argumanlar)
{
    if (argumanlar.isEmpty())
        return KomutModu::Pencereli;
    if (AsciiEsit(argumanlar.first(), u"/yedek"))
        return KomutModu::Yedek;
    if (AsciiEsit(argumanlar.first(), u"/geriyukle"))
        return KomutModu::GeriYukle;
    return KomutModu::Pencereli;
}

int BassizYedek(const QString& dbAdi)
{
    const TLogProc log = [](const QString& satir) { LogYaz(QStringLiteral("[yedek] ") + satir); };
    if (KirpAscii(dbAdi).isEmpty()) {
        LogYaz(QStringLiteral("BASSIZ YEDEK HATA: DB adi bos. Kullanim: KelmorBackup.exe /yedek <dbadi>"));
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

    TYedekSonuc sonuc;
    try {
        sonuc = YedekAl(istek, log);
    } catch (const std::exception& e) {
        // A path the run could not use, or a file it could not delete: still a failed run.
        LogYaz(QStringLiteral("BASSIZ YEDEK HATA: ") + HataMesaji(e));
        return 1;
    }
    if (!sonuc.Basarili) {
        LogYaz(QStringLiteral("BASSIZ YEDEK HATA: ") + sonuc.Hata);
        return 1;
    }
    EskiYedekleriSil(istek.HedefKlasor, dbAdi, 10);
    LogYazF("BASSIZ YEDEK OK: %s (%d bytes)", sonuc.DosyaYolu, sonuc.Boyut);
    return 0;
}

void EskiYedekleriSil(const QString& klasor, const QString& dbAdi, int tutulacak)
{
    try {
        if (tutulacak <= 0 || klasor.isEmpty() || !QFileInfo(klasor).isDir())
            return;
        // Only this database's own backups, named as the run names them; a bare
        // "<name>_*" would also take another database's ("shop" and "shop_test").
        const QString ad = DosyaAdiTemizle(dbAdi);
        QStringList yollar;
        QDirIterator it(klasor, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            YedekAdiParcalari p;
            if (YedekDosyaAdiCoz(it.fileName(), p) && p.Ad.compare(ad, Qt::CaseInsensitive) == 0)
                yollar << it.filePath();
        }
        QCollator siralama;
        siralama.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(yollar.begin(), yollar.end(),
                  [&](const QString& x, const QString& y) { return siralama.compare(x, y) < 0; });
        for (qsizetype i = 0; i < yollar.size() - tutulacak; ++i)
            QFile::remove(yollar.at(i)); // one that will not go is skipped
    } catch (...) {
        // The retention never fails the backup that ran before it.
    }
}

#include "restore/BetikGecisi.h"
#include "restore/BetikKaynagi.h"
#include "restore/uRestoreLogic.h"

#include "core/Metin.h"
#include "platform/DiskeIsle.h"
#include "tools/Araclar.h"
#include "tools/TemizlikBekcisi.h"

#include <QFile>
#include <QFileInfo>

namespace {

// An archive is known by its first bytes (a local header, or the end record of an empty
// archive), whatever its name: a packing run's unfinished ".zip.tmp" is an archive, and
// its missing end refuses it before anything is created. A ".zip" name that holds
// something else is still opened as an archive and refused as one.
bool ArsivMi(const QString& yol)
{
    QFile f(yol);
    char imza[4] = {};
    if (f.open(QIODevice::ReadOnly) && f.read(imza, 4) == 4 && imza[0] == 'P' && imza[1] == 'K' &&
        ((imza[2] == 3 && imza[3] == 4) || (imza[2] == 5 && imza[3] == 6)))
        return true;
    return AsciiSonEk(yol, u".zip");
}

// The entry's bare file name: folders dropped ("/" and "\" both separate), so the
// file always lands directly in the work folder. Empty when nothing usable is left.
QString YalinAd(const QString& girdi)
{
    const qsizetype kes = std::max(girdi.lastIndexOf(QLatin1Char('/')), girdi.lastIndexOf(QLatin1Char('\\')));
    const QString ad = girdi.mid(kes + 1);
    if (ad.isEmpty() || ad == QLatin1String(".") || ad == QLatin1String(".."))
        return QString();
    for (const QChar c : ad) {
        // Characters that would name a drive, a device or nothing valid on Windows.
        if (c.unicode() < 32 || QStringView(u":*?\"<>|").contains(c))
            return QString();
    }
    return ad;
}

const QString kAcilamadi = QStringLiteral("  HATA: ZIP acilamadi: ");
const QString kBetikYok = QStringLiteral("  HATA: ZIP icinde .sql dosyasi yok");

QString AcilisSatiri(const QString& ad) { return QStringLiteral("  ZIP acildi: ") + ad; }

QString UyariSatiri(const QString& kullanilan, const QStringList& kullanilmayan)
{
    return QStringLiteral("  UYARI: ZIP icinde birden fazla .sql dosyasi var; kullanilan: ") + kullanilan +
           QStringLiteral(", kullanilmayan: ") + kullanilmayan.join(QStringLiteral(", "));
}

// A reader's message without the archive's path in front (the run names the file).
QString Neden(const QString& mesaj, const QString& yol)
{
    const QString onEk = yol + QStringLiteral(": ");
    return mesaj.startsWith(onEk) ? mesaj.mid(onEk.size()) : mesaj;
}

} // namespace

int ZipBetigiSec(const TZipOkuyucu& zip, QString& ad, QStringList& kullanilmayan)
{
    // The first usable script; the walk goes on through the directory only to name
    // the other scripts, which are not used.
    int secilen = -1;
    ad.clear();
    kullanilmayan.clear();
    for (int i = 0; i < zip.Girdiler().size(); ++i) {
        const QString& girdiAdi = zip.Girdiler().at(i).Ad;
        if (!AsciiSonEk(girdiAdi, u".sql"))
            continue;
        const QString yalin = YalinAd(girdiAdi);
        if (yalin.isEmpty() || secilen >= 0) {
            kullanilmayan << girdiAdi;
            continue;
        }
        secilen = i;
        ad = yalin;
    }
    return secilen;
}

bool TBetikKaynagi::Ac(const QString& yol, QString& hataSatiri)
{
    m_yol = yol;
    m_arsiv = ArsivMi(yol);
    if (!m_arsiv) {
        m_ad = QFileInfo(yol).fileName();
        m_boyut = DosyaBoyutu(yol);
        return true;
    }
    if (!m_zip.Ac(yol)) {
        hataSatiri = kAcilamadi + m_zip.Neden();
        return false;
    }
    m_girdi = ZipBetigiSec(m_zip, m_ad, m_kullanilmayan);
    if (m_girdi < 0) {
        hataSatiri = kBetikYok;
        return false;
    }
    m_boyut = qint64(m_zip.Girdiler().at(m_girdi).Boyut);
    m_bolumler = TZipOkuyucu::Bolumler(m_zip.Girdiler().at(m_girdi));
    return true;
}

std::unique_ptr<QIODevice> TBetikKaynagi::SeciliBolumler(const QStringList& secili, qint64& boyut)
{
    if (m_bolumler.isEmpty())
        return nullptr;
    // The preamble (the first section), the chosen tables' sections, and the last one
    // (it ends with the dump tool's completion line): every section a chosen name's
    // header stands in, and what the checks look at in the whole script.
    QList<TZipBolum> gerekli;
    boyut = 0;
    for (qsizetype i = 0; i < m_bolumler.size(); ++i) {
        const TZipBolum& b = m_bolumler[i];
        if (i == 0 || b.Son || secili.contains(QString::fromUtf8(b.Etiket))) {
            gerekli << b;
            boyut += qint64(b.Boy);
        }
    }
    std::unique_ptr<QIODevice> cihaz = m_zip.BolumAkisi(m_zip.Girdiler().at(m_girdi), gerekli);
    if (!cihaz)
        throw KaynakOkumaHatasi(m_zip.Hata());
    return cihaz;
}

QStringList TBetikKaynagi::AcilisSatirlari() const
{
    if (!m_arsiv)
        return {};
    QStringList satirlar{AcilisSatiri(m_ad)};
    if (!m_kullanilmayan.isEmpty())
        satirlar << UyariSatiri(m_zip.Girdiler().at(m_girdi).Ad, m_kullanilmayan);
    return satirlar;
}

std::unique_ptr<QIODevice> TBetikKaynagi::Cihaz()
{
    if (!m_arsiv)
        return std::make_unique<QFile>(m_yol);
    std::unique_ptr<QIODevice> cihaz = m_zip.GirdiAkisi(m_zip.Girdiler().at(m_girdi), true);
    if (!cihaz)
        throw KaynakOkumaHatasi(m_zip.Hata());
    return cihaz;
}

QString ZipAc(const QString& zipYolu, const TLogProc& log)
{
    TZipOkuyucu zip;
    if (!zip.Ac(zipYolu)) {
        Bildir(log, kAcilamadi + zip.Neden());
        return QString();
    }
    QString ad;
    QStringList kullanilmayan;
    const int secilen = ZipBetigiSec(zip, ad, kullanilmayan);
    if (secilen < 0) {
        Bildir(log, kBetikYok);
        return QString();
    }
    const TZipGirdi& girdi = zip.Girdiler().at(secilen);
    QString klasor;
    try {
        klasor = GeciciKlasorOlustur();
        const QString yol = klasor + QLatin1Char('/') + ad;
        QFile cikti(yol);
        if (!cikti.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw KelmorHata(yol + QStringLiteral(": ") + cikti.errorString());
        QString yazmaHatasi;
        const bool tamam = zip.GirdiyiOku(girdi, [&](const char* veri, qint64 n) {
            if (TumunuYaz(cikti, veri, n))
                return true;
            yazmaHatasi = yol + QStringLiteral(": ") + cikti.errorString();
            return false;
        });
        if (!yazmaHatasi.isEmpty())
            throw KelmorHata(yazmaHatasi);
        if (!tamam)
            throw KelmorHata(zip.Neden());
        if (!cikti.flush())
            throw KelmorHata(yol + QStringLiteral(": ") + cikti.errorString());
        cikti.close();
        Bildir(log, AcilisSatiri(ad));
        if (!kullanilmayan.isEmpty())
            Bildir(log, UyariSatiri(girdi.Ad, kullanilmayan));
        return yol;
    } catch (const std::exception& e) {
        // A half-written script must never be replayed: its folder goes with it.
        KlasorSil(klasor);
        Bildir(log, kAcilamadi + HataMesaji(e));
    }
    return QString();
}

QStringList DosyadakiTablolar(const QString& dosya, const TLogProc& log)
{
    if (!DosyaVar(dosya))
        return {};
    if (!ArsivMi(dosya))
        return SqldekiTablolar(dosya);
    // The archive's script is read as it is inflated; nothing is extracted.
    TBetikKaynagi kaynak;
    QString hataSatiri;
    if (!kaynak.Ac(dosya, hataSatiri)) {
        Bildir(log, hataSatiri);
        return {};
    }
    QStringList tablolar;
    try {
        SatirOkuyucu okuyucu(kaynak.Cihaz());
        tablolar = BetiktekiTablolar(okuyucu);
    } catch (const KaynakOkumaHatasi& e) {
        Bildir(log, kAcilamadi + Neden(e.Mesaj(), dosya));
        return {};
    }
    for (const QString& satir : kaynak.AcilisSatirlari())
        Bildir(log, satir);
    return tablolar;
}

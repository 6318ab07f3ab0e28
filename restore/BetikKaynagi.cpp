#include "restore/BetikKaynagi.h"
#include "restore/BolumCrcAkisi.h"

#include "core/Metin.h"
#include "tools/Dosyalar.h"
#include "tools/TemizlikBekcisi.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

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

// What macOS's archiver adds beside each file: the file's attributes in "._<name>",
// under "__MACOSX/". They share the file's name and are no scripts.
bool MacOSEki(const QString& girdi)
{
    const QStringList parcalar = QString(girdi).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return parcalar.contains(QLatin1String("__MACOSX")) || parcalar.last().startsWith(QLatin1String("._"));
}

const QString kAcilamadi = QStringLiteral("  HATA: ZIP acilamadi: ");
const QString kBetikYok = QStringLiteral("  HATA: ZIP icinde .sql dosyasi yok");

QString AcilisSatiri(const QString& ad) { return QStringLiteral("  ZIP acildi: ") + ad; }

QString UyariSatiri(const QString& kullanilan, const QStringList& kullanilmayan)
{
    return QStringLiteral("  UYARI: ZIP icinde birden fazla .sql dosyasi var; kullanilan: ") + kullanilan +
           QStringLiteral(", kullanilmayan: ") + kullanilmayan.join(QStringLiteral(", "));
}

// The group of a grouped index that would hold the table `etiket`, which no label
// names: the last section before where the name would stand, when the dump went
// through its tables in the byte order of their names; -1 when it did not (the labels
// that occur once, the tables' own, are not in that order) or that section is no group.
qsizetype GrupAdayi(const QList<TZipBolum>& bolumler, const QByteArray& etiket)
{
    QHash<QByteArray, int> kac;
    for (const TZipBolum& b : bolumler)
        ++kac[b.Etiket];
    qsizetype aday = -1;
    const QByteArray* onceki = nullptr;
    for (qsizetype i = 0; i < bolumler.size(); ++i) {
        const QByteArray& e = bolumler[i].Etiket;
        if (e.isEmpty() || e.front() == '\0' || kac.value(e) != 1)
            continue;
        if (onceki && !(*onceki < e))
            return -1;
        onceki = &e;
        if (e < etiket)
            aday = i;
    }
    return aday >= 0 && bolumler[aday].Grup ? aday : -1;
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
        if (!AsciiSonEk(girdiAdi, u".sql") || MacOSEki(girdiAdi))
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

// An archive is known by its first bytes (a local header, or the end record of an empty
// archive), whatever its name: a packing run's unfinished ".zip.tmp" is an archive, and
// its missing end refuses it before anything is created. A ".zip" name that holds
// something else is still opened as an archive and refused as one.
bool TBetikKaynagi::ArsivMi(const QString& yol)
{
    QFile f(yol);
    char imza[4] = {};
    if (f.open(QIODevice::ReadOnly) && f.read(imza, 4) == 4 && imza[0] == 'P' && imza[1] == 'K' &&
        ((imza[2] == 3 && imza[3] == 4) || (imza[2] == 5 && imza[3] == 6)))
        return true;
    return AsciiSonEk(yol, u".zip");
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
        m_sade = m_zip.SadeNeden();
        return false;
    }
    m_girdi = ZipBetigiSec(m_zip, m_ad, m_kullanilmayan);
    if (m_girdi < 0) {
        hataSatiri = kBetikYok;
        m_sade = QStringLiteral("arsivde .sql dosyasi yok");
        return false;
    }
    const TZipGirdi& girdi = m_zip.Girdiler().at(m_girdi);
    m_boyut = qint64(girdi.Boyut);
    m_bolumler = TZipOkuyucu::Bolumler(girdi);
    // An index of sections that contradicts its entry is damage whichever way the
    // entry would be read: a whole restore never looks at the index, a table restore
    // trusts it, and both must come to the same verdict.
    if (!girdi.BolumAlani.isEmpty() && m_bolumler.isEmpty()) {
        hataSatiri = kAcilamadi + QStringLiteral("bolum dizini girdiyle uyusmuyor: ") + girdi.Ad;
        m_sade = QStringLiteral("arsiv hasarli: ") + girdi.Ad + QStringLiteral(" bolum dizini verisiyle uyusmuyor");
        return false;
    }
    return true;
}

std::unique_ptr<QIODevice> TBetikKaynagi::SeciliBolumler(const QStringList& secili, qint64& boyut)
{
    m_tahminli = false;
    if (m_bolumler.isEmpty())
        return nullptr;
    // The preamble (the first section), the chosen tables' sections, and the last one
    // (it ends with the dump tool's completion line, and in a backup of this program
    // holds only the closing lines): every section a chosen name's header stands in,
    // and what the checks look at in the whole script. A section with an empty label
    // belongs to no table (the routines and events).
    QList<bool> gerekli(m_bolumler.size(), false);
    gerekli.first() = gerekli.last() = true;
    for (const QString& tablo : secili) {
        const QByteArray etiket = tablo.toUtf8();
        bool adli = false;
        for (qsizetype i = 0; i < m_bolumler.size(); ++i) {
            if (!etiket.isEmpty() && m_bolumler[i].Etiket == etiket) {
                gerekli[i] = true;
                adli = true;
            }
        }
        if (adli || std::none_of(m_bolumler.cbegin(), m_bolumler.cend(), [](const TZipBolum& b) { return b.Grup; }))
            continue;
        // A grouped index names only each group's first table: the others are looked for
        // in the group where the name would stand. Whether it is there, the pass finds
        // out (TahminliSecim); without a group to try, the whole script is read.
        const qsizetype grup = GrupAdayi(m_bolumler, etiket);
        if (grup < 0)
            return nullptr;
        gerekli[grup] = true;
        m_tahminli = true;
    }
    QList<TZipBolum> secilen;
    boyut = 0;
    for (qsizetype i = 0; i < m_bolumler.size(); ++i) {
        if (gerekli[i]) {
            secilen << m_bolumler[i];
            boyut += qint64(m_bolumler[i].Boy);
        }
    }
    std::unique_ptr<QIODevice> cihaz = m_zip.BolumAkisi(m_zip.Girdiler().at(m_girdi), secilen);
    if (!cihaz) {
        m_sade = m_zip.SadeNeden();
        throw KaynakOkumaHatasi(m_zip.Hata());
    }
    return cihaz;
}

std::unique_ptr<QIODevice> TBetikKaynagi::TumBolumler()
{
    if (m_bolumler.isEmpty())
        return nullptr;
    return std::make_unique<TBolumCrcAkisi>(Cihaz(true), m_bolumler);
}

QList<qint64> TBetikKaynagi::BolumBaslari() const
{
    QList<qint64> baslar;
    for (const TZipBolum& b : m_bolumler)
        baslar << qint64(b.Bas);
    return baslar;
}

std::unique_ptr<QIODevice> TBetikKaynagi::Aralik(qint64 bas, qint64 son)
{
    std::unique_ptr<QIODevice> cihaz;
    qint64 atla = bas;
    if (!m_arsiv) {
        cihaz = std::make_unique<QFile>(m_yol);
    } else {
        QList<TZipBolum> gerekli;
        for (const TZipBolum& b : m_bolumler) {
            if (qint64(b.Bas + b.Boy) <= bas || qint64(b.Bas) >= son)
                continue;
            if (gerekli.isEmpty())
                atla = bas - qint64(b.Bas);
            gerekli << b;
        }
        if (gerekli.isEmpty())
            throw KaynakOkumaHatasi(m_ad + QStringLiteral(": bolum yok"));
        cihaz = m_zip.BolumAkisi(m_zip.Girdiler().at(m_girdi), gerekli);
        if (!cihaz)
            throw KaynakOkumaHatasi(m_zip.Hata());
    }
    if (!cihaz->isOpen() && !cihaz->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw KaynakOkumaHatasi(cihaz->errorString());
    if (!cihaz->isSequential()) {
        if (!cihaz->seek(atla))
            throw KaynakOkumaHatasi(cihaz->errorString());
        return cihaz;
    }
    // An archive's section inflates from its start only.
    QByteArray tampon(64 * 1024, Qt::Uninitialized);
    while (atla > 0) {
        const qint64 n = cihaz->read(tampon.data(), std::min<qint64>(atla, tampon.size()));
        if (n <= 0)
            throw KaynakOkumaHatasi(n < 0 ? cihaz->errorString() : m_ad + QStringLiteral(": beklenenden kisa"));
        atla -= n;
    }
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

std::unique_ptr<QIODevice> TBetikKaynagi::Cihaz(bool crcBolumlerde)
{
    if (!m_arsiv)
        return std::make_unique<QFile>(m_yol);
    std::unique_ptr<QIODevice> cihaz = m_zip.GirdiAkisi(m_zip.Girdiler().at(m_girdi), true, crcBolumlerde);
    if (!cihaz) {
        m_sade = m_zip.SadeNeden();
        throw KaynakOkumaHatasi(m_zip.Hata());
    }
    return cihaz;
}

QString TBetikKaynagi::OkumaHatasiSatiri(const KaynakOkumaHatasi& hata) const
{
    return kAcilamadi + TZipOkuyucu::YolsuzNeden(hata.Mesaj(), m_yol);
}

QString TBetikKaynagi::SadeNeden() const
{
    if (!m_sade.isEmpty())
        return m_sade;
    return TZipOkuyucu::VeriBozukNedeni(m_girdi >= 0 ? m_zip.Girdiler().at(m_girdi).Ad : m_ad);
}

bool TBetikKaynagi::DizindeVar(const QString& tablo) const
{
    const QByteArray etiket = tablo.toUtf8();
    return std::any_of(m_bolumler.cbegin(), m_bolumler.cend(),
                       [&etiket](const TZipBolum& b) { return b.Etiket == etiket; });
}

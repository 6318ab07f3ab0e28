#include "tools/YedekDosyaAdi.h"

#include "core/Metin.h"
#include "tools/AracCalistir.h"
#include "tools/Dosyalar.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTime>

namespace {
const QString kZamanBicimi = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
} // namespace

QString DosyaAdiTemizle(const QString& ad)
{
    QString s = ad;
    for (QChar c : {u'<', u'>', u':', u'"', u'/', u'\\', u'|', u'?', u'*'})
        s.replace(c, QLatin1Char('_'));
    return KirpAscii(s);
}

QString YedekDamgasi(const QDateTime& zaman) { return zaman.toString(kZamanBicimi); }

QString YedekDosyaAdi(const QString& veritabani, const QString& modAdi, const QDateTime& zaman)
{
    return DosyaAdiTemizle(veritabani) + QLatin1Char('_') + modAdi + QLatin1Char('_') + YedekDamgasi(zaman) +
           QStringLiteral(".sql");
}

bool YedekDosyaAdiCoz(const QString& dosyaAdi, YedekAdiParcalari& parcalar)
{
    // The name part may itself hold "_tam_" and the like: the greedy first group
    // leaves the mode word and the stamp to the end of the name.
    static const QRegularExpression desen(QStringLiteral("^(.*)_(tam|db|tablolar|yedek)_(\\d{4}-\\d\\d-\\d\\d_\\d\\d-"
                                                         "\\d\\d-\\d\\d)\\.(sql|zip)(\\.dogrulanamadi)?$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = desen.match(dosyaAdi);
    if (!m.hasMatch())
        return false;
    parcalar.Ad = m.captured(1);
    parcalar.Mod = AsciiKucuk(m.captured(2));
    parcalar.Damga = m.captured(3);
    parcalar.Zaman = QDateTime::fromString(parcalar.Damga, kZamanBicimi);
    parcalar.Uzanti = AsciiKucuk(m.captured(4));
    parcalar.Dogrulanamadi = m.hasCaptured(5);
    return true;
}

bool YedekDosyasiAyir(const QString& klasor, const QString& veritabani, const QString& modAdi, QString& yol,
                      QString& hata, const std::function<void(const QString& ad)>& alinmis)
{
    // Enough for any number of runs that start together; a folder that seems to
    // hold a name for every second is something else, and the run ends.
    constexpr int kDeneme = 120;
    for (int i = 0; i < kDeneme; ++i) {
        const QDateTime simdi = QDateTime::currentDateTime();
        const QString ad = YedekDosyaAdi(veritabani, modAdi, simdi);
        const QString aday = YolBirlestir(klasor, ad);
        const QString zip = aday.chopped(4) + QStringLiteral(".zip");
        QFile f(aday);
        // Exclusive: a file that exists is never opened, whoever made it.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            f.close();
            // The packed backup of a run in this second may stand where its .sql was.
            if (!QFileInfo::exists(zip) && !QFileInfo::exists(zip + QStringLiteral(".tmp"))) {
                yol = aday;
                return true;
            }
            QFile::remove(aday);
        } else if (!QFileInfo::exists(aday) && !QFileInfo(aday).isSymLink()) {
            hata = QStringLiteral("Yedek dosyasi olusturulamadi: ") + aday + QStringLiteral(": ") + f.errorString();
            return false;
        }
        if (alinmis)
            alinmis(ad);
        // The next second begins a new name.
        while (QDateTime::currentDateTime().toSecsSinceEpoch() == simdi.toSecsSinceEpoch()) {
            hata = DurdurmaHatasi();
            if (!hata.isEmpty())
                return false;
            QThread::msleep(quint32(qBound(1, 1000 - QTime::currentTime().msec(), 100)));
        }
    }
    hata = QStringLiteral("Yedek dosyasi olusturulamadi: ") + klasor + QStringLiteral(": her ad alinmis");
    return false;
}

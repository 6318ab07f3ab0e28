/*
 * Takes the per-database server lock with GET_LOCK on a connection kept in the object. It retries
 * in one-second server waits until the lock is granted, the caller's stop callback gives a reason,
 * or the wait limit passes; the lock lives and dies with that connection. CalismaIcinAl turns Al's
 * four outcomes into go or stop for a run. SunucuYanitVeriyor and SunucuYoklamasi instead open a
 * separate, short-lived connection with read and write limits to check whether the server still
 * answers.
 */
#include "db/VeritabaniKilidi.h"

#include "db/MariaBaglanti.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

TVeritabaniKilidi::TVeritabaniKilidi() = default;
TVeritabaniKilidi::~TVeritabaniKilidi() = default; // closing the connection releases the lock

QString TVeritabaniKilidi::KilitAdi(const QString& veritabani)
{
    const QString ad = QStringLiteral("kelmor:") + veritabani;
    // 64 characters is the server's limit on a lock name; a longer name becomes the prefix plus
    // the 40 hex digits of SHA-1 of the database name, 47 characters in all.
    if (ad.size() <= 64)
        return ad;
    return QStringLiteral("kelmor:") +
           QString::fromLatin1(QCryptographicHash::hash(veritabani.toUtf8(), QCryptographicHash::Sha1).toHex());
}

TVeritabaniKilidi::Durum TVeritabaniKilidi::Al(const TKelmorAyar& ayar, const QString& veritabani, int beklemeSn,
                                               const std::function<QString()>& durdurma, QString& hata)
{
    // Cleared first so that a new call never reports an earlier hold; replacing m_baglanti closes
    // any earlier connection and, with it, any lock that connection held.
    m_tutuyor = false;
    try {
        m_baglanti = std::make_unique<TMariaBaglanti>(ayar);
        m_baglanti->Baglan();
        // The connection idles for as long as the run takes: the server must not end it
        // (and with it the lock) after its usual idle time.
        m_baglanti->Calistir(QStringLiteral("SET SESSION wait_timeout = 31536000"));
        const QString sorgu =
            QStringLiteral("SELECT GET_LOCK(") + m_baglanti->DizeSabiti(KilitAdi(veritabani)) + QStringLiteral(", 1)");
        QElapsedTimer saat;
        saat.start();
        for (;;) {
            if (durdurma) {
                hata = durdurma();
                if (!hata.isEmpty())
                    return Durum::Durduruldu;
            }
            // GET_LOCK with a timeout of 1 answers 1 when the lock is granted and 0 after waiting
            // a second; a NULL or a missing row reads as an empty string and also counts as not
            // granted, so each turn of the loop takes about a second.
            if (m_baglanti->IlkSutun(sorgu).value(0) == QLatin1String("1")) {
                m_tutuyor = true;
                return Durum::Alindi;
            }
            // The limit is checked after an attempt, so a beklemeSn of 0 still makes one try; 900
            // gives up after roughly 900 tries.
            if (saat.elapsed() >= qint64(beklemeSn) * 1000) {
                hata = QStringLiteral("Veritabani baska bir calismada kullaniliyor: ") + veritabani +
                       QStringLiteral(" (") + QString::number(saat.elapsed() / 1000) + QStringLiteral(" sn beklendi)");
                return Durum::Zamanasimi;
            }
        }
    } catch (const std::exception& e) {
        // The failed connection is dropped, so no half-set-up session stays open, and Tutuyor
        // stays false.
        m_baglanti.reset();
        hata = HataMesaji(e);
        return Durum::Baglanamadi;
    }
}

bool TVeritabaniKilidi::CalismaIcinAl(const TKelmorAyar& ayar, const QString& veritabani,
                                      const std::function<QString()>& durdurma, QString& hata)
{
    const Durum d = Al(ayar, veritabani, ayar.BeklemeSiniri, durdurma, hata);
    // An unreachable server does not stop the run: the error is cleared and the caller sees true
    // with no lock held, which only Tutuyor tells apart.
    if (d == Durum::Baglanamadi)
        hata.clear();
    return d == Durum::Alindi || d == Durum::Baglanamadi;
}

bool SunucuYanitVeriyor(const TKelmorAyar& ayar, int sureSn, QString& hata)
{
    try {
        TMariaBaglanti b(ayar, sureSn);
        b.Baglan();
        b.IlkSutun(QStringLiteral("SELECT 1"));
        return true;
    } catch (const std::exception& e) {
        hata = HataMesaji(e);
        return false;
    }
}

std::function<bool()> SunucuYoklamasi(const TKelmorAyar& ayar)
{
    // Long enough for a busy server's answer, short beside the stall limit.
    constexpr int kYoklamaSn = 10;
    // The settings are captured by value, so the callback stays usable after the caller's object
    // is gone; each call opens a fresh connection.
    return [ayar] {
        QString hata;
        return SunucuYanitVeriyor(ayar, kYoklamaSn, hata);
    };
}

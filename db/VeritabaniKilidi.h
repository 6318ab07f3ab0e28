#pragma once
#include "core/uConfig.h"

#include <QString>

#include <functional>
#include <memory>

class TMariaBaglanti;

// One run of the program per database at a time, across users and machines: a named lock
// of the server ("kelmor:<db>"), held on a connection of its own for the whole run. A
// backup and a restore of the same database never overlap. The server releases the lock
// by itself when the connection ends, so a run that died leaves no stale lock.
class TVeritabaniKilidi {
public:
    enum class Durum {
        Alindi,      // held until the object's end
        Zamanasimi,  // another run held it for the whole wait
        Durduruldu,  // `durdurma` gave a reason to stop while waiting (hata: that reason)
        Baglanamadi, // the lock's connection failed (hata: the library's text)
    };

    TVeritabaniKilidi();
    ~TVeritabaniKilidi();
    TVeritabaniKilidi(const TVeritabaniKilidi&) = delete;
    TVeritabaniKilidi& operator=(const TVeritabaniKilidi&) = delete;

    // Waits up to `beklemeSn` seconds for the lock; `durdurma` is asked about once a second
    // and stops the wait when it gives a text. `hata` says why it was not taken
    // (Zamanasimi: a line naming the database and the wait).
    Durum Al(const TKelmorAyar& ayar, const QString& veritabani, int beklemeSn,
             const std::function<QString()>& durdurma, QString& hata);
    // Al for a run: true when the run may go on (the lock is held, or the server could not
    // be reached, which the run's own steps then report); false with `hata` otherwise.
    bool CalismaIcinAl(const TKelmorAyar& ayar, const QString& veritabani, const std::function<QString()>& durdurma,
                       QString& hata);
    bool Tutuyor() const { return m_tutuyor; }

    // The lock's name for a database (a long name is hashed: the server takes 64 characters).
    static QString KilitAdi(const QString& veritabani);

private:
    std::unique_ptr<TMariaBaglanti> m_baglanti;
    bool m_tutuyor = false;
};

// Whether the server answers a question over a new connection within `sureSn` seconds
// (connecting, reading and writing each); false with the library's text.
bool SunucuYanitVeriyor(const TKelmorAyar& ayar, int sureSn, QString& hata);
// The stall limit's question for a run's server: SunucuYanitVeriyor with a short limit.
std::function<bool()> SunucuYoklamasi(const TKelmorAyar& ayar);

#pragma once
#include "core/Ortak.h"

#include "script/BetikDogrulayici.h"
#include "script/BolumIzleyici.h"

#include <QFile>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class TZipYazici;
class TArkaIsci;

// Packs a dump into its archive while the dump tool may still be writing it: a
// thread of its own follows the growing file and deflates what is there (the writer
// reads its output back from the archive file as it goes: inflating it on a second
// thread, or, when the finished archive is inflated whole afterwards anyway, only the
// CRC of its compressed bytes), so that once the tool has ended only the tail is left.
// Bitir then ends the archive, checks its headers, flushes it to disk and gives it its
// name; only then may the dump go.
//
// The archive is written under "<zip>.tmp", a name no backup has: a run that is killed
// leaves nothing that passes for a backup, and an abandoned packer (Bitir not called,
// or failed) deletes it.
class TZipPaketleyici {
public:
    // Yerlesim::Yeni: the archive's name must be free when it is given (a backup run: a
    // file of that name is another run's backup); Degistir: a file of that name is replaced.
    enum class Yerlesim { Yeni, Degistir };
    // Denetim::Acarak: the archive is inflated as it is read back; Dogrulayarak: and
    // what inflates goes through the archive check (TBetikDogrulayici), whose result
    // the proof after the backup takes (AkanDogrulama); SonraAcilir: the caller
    // inflates the finished archive whole, so reading back checks the CRC of the
    // compressed bytes only.
    enum class Denetim { Acarak, Dogrulayarak, SonraAcilir };
    TZipPaketleyici(const QString& kaynak, const QString& zipYolu, TIlerlemeProc ilerleme = {},
                    Yerlesim yerlesim = Yerlesim::Yeni, Denetim denetim = Denetim::Acarak);
    ~TZipPaketleyici();
    TZipPaketleyici(const TZipPaketleyici&) = delete;
    TZipPaketleyici& operator=(const TZipPaketleyici&) = delete;

    // Opens the dump (it must exist; it may still be empty) and the archive, and starts
    // following the dump. A failure is kept and told by Bitir.
    void Baslat();
    // The dump is complete: packs the rest, ends, checks, flushes and names the
    // archive. On failure tells "  HATA: ZIP olusturulamadi: " and the reason, and
    // leaves no archive. A stop signal ends it.
    bool Bitir(const TLogProc& log);
    // Bytes of the dump packed so far.
    qint64 Paketlenen() const { return m_paketlenen; }
    // After Bitir succeeded with Denetim::Dogrulayarak: the archive check made on what
    // was read back; null otherwise.
    std::shared_ptr<const TAkanDogrulama> AkanDogrulama() const { return m_bitti ? m_akan : nullptr; }

private:
    void Calis();
    void Durdur();
    // Packs what the dump has added (`son`: the dump has ended, everything goes in).
    bool Paketle(const char* veri, qint64 boyut, bool son);
    // Tells when the archive went without its index of sections, so a table restore of
    // it reads the whole script (and, in the debug log, when the index was grouped).
    void DiziniBildir(const TLogProc& log) const;
    // Ends the archive check made on what was read back, with the facts of the archive
    // the proof compares with its headers.
    void AkanDogrulamayiBitir();

    const QString m_kaynak;
    const QString m_zip;
    const QString m_gecici;
    const TIlerlemeProc m_ilerleme;
    const Yerlesim m_yerlesim;
    QFile m_dosya;
    std::unique_ptr<TArkaIsci> m_isci; // inflates and checks what m_yazici reads back; outlives it
    std::unique_ptr<TZipYazici> m_yazici;
    std::unique_ptr<TBolumIzleyici> m_izleyici;
    QByteArray m_bekleyen;                   // read from the dump, not packed yet
    QList<TBolumIzleyici::Bolum> m_bolumler; // found, not reached by packing yet
    QByteArray m_sonBolum;                   // the name of the archive's current section
    std::thread m_is;
    std::mutex m_kilit;
    std::condition_variable m_uyandir;
    bool m_dumpBitti = false;   // under m_kilit
    bool m_vazgec = false;      // under m_kilit
    bool m_geciciBizim = false; // the archive file was created by this packer (never another run's)
    QString m_hata;             // written by the thread before it ends, or before it starts
    std::atomic<qint64> m_paketlenen{0};
    std::shared_ptr<TAkanDogrulama> m_akan; // Denetim::Dogrulayarak, fed on m_isci's thread
    bool m_akanKesildi = false;             // the check broke off; written on m_isci's thread
    bool m_bitti = false;                   // Bitir succeeded
};

#pragma once
// Where the restore engine reads a backup's script from: a .sql file as it is, or the
// script inside a .zip (its first entry whose name ends in ".sql" and leaves a usable
// file name once its folders are dropped), inflated as it is read. Nothing is copied
// to disk.
#include "script/SatirOkuyucu.h"
#include "zip/ZipOkuyucu.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

class TBetikKaynagi {
public:
    // Opens the backup at `yol`. For a .zip: false when the archive cannot be opened or
    // holds no usable script, with the line to tell in `hataSatiri` ("  HATA: ZIP
    // acilamadi: ..." or "  HATA: ZIP icinde .sql dosyasi yok").
    bool Ac(const QString& yol, QString& hataSatiri);

    bool Arsivden() const { return m_arsiv; }
    // Whether the file is read as an archive: by its first bytes, or a ".zip" name.
    static bool ArsivMi(const QString& yol);
    // The script's file name without folders.
    QString Ad() const { return m_ad; }
    // The script's size in bytes.
    qint64 Boyut() const { return m_boyut; }
    // The backup file itself.
    QString Yol() const { return m_yol; }
    // For a .zip: "  ZIP acildi: " and the script's name and, when the archive holds
    // other scripts, the warning that names the one used and the others. Told once the
    // script has been read through.
    QStringList AcilisSatirlari() const;

    // The script from its start, a new reader each time. For a .zip the entry is
    // inflated ahead on a thread of its own; its damage shows as a failing read (see
    // TZipGirdiAkisi). Throws KaynakOkumaHatasi when it cannot be opened. With
    // `crcBolumlerde` the entry's CRC is left to a reader of every section's (TumBolumler).
    std::unique_ptr<QIODevice> Cihaz(bool crcBolumlerde = false);

    // For a .zip written in sections (a backup of this program): only the sections that
    // a restore of the `secili` tables needs, one after the other, each checked against
    // its own size and CRC as it is inflated; `boyut` their total size. Read through,
    // it gives the table filter and the checks what the whole script would give them.
    // Null when the script has no sections, or a chosen name is in none that the index
    // can point at. Throws KaynakOkumaHatasi when the archive cannot be read.
    std::unique_ptr<QIODevice> SeciliBolumler(const QStringList& secili, qint64& boyut);
    // After SeciliBolumler: a chosen name the index does not give was looked for in the
    // group where it would stand (TZipBolum::Grup). A name the pass then does not find
    // there may still be elsewhere: only the whole script tells.
    bool TahminliSecim() const { return m_tahminli; }
    // For a .zip written in sections: the whole script, inflated ahead like Cihaz(), with
    // each section checked against its own CRC as it passes (TBolumCrcAkisi); the whole
    // entry's size is checked as by Cihaz(), and its CRC is the sections' joined (the index
    // is read only when they agree), so it is not taken a second time. Null when the script has no
    // sections. Throws KaynakOkumaHatasi like Cihaz().
    std::unique_ptr<QIODevice> TumBolumler();

    // Whether the script is a .zip's written in sections (its index is known).
    bool Bolumlu() const { return !m_bolumler.isEmpty(); }
    // For a .zip: its script's entry as the central directory gives it, whether the
    // entry's local header agrees with it, and the index of its sections.
    const TZipGirdi& Girdi() const { return m_zip.Girdiler().at(m_girdi); }
    bool YerelBaslikTutarli() { return m_zip.YerelBaslikTutarli(Girdi()); }
    const QList<TZipBolum>& Bolumler() const { return m_bolumler; }
    // Where its sections begin in the script.
    QList<qint64> BolumBaslari() const;
    // The script from byte `bas` on, at least up to `son`: a .sql read from there, or
    // for a .zip written in sections those that hold the bytes, inflated from the first
    // one's start to `bas`. Safe to call from several threads one at a time. Throws
    // KaynakOkumaHatasi when it cannot be read (a .zip without sections has no bytes
    // to begin at but its first).
    std::unique_ptr<QIODevice> Aralik(qint64 bas, qint64 son);

    // The line that tells a read of the archive's script failed: "  HATA: ZIP acilamadi: "
    // and the reason, without the archive's path (the run has named the file).
    QString OkumaHatasiSatiri(const KaynakOkumaHatasi& hata) const;
    // Why the archive could not be opened or read, in words a user can act on, for the
    // run's verdict: the method or encryption that is not supported, "arsivde .sql
    // dosyasi yok", or which entry is damaged.
    QString SadeNeden() const;
    // Whether the archive's index of sections has one labelled `tablo`.
    bool DizindeVar(const QString& tablo) const;

private:
    QString m_yol;
    bool m_arsiv = false;
    TZipOkuyucu m_zip;
    int m_girdi = -1;
    QString m_ad;
    qint64 m_boyut = 0;
    QStringList m_kullanilmayan;
    QList<TZipBolum> m_bolumler;
    bool m_tahminli = false;
    QString m_sade;
};

// The script of an archive, as TBetikKaynagi chooses it: the index of the
// first entry whose name ends in ".sql" (ASCII letters in any case) and names a usable
// file, -1 when none does; `ad` its bare file name, `kullanilmayan` the other scripts.
int ZipBetigiSec(const TZipOkuyucu& zip, QString& ad, QStringList& kullanilmayan);

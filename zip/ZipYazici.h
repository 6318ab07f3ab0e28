#pragma once
#include "zip/BolumDizini.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

struct isal_zstream;
struct inflate_state;

// Writes a standard ZIP archive holding exactly one entry, deflated with ISA-L, that
// any unzip, 7-Zip and Windows Explorer read: the entry name in UTF-8 with the UTF-8
// flag, the given modification time, "version needed" 2.0 (4.5 with ZIP64), no data
// descriptor.
//
// The content arrives piece by piece (Yaz) and its final size need not be known when
// the entry starts, so a file that is still growing can be packed as it grows. The
// local header is written first with room for a ZIP64 field (an extra field of an
// unassigned ID that readers skip); Bitir writes the sizes and the CRC into it,
// turns the reserved field into the ZIP64 field when the entry turned out to need it,
// and appends the central directory (with the ZIP64 end records when needed).
//
// With GeriOku the writer reads its own output back from the file as it goes (a
// handle of its own, behind the written end). GeriOkuma::Acarak inflates it: Bitir then
// succeeds only when the entry's data, as the file holds it, inflates to exactly the
// content that went in (size and CRC). GeriOkuma::Sikisik only takes the CRC of the
// compressed bytes as the file gives them back and compares it with theirs as they
// were written: a third of the cost, for a caller that inflates the finished archive
// anyway. With Acarak the inflated content can go on to a caller's check (GeriAcilaniVer),
// and the CRC of each section as read back is kept (GeriOkunanBolumler). Either way the archive is checked while it is
// written, so a backup of a dump that is still growing is checked by the time the dump ends.
//
// The archive is created new, readable and writable by its owner only (a dump holds
// the whole database); an existing file of that name is replaced. Until Bitir has
// succeeded the archive is unfinished, and an unfinished archive is deleted when the
// writer is abandoned (Vazgec, the destructor or any failure).
class TZipYazici {
public:
    // ISA-L level 0 to 3 (bench/backup.sh prints each). On the benchmark's 1 GB dump
    // level 1 packs 286 MB against "zip -6"'s 289 MB in a tenth of its time; level 0
    // is 40% bigger, level 2 slower and a little bigger, level 3 smaller by under 1%
    // but half again as slow.
    static constexpr int kVarsayilanSeviye = 1;

    // How the writer checks its output in the file (see above).
    enum class GeriOkuma { Yok, Sikisik, Acarak };

    struct Secenekler {
        int Seviye = kVarsayilanSeviye;
        // ZIP64 fields and end records even for a small entry, as a 4 GiB one gets them.
        bool Zip64Zorla = false;
        // Read the entry's data back from the file and check it (see above).
        GeriOkuma GeriOku = GeriOkuma::Yok;
    };
    using TAcilanAlici = std::function<void(const char* veri, qint64 boyut)>;

    TZipYazici();
    explicit TZipYazici(const Secenekler& secenekler);
    ~TZipYazici();
    TZipYazici(const TZipYazici&) = delete;
    TZipYazici& operator=(const TZipYazici&) = delete;

    // With GeriOkuma::Acarak, before Baslat: `alici` takes the content as it inflates
    // from the file, in order, piece by piece, on the thread that inflates (below).
    void GeriAcilaniVer(TAcilanAlici alici) { m_geriAcilan = std::move(alici); }
    // Where the inflating of what is read back (GeriOkuma::Acarak) runs, with the
    // caller's check it feeds: by default on the thread that writes. Before Baslat a
    // caller may hand it to a thread of its own: `Ver` queues a job to run after the ones
    // before it, `Bekle` waits until all have run and tells whether none threw. The
    // executor must outlive the writer's work: Bitir and Vazgec wait for its jobs.
    struct TYurutucu {
        std::function<void(std::function<void()>)> Ver;
        std::function<bool()> Bekle;
    };
    void GeriAcmayiYurut(TYurutucu yurutucu) { m_yurutucu = std::move(yurutucu); }
    // Creates the archive and writes the entry's local header. `zaman` is local time.
    bool Baslat(const QString& zipYolu, const QString& girdiAdi, const QDateTime& zaman);
    // Deflates the next piece of the entry's content.
    bool Yaz(const char* veri, qint64 boyut);
    // The entry's modification time (local time), until Bitir: a file still growing
    // when the entry started gets its final time.
    void ZamaniAyarla(const QDateTime& zaman);
    // Begins a new section of the entry's content here, under `etiket` (a name the
    // reader chooses sections by): the deflate stream is fully flushed, so the section
    // inflates on its own, and Bitir writes the index of the sections into the central
    // directory (see ZipBicimi.h). The content before the first call is a section with
    // an empty label; a section that has no content yet only takes the new label.
    bool BolumBaslat(const QByteArray& etiket);
    // No index is written after all (the sections turned out not to be usable).
    void BolumleriBirak() { m_bolumBirakildi = true; }
    // Ends the entry and the archive. Afterwards Crc, Boyut and SikisikBoyut are final.
    // An index too big for an extra field has adjacent sections grouped (BolumDiziniYaz),
    // and is left out only when not even that fits.
    bool Bitir();
    // Abandons an unfinished archive and deletes it; a finished one stays.
    void Vazgec();

    // What went wrong, with the archive's path; empty while nothing did.
    const QString& Hata() const { return m_hata; }
    quint32 Crc() const { return m_crc; }
    quint64 Boyut() const { return m_boyut; }
    quint64 SikisikBoyut() const { return m_sikisik; }
    bool Zip64() const { return m_zip64; }
    // After Bitir: how many sections the content was written in (0: BolumBaslat was
    // never called), and whether the index of them went into the archive, grouped.
    qsizetype BolumSayisi() const { return m_bolumler.size(); }
    bool BolumDiziniYazildi() const { return !m_bolumDizini.isEmpty(); }
    bool BolumDiziniGruplu() const;
    // After Bitir with GeriOkuma::Acarak: the sections (Bas, Boy) with the CRC of each
    // one's content as it was read back from the file.
    QList<TZipBolum> GeriOkunanBolumler() const;

private:
    enum class Durum { Bos, Yaziyor, Bitti, Bozuk };

    bool Sikistir(const char* veri, quint32 boyut, bool son);
    bool GeriOkuVeDenetle(bool son);
    // Hands the inflating of the `n` bytes just read back into m_geriGiris to the executor.
    void GeriAcmaIsiVer(qint64 n);
    // Waits for the inflating jobs; false, the writer failed with their reason, when one did.
    bool GeriAcmayiBekle();
    // On the thread that inflates: a piece read back, the content written when it was.
    bool GeriOkunaniAc(const QByteArray& sikisik, quint64 yazilan);
    bool GeriHatasi(const QString& neden);
    void GeriAcilaniIsle(const char* veri, qint64 boyut);
    void GeriOkumayiBirak();
    bool DosyayaYaz(const char* veri, qint64 boyut);
    void OrtakAlanlar(QByteArray& b) const;
    QByteArray YerelBaslik() const;
    QByteArray MerkezDizin() const;
    QByteArray ArsivSonu(quint64 dizinBas, quint64 dizinBoy) const;
    bool Basarisiz(const QString& neden);

    Secenekler m_secenekler;
    Durum m_durum = Durum::Bos;
    QFile m_dosya;
    std::unique_ptr<isal_zstream> m_akim;
    QByteArray m_seviyeTamponu; // ISA-L's work memory for levels above 0
    QByteArray m_cikis;         // deflate output on its way to the file
    QByteArray m_ad;            // entry name, UTF-8
    quint16 m_dosSaat = 0;
    quint16 m_dosTarih = 0;
    quint32 m_crc = 0;
    quint64 m_boyut = 0;
    quint64 m_sikisik = 0;
    bool m_zip64 = false;
    QString m_hata;

    QList<TZipBolum> m_bolumler; // while BolumBaslat has been called
    bool m_bolumBirakildi = false;
    QByteArray m_bolumDizini; // made by Bitir

    // Reading back (GeriOku), on the thread that writes.
    QFile m_geriDosya;
    QByteArray m_geriGiris;
    quint64 m_veriBas = 0;            // where the entry's data starts in the file
    quint64 m_geriOkunan = 0;         // compressed bytes read back so far
    quint32 m_sikisikCrc = 0;         // of the compressed bytes as written (GeriOkuma::Sikisik)
    quint32 m_geriSikisikCrc = 0;     // of the same bytes as read back
    qsizetype m_geriVerilenBolum = 0; // sections whose start the inflating was told
    TYurutucu m_yurutucu;
    // Inflating it (GeriOkuma::Acarak), on the thread that inflates; the writer reads these
    // once GeriAcmayiBekle has waited for it.
    std::unique_ptr<inflate_state> m_geriAkim;
    QString m_geriYol; // the archive's path, for the reasons it gives
    QByteArray m_geriCikis;
    quint64 m_geriBoyut = 0; // what was read back inflated to
    quint32 m_geriCrc = 0;
    bool m_geriBitti = false;          // the deflate stream's last block was read back
    QList<quint64> m_geriBolumBaslari; // where the sections begin, as the writer told
    QList<quint32> m_geriBolumCrc;     // of each section reached by reading back
    QString m_geriHata;
    std::atomic<bool> m_geriBozuk{false}; // read by the writer to stop early
    TAcilanAlici m_geriAcilan;
};

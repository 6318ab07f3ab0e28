#pragma once
#include "zip/BolumDizini.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <QIODevice>

#include <functional>
#include <memory>

// One entry of an archive as its central directory describes it.
struct TZipGirdi {
    QString Ad;       // decoded: UTF-8 when flagged (or given as Unicode path field), else code page 437
    QByteArray HamAd; // the name's bytes as stored
    quint16 GerekenSurum = 0;
    quint16 Bayraklar = 0;
    quint16 Yontem = 0; // 0 stored, 8 deflate; others cannot be read
    quint32 Crc = 0;
    quint64 SikisikBoyut = 0;
    quint64 Boyut = 0;
    quint64 YerelBaslik = 0; // offset of the local header in the file
    QDateTime Zaman;         // local time; invalid when the stored date is none
    bool Zip64 = false;      // sizes or offset came from a ZIP64 field
    QByteArray BolumAlani;   // this program's section index (ZipBicimi.h), as stored
};

// Reads ZIP archives as other tools write them too: one or many entries, stored or
// deflated, with or without data descriptors, ZIP64, data in front of the archive
// (self-extracting stubs). Inflate and CRC-32 are ISA-L's. Every field is checked
// against the file's bounds before it is used: a damaged archive gives false and a
// text in Hata, never a crash or a read outside the file.
class TZipOkuyucu {
public:
    // Takes the next piece of an entry's content; false stops the reading.
    using TAlici = std::function<bool(const char* veri, qint64 boyut)>;

    TZipOkuyucu() = default;
    TZipOkuyucu(const TZipOkuyucu&) = delete;
    TZipOkuyucu& operator=(const TZipOkuyucu&) = delete;

    // Opens the archive and reads its central directory.
    bool Ac(const QString& zipYolu);
    const QList<TZipGirdi>& Girdiler() const { return m_girdiler; }

    // Streams the entry's content to `alici` in pieces of at most 1 MiB, inflating
    // deflated entries. True only when the content came to its end with the size
    // and CRC the directory states; what was handed out before a failure is not.
    bool GirdiyiOku(const TZipGirdi& girdi, const TAlici& alici);

    // The entry's content as a device that gives it in order, for readers that pull
    // (a line reader) rather than take pieces handed to them; see TZipGirdiAkisi.
    // Null, with Hata set, when the entry cannot be read at all (method, encryption,
    // local header).
    // With `crcBolumlerde` the entry's CRC is left to a reader that checks every section of
    // its index against the section's own CRC (the index's CRCs joined are the entry's, which
    // Bolumler has checked): only its size is checked here, so no byte's CRC is taken twice.
    std::unique_ptr<QIODevice> GirdiAkisi(const TZipGirdi& girdi, bool onOku = false, bool crcBolumlerde = false);

    // The entry's sections, from its index; empty when it has none or when the index
    // does not hold together (its own CRC, sections that do not follow one another
    // from the first byte to the last of both the content and the compressed data).
    static QList<TZipBolum> Bolumler(const TZipGirdi& girdi);

    // The content of the chosen sections of a deflated entry, one after the other, as
    // a device like GirdiAkisi: each section is inflated from its own first byte, and
    // must come out at its size and CRC and use up exactly its compressed bytes, else
    // the read fails (-1, the reason in errorString). Null, with Hata set, when the
    // entry cannot be read at all.
    std::unique_ptr<QIODevice> BolumAkisi(const TZipGirdi& girdi, const QList<TZipBolum>& bolumler);

    // Whether the entry's local header agrees with the central directory: name,
    // method and, unless a data descriptor carries them, CRC and both sizes. Readers
    // that stream an archive from its start rely on it.
    bool YerelBaslikTutarli(const TZipGirdi& girdi);

    const QString& Hata() const { return m_hata; }
    // The last failure in words a user can act on ("BZip2 sikistirmasi desteklenmiyor
    // ...", "arsiv sifreli ...", "arsiv hasarli: <entry> bozuk"), without the technical
    // detail Hata keeps for the log.
    const QString& SadeNeden() const { return m_sade; }
    // The same without the archive's path in front.
    QString Neden() const;
    // A message of the reader or its devices ("<path>: <reason>") without the archive's
    // path `yol` in front, for a caller that has named the file already.
    static QString YolsuzNeden(const QString& mesaj, const QString& yol);
    // SadeNeden for an entry whose content failed its reading (damaged deflate data, a
    // size or CRC that does not match): the reading devices' failures are all this one.
    static QString VeriBozukNedeni(const QString& girdiAdi);

private:
    bool Basarisiz(const QString& neden, const QString& sade = QString());
    bool GirdiBozuk(const QString& neden, const TZipGirdi& girdi);
    bool OkumaHatasi();
    bool OkuKonum(quint64 konum, qint64 boyut, char* hedef);
    bool OkuKonum(quint64 konum, qint64 boyut, QByteArray& hedef);
    bool ArsivSonunuBul(quint64& dizinBas, quint64& dizinBoy, quint64& girdiSayisi, quint64& dizinSonu);
    bool MerkezDiziniOku(quint64 dizinBas, quint64 dizinBoy, quint64 girdiSayisi, quint64 kayma);
    bool YerelBaslikOku(const TZipGirdi& girdi, QByteArray& baslik, quint64& veriBas);
    bool OkunabilirMi(const TZipGirdi& girdi);

    QFile m_dosya;
    quint64 m_boyut = 0;
    QList<TZipGirdi> m_girdiler;
    QString m_hata;
    QString m_sade;
};

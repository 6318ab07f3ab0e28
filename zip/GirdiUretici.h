#pragma once
#include "zip/ZipOkuyucu.h"

#include <QFile>
#include <QString>

#include <memory>

struct inflate_state;

// How much of an entry's content is made at a time: one read of compressed data, and
// the most one call hands out.
constexpr qint64 kUretimParcasi = 1 << 20;

// Produces one entry's content piece by piece from a file whose position is at the
// entry's data: inflated (or, for a stored entry, copied) straight into the caller's
// buffer. Keeps the count and the CRC and checks both at the end (the CRC only with
// `crcDenetle`: a reader may prove it from the sections' own). For a section that
// is not the entry's last (`akisSonu` false) the deflate stream goes on after it: its
// content ends where its compressed bytes are used up between two deflate blocks.
class TGirdiUretici {
public:
    TGirdiUretici(QFile& dosya, const TZipGirdi& girdi, bool akisSonu = true, bool crcDenetle = true);
    ~TGirdiUretici();
    TGirdiUretici(const TGirdiUretici&) = delete;
    TGirdiUretici& operator=(const TGirdiUretici&) = delete;

    // Up to `boyut` bytes of content into `hedef`: how many, 0 once the content has
    // ended with the stated size and CRC, -1 with `neden` set on failure.
    qint64 Uret(char* hedef, qint64 boyut, QString& neden);

private:
    bool Oku(char* hedef, qint64 n, QString& neden);

    QFile& m_dosya;
    const TZipGirdi m_girdi;
    QString m_ad;
    QByteArray m_giris;
    std::unique_ptr<inflate_state> m_durum;
    quint64 m_kalan; // compressed bytes not yet read
    quint64 m_uretilen = 0;
    quint32 m_crc = 0;
    bool m_bitti = false;
    bool m_akisSonu;
    bool m_crcDenetle;
};

// Opens the archive again for a device of its own, at `konum`; an empty result, or the
// reason: it cannot be opened, or it is no longer the file whose directory was read.
QString ArsiviYenidenAc(QFile& dosya, const QString& yol, quint64 boyut, quint64 konum);

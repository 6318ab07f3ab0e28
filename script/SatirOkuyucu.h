#pragma once
#include "core/Ortak.h"
#include "script/SatirBolucu.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QStringDecoder>

#include <memory>
#include <optional>

// The script could not be read: its file, or the archive entry it comes from
// (damaged data, a CRC that does not match).
class KaynakOkumaHatasi : public KelmorHata {
public:
    using KelmorHata::KelmorHata;
};

// Reads a script line by line through a small read buffer, so memory does not grow
// with the file, nor with its lines: a line longer than kParca comes in pieces. A UTF-8
// byte-order mark is skipped; a UTF-16 script (LE or BE, with or without its mark, see
// KodlamaBul) is read as UTF-16. Lines come out as UTF-8 bytes exactly as stored (for
// UTF-8 scripts no byte is ever re-encoded, so binary data in string literals passes
// untouched). Lines end as TSatirBolucu tells. Throws KaynakOkumaHatasi when the
// script cannot be opened or read.
class TSatirOkuyucu {
public:
    static constexpr qsizetype kOkumaTamponu = 64 * 1024;
    static constexpr qsizetype kParca = TSatirBolucu::kParca;
    static constexpr qsizetype kIleri = TSatirBolucu::kIleri;

    // A script file.
    explicit TSatirOkuyucu(const QString& yol);
    // Any device that gives the script in order (an archive entry); opened here when
    // it is not open yet. Its errorString names what failed.
    explicit TSatirOkuyucu(std::unique_ptr<QIODevice> cihaz);
    // A script whose bytes the owner hands over as they arrive (Ekle, then Bitir), read
    // the same way: Sonraki gives false when it needs more bytes, and after Bitir at the end.
    TSatirOkuyucu();
    // The next bytes of a script handed over (only between the lines: what Sonraki gave
    // goes stale).
    void Ekle(const char* veri, qint64 boyut);
    // No more bytes will come: the last line, even without a line end, is read.
    void Bitir();
    // The next line, or the next piece of a long one: `satir` without its line end,
    // `ham` the same bytes with it (only a line's last piece has one; the last line of
    // a file may have none). Both look into the reader's buffer and stay valid until
    // the next call. False at the end of the file.
    bool Sonraki(QByteArrayView& satir, QByteArrayView& ham);
    // Whether what Sonraki gave last begins its line, and whether it ends it.
    bool SatirBasi() const { return m_bolucu.SatirBasi(); }
    bool SatirSonu() const { return !m_bolucu.Devam(); }
    // The bytes of the line right after what Sonraki gave last that are already read:
    // at least kIleri of them, or all up to the line end; empty at a line's end. They
    // follow `satir` in memory.
    QByteArrayView Ileri() const { return m_ileri; }
    // Whether the script is read as UTF-16 (known after the first line).
    bool Utf16() const { return m_utf16.has_value(); }
    // A UTF-16 script that does not decode: it ended in the middle of a character, or
    // held bytes that are no UTF-16. Known once Sonraki has given false.
    bool KodHatasi() const { return m_kodHatasi; }
    // Bytes taken from the file or device so far (read ahead of the lines handed out).
    qint64 Okunan() const { return m_okunan; }
    // The memory the reader holds for its buffers now.
    qsizetype TamponBellegi() const { return m_tampon.capacity() + m_hamParca.capacity(); }

private:
    // Appends the next chunk to m_tampon; false at the end of the file.
    bool Doldur();
    // Reads up to `boyut` bytes into `hedef`, and at the start enough to tell the encoding.
    qint64 Oku(char* hedef, qint64 boyut);
    // Tells the encoding from the first chunk, which is in m_tampon.
    void KodlamayiBul();
    // The bytes just put at the end of m_tampon (or into m_hamParca once the script is
    // known to be UTF-16) become lines to split; `son`: they were the last.
    void Alindi(bool son);
    // Drops the bytes at the buffer's front that were handed out.
    void Sikistir();

    [[noreturn]] void Hata() const;

    std::unique_ptr<QIODevice> m_cihaz;
    QString m_ad; // the file's path; empty for a device, whose errorString says it all
    qint64 m_okunan = 0;
    QByteArray m_tampon;
    QByteArray m_hamParca; // raw chunk of a UTF-16 file before it becomes UTF-8
    qint64 m_utf16Baytlari = 0;
    TSatirBolucu m_bolucu;
    QByteArrayView m_ileri;
    bool m_bitti = false;
    bool m_ilk = true;
    bool m_kodHatasi = false;
    std::optional<QStringDecoder> m_utf16;
};

#pragma once
#include "core/Ortak.h"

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
// with the file (only with its longest line). A UTF-8 byte-order mark is skipped;
// a UTF-16 one (LE or BE) makes the rest be read as UTF-16. Lines come out as
// UTF-8 bytes exactly as stored (for UTF-8 scripts no byte is ever re-encoded, so
// binary data in string literals passes untouched). Lines end at CR LF, LF or a
// lone CR. Throws KaynakOkumaHatasi when the script cannot be opened or read.
class TSatirOkuyucu {
public:
    static constexpr qsizetype kOkumaTamponu = 64 * 1024;

    // A script file.
    explicit TSatirOkuyucu(const QString& yol);
    // Any device that gives the script in order (an archive entry); opened here when
    // it is not open yet. Its errorString names what failed.
    explicit TSatirOkuyucu(std::unique_ptr<QIODevice> cihaz);
    // The next line: `satir` without its line end, `ham` the same bytes with it (the
    // last line of a file may have none). Both look into the reader's buffer and stay
    // valid until the next call. False at the end of the file.
    bool Sonraki(QByteArrayView& satir, QByteArrayView& ham);
    // Whether the file began with a UTF-16 byte-order mark (known after the first line).
    bool Utf16() const { return m_utf16.has_value(); }
    // Bytes taken from the file or device so far (read ahead of the lines handed out).
    qint64 Okunan() const { return m_okunan; }

private:
    // Appends the next chunk to m_tampon; false at the end of the file.
    bool Doldur();

    [[noreturn]] void Hata() const;

    std::unique_ptr<QIODevice> m_cihaz;
    QString m_ad; // the file's path; empty for a device, whose errorString says it all
    qint64 m_okunan = 0;
    QByteArray m_tampon;
    QByteArray m_hamParca; // raw chunk of a UTF-16 file before it becomes UTF-8
    qsizetype m_bas = 0;   // first byte not yet handed out
    qsizetype m_tara = 0;  // scanning for a line end resumes here
    bool m_bitti = false;
    bool m_ilk = true;
    std::optional<QStringDecoder> m_utf16;
};

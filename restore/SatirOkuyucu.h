#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QStringDecoder>

#include <optional>

// Reads a script line by line through a small read buffer, so memory does not grow
// with the file (only with its longest line). A UTF-8 byte-order mark is skipped;
// a UTF-16 one (LE or BE) makes the rest be read as UTF-16. Lines come out as
// UTF-8 bytes exactly as stored (for UTF-8 scripts no byte is ever re-encoded, so
// binary data in string literals passes untouched). Lines end at CR LF, LF or a
// lone CR. Throws KelmorHata when the file cannot be opened or read.
class SatirOkuyucu {
public:
    static constexpr qsizetype kOkumaTamponu = 64 * 1024;

    explicit SatirOkuyucu(const QString& yol);
    // The next line: `satir` without its line end, `ham` the same bytes with it (the
    // last line of a file may have none). Both look into the reader's buffer and stay
    // valid until the next call. False at the end of the file.
    bool Sonraki(QByteArrayView& satir, QByteArrayView& ham);
    // Whether the file began with a UTF-16 byte-order mark (known after the first line).
    bool Utf16() const { return m_utf16.has_value(); }

private:
    // Appends the next chunk to m_tampon; false at the end of the file.
    bool Doldur();

    QFile m_dosya;
    QByteArray m_tampon;
    QByteArray m_okunan;  // raw chunk of a UTF-16 file before it becomes UTF-8
    qsizetype m_bas = 0;  // first byte not yet handed out
    qsizetype m_tara = 0; // scanning for a line end resumes here
    bool m_bitti = false;
    bool m_ilk = true;
    std::optional<QStringDecoder> m_utf16;
};

#pragma once
#include <QByteArrayView>

// How a script's lines end, told by its first line end. The client tool ends a line
// only at LF (and drops a CR right before it): a lone CR is an ordinary byte of the
// line for it, and the dump tool writes one as it is in a name ("x<CR>y"). So a script
// whose first line ends at LF or CR LF is read the client's way throughout. A script
// whose first line ends at a lone CR (an old Mac text, which the client would read as
// one line) has its lines end at CR LF, LF or a lone CR.
enum class TSatirSonlari : quint8 { Belirsiz, Lf, HerBiri };

// Splits the bytes of a script, in a buffer its owner fills, into lines and the pieces
// of long lines, the one way every reader of a script does (the line reader, the
// packer's section tracker), so that both see the same lines.
class TSatirBolucu {
public:
    // A line longer than this is handed out in pieces of this size (a legal INSERT may
    // be hundreds of MiB long): what looks at lines needs only a line's start, or a
    // state it carries from piece to piece.
    static constexpr qsizetype kParca = 1024 * 1024;
    // After a piece, at least this much of its line (or all of it up to its end) is
    // still in the buffer (`ileri`): a name that begins near a piece's end is read whole.
    static constexpr qsizetype kIleri = 4096;

    enum class Sonuc : quint8 {
        Satir, // a line, or the last piece of one
        Parca, // a piece of a line that goes on
        Eksik, // more bytes are needed first
        Bitti, // nothing is left
    };

    // The next line or piece of `tampon`, whose first Biten() bytes are handed out
    // already; `son`: no more bytes will come. `satir` is without its line end, `ham`
    // the same bytes with it (only a line's last piece has one; the last line of a
    // script may have none), `ileri` for a piece the bytes of its line that follow it.
    // They look into `tampon`.
    Sonuc Sonraki(QByteArrayView tampon, bool son, QByteArrayView& satir, QByteArrayView& ham, QByteArrayView& ileri);
    // The bytes at the buffer's front that are handed out: the owner may remove them,
    // and then calls Kaydir with their number.
    qsizetype Biten() const { return m_bas; }
    void Kaydir(qsizetype n)
    {
        m_bas -= n;
        m_tara -= n;
    }
    // Whether what Sonraki gave last begins its line, and whether its line goes on.
    bool SatirBasi() const { return m_satirBasi; }
    bool Devam() const { return m_devam; }

private:
    // Where the line that begins at m_bas ends (see the .cpp).
    qsizetype Bitim(const char* p, qsizetype n, bool son, qsizetype& i);

    qsizetype m_bas = 0;  // first byte not yet handed out
    qsizetype m_tara = 0; // scanning for a line end resumes here
    bool m_satirBasi = true;
    bool m_devam = false; // the line handed out last goes on
    TSatirSonlari m_tur = TSatirSonlari::Belirsiz;
};

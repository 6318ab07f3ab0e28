#pragma once
// Where the sections of a dump script begin, found while the script arrives piece by
// piece (a dump file that is still growing). Lines and headers are read exactly as
// the restore's line reader and table filter read them: lines, and the pieces of long
// ones, are split by TSatirBolucu, a UTF-8 byte-order mark at the start is skipped, and
// a section begins at the first line of a header block (BaslikIzi.h) that stands
// outside literals, comments and routine bodies. Memory stays flat: of a long line only
// the piece under way is held.
//
// Reading may begin again at a section start with a fresh TDeyimOkuyucu only when the
// reader there is in the state it starts in (between statements, delimiter ";"); the
// dump tool's sections always begin so. A header anywhere else makes the script
// unfit to be read from its section starts (Uygun false), and so does a UTF-16 one.
#include "script/BaslikIzi.h"
#include "script/DeyimOkuyucu.h"
#include "script/SatirBolucu.h"

#include <QByteArray>
#include <QList>

class TBolumIzleyici {
public:
    struct Bolum {
        qint64 Bas = 0;       // offset of the header block's first line in the script
        QByteArray Ad;        // the section's name as UTF-8
        bool Kapanis = false; // the dump's closing lines (TBaslikIzi::Kapanis), no name
    };

    // The next bytes of the script.
    void Ekle(const char* veri, qint64 boyut);
    // The script has ended: its last line, even without a line end, is read.
    void Bitir();
    // The section starts found since the last call, in order.
    QList<Bolum> Al();
    // No section start that Al has not given yet can lie before this offset: the bytes
    // before it are settled.
    qint64 Kesin() const;
    bool Uygun() const { return m_uygun; }
    // The memory the tracker holds for the script's bytes now.
    qsizetype TamponBellegi() const { return m_tampon.capacity(); }

private:
    // Reads the lines and pieces that m_tampon holds; `son`: the script has ended.
    void Isle(bool son);
    // The byte-order mark is looked for once the first bytes are there.
    void IlkBaytlar();

    TDeyimOkuyucu m_deyim;
    TSatirBolucu m_bolucu;
    qint64 m_toplam = 0;    // bytes taken so far
    QByteArray m_tampon;    // bytes taken and not yet read, from the unfinished line on
    qint64 m_tamponBas = 0; // the offset of m_tampon's first byte in the script
    bool m_ilk = true;      // the byte-order mark is still to be looked for
    bool m_uygun = true;
    TBaslikIzi m_iz;     // the header block under way, as the filter follows it
    qint64 m_ilkBas = 0; // the offset of its first line
    QList<Bolum> m_bulunan;
};

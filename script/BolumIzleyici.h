#pragma once
// Where the sections of a dump script begin, found while the script arrives piece by
// piece (a dump file that is still growing). Lines and headers are read exactly as
// the restore's line reader and table filter read them: lines end at CR LF, LF or a
// lone CR, a UTF-8 byte-order mark at the start is skipped, and a section begins at
// the first line of a header block (BaslikIzi.h) that stands outside literals,
// comments and routine bodies.
//
// Reading may begin again at a section start with a fresh TDeyimOkuyucu only when the
// reader there is in the state it starts in (between statements, delimiter ";"); the
// dump tool's sections always begin so. A header anywhere else makes the script
// unfit to be read from its section starts (Uygun false), and so does a UTF-16 one.
#include "script/BaslikIzi.h"
#include "script/DeyimOkuyucu.h"

#include <QByteArray>
#include <QList>

class TBolumIzleyici {
public:
    struct Bolum {
        qint64 Bas = 0; // offset of the header block's first line in the script
        QByteArray Ad;  // the section's name as UTF-8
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

private:
    void Satir(QByteArrayView satir, QByteArrayView ham, qint64 bas);
    void IlkBaytlar(const QByteArray& ilk, bool son);
    void Tara(const char* p, qsizetype n, qint64 taban, bool son);

    TDeyimOkuyucu m_deyim;
    qint64 m_toplam = 0;   // bytes taken so far
    QByteArray m_yarim;    // the line not yet ended, from its first byte
    qint64 m_yarimBas = 0; // its offset
    bool m_ilk = true;     // nothing taken yet (the byte-order mark is looked for)
    bool m_uygun = true;
    TBaslikIzi m_iz;     // the header block under way, as the filter follows it
    qint64 m_ilkBas = 0; // the offset of its first line
    QList<Bolum> m_bulunan;
};

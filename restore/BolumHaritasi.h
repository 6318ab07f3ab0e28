#pragma once
// Where the parts of a dump tool's script lie, learnt by the one pass a whole restore
// makes through it, so that several clients can replay it side by side: the preamble,
// the tables' sections (and where a table's INSERT statements may be cut), and what has
// to follow every table (the views' final structure, routines and events, the closing
// lines). Only offsets and a few short lines are kept: memory does not grow with the
// script beyond one offset per kKesimAdimi of a table's rows.
#include "script/BaslikIzi.h"
#include "script/DeyimOkuyucu.h"

#include <QByteArray>
#include <QList>

// Bytes [Bas, Son) of the script.
struct TAralik {
    qint64 Bas = 0;
    qint64 Son = 0;
};

// What one client replays in order: ranges of the script; Boy the bytes it gets of them
// (the skipped lines left out). A piece of a cut table (Akis >= 0) is one range of
// TParalelPlan::Akislar[Akis]: the pieces of a table are handed out in order and read in
// turn from that one stream (an archive's section inflates only from its start), each
// held whole until its client has it (at most kParcaSiniri).
struct TIs {
    QList<TAralik> Araliklar;
    qint64 Boy = 0;
    int Akis = -1;
};

// A whole restore in three steps: Once on one client (the preamble, every table's
// structure, and the head of the rows of each table cut in pieces), Tablolar on several
// clients side by side (the tables' rows, largest first), Sonra on one client (the cut tables' ends, then everything
// that must follow every table). Each client of the last two steps first gets Oturum, the preamble's session settings.
// No client gets the bytes of Atlanan (sorted): the lines the clean-up removes, and the cut tables' LOCK TABLES and
// UNLOCK TABLES, which would only make their pieces wait for one another.
struct TParalelPlan {
    QByteArray Oturum;
    TIs Once;
    QList<TIs> Tablolar;
    TIs Sonra;
    QList<TAralik> Atlanan;
    QList<TAralik> Akislar; // each cut table's INSERT statements and its end after them
    int BolunenTablo = 0;
};

class TBolumHaritasi {
public:
    // A table's rows are cut at INSERT statements at most this far apart.
    static constexpr qint64 kKesimAdimi = 2 * 1024 * 1024;
    // A table is cut only where no piece is longer than this (one statement may be).
    static constexpr qint64 kParcaSiniri = 4 * 1024 * 1024;

    // The line (or piece of one) that the pass has just read, after `deyim` read it:
    // `ham` with its line end; `silindi`: the clean-up removes it.
    void Satir(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham, bool satirBasi, bool satirSonu,
               bool silindi);
    // The pass has read all `okunan` bytes of the script; `utf16`: as UTF-16.
    void Bitir(qint64 okunan, bool utf16);
    // Whether the script can be replayed from its section starts: read as UTF-8, every
    // header where a fresh statement reader starts, lines that end at LF.
    bool Uygun() const { return m_uygun && m_bitti && !m_bolumler.isEmpty(); }
    // The plan for `istemci` clients; its Tablolar is empty when the script is unfit.
    // `bolumBaslari`: for an archive, the offsets its sections begin at (ascending),
    // where reading may begin without inflating what comes before: tables that share a
    // section go to one client together, and the closing lines go last on their own only
    // when they begin one (else they stay where they are: they only put back a session's
    // settings).
    TParalelPlan PlanYap(int istemci, const QList<qint64>& bolumBaslari = {}) const;

private:
    using Tur = TBaslikIzi::Tur;
    struct Bolum {
        qint64 Bas = 0;
        Tur Turu = Tur::Yapi;
        QByteArray Ad;
        // A data section: its first INSERT, the first statement after its INSERTs, the
        // INSERTs it may be cut at, its LOCK TABLES and UNLOCK TABLES lines.
        qint64 IlkEkleme = -1;
        qint64 EklemeSonu = -1;
        QList<qint64> Kesimler;
        TAralik Kilit{-1, -1};
        TAralik KilitAc{-1, -1};
        bool Bolunemez = false;
    };
    struct Grup {
        TAralik Aralik;
        qsizetype Veri = -1; // its data section
    };

    void Baslik(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham, qint64 bas);
    void Deyim(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham, bool satirSonu, bool silindi,
               qint64 bas);
    void VeriDeyimi(Bolum& b, int tur, bool tek, qint64 bas);
    void Atla(qint64 bas, qint64 son);
    QList<Grup> Gruplar(qint64 ucuncuBas) const;
    bool Bolunebilir(const Grup& g) const;
    void Bol(const Grup& g, TParalelPlan& plan, QList<TIs>& parcalar, TIs& sonra) const;

    TBaslikIzi m_iz;
    qint64 m_konum = 0; // of the next line, from the first byte after a byte-order mark
    qint64 m_bom = 0;
    qint64 m_ilkBas = 0;
    QList<Bolum> m_bolumler;
    QList<TAralik> m_atlanan;
    QByteArray m_oturum;
    qint64 m_kapanis = -1; // where the closing lines begin, -1 while other lines follow
    qint64 m_sonKesim = 0;
    bool m_ilkSatir = true;
    bool m_uygun = true;
    bool m_bitti = false;
};

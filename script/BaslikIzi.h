#pragma once
// The dump tool's section headers. A section begins with a block of three comment
// lines, the first two ending in LF:
//   --
//   -- Table structure for table `t`      (or "Dumping data for table", "Temporary
//   --                                     table structure for view", "Final view
//                                          structure for view")
// and runs until the next such block. The first line counts only where a statement can
// begin outside a routine body (TDeyimOkuyucu::BasindaGovdeDisinda).
#include "script/DeyimOkuyucu.h"

#include <QByteArrayView>
#include <QString>

// Whether `metin` holds the lower-case ASCII `onEk` at `i`, letters of either case.
bool AsciiOnEkVar(QByteArrayView metin, qsizetype i, QByteArrayView onEk);

// Follows the header blocks of a script the way the table filter reads it, one line at a
// time, each after a TDeyimOkuyucu has read it. Up to two lines (a block's first two) are
// held until the next line tells whether they begin a section.
class TBaslikIzi {
public:
    enum class Olay : quint8 {
        Satir,   // an ordinary line: it stays in the current section
        Tutuldu, // it may belong to a header block: it is held
        Bolum,   // it ends a header block: a section named Ad() begins with the held lines
    };

    Olay Oku(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham);
    // How many of the lines held before this one turned out not to begin a section: they
    // stay in the current section, before this line, oldest first.
    int Birakilan() const { return m_birakilan; }
    // How many lines are held now, this one included.
    int Tutulan() const { return m_tutulan; }
    // With Olay::Bolum: the section's name, and whether the block's first line began
    // where a fresh TDeyimOkuyucu starts (TDeyimOkuyucu::BasindaIlkHalinde).
    const QString& Ad() const { return m_ad; }
    bool IlkHalinde() const { return m_ilkHalinde; }

private:
    int m_tutulan = 0;
    int m_birakilan = 0;
    QString m_ad;
    bool m_ilkHalinde = false;
};

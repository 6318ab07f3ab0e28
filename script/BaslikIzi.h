#pragma once
// The dump tool's section headers. A section begins with a block of comment lines, each
// but the last ending in LF:
//   --
//   -- Table structure for table `t`      (or "Dumping data for table", "Temporary
//   --                                     table structure for view", "Final view
//                                          structure for view")
// and runs until the next such block. The tool writes a line feed in a name as a line
// feed followed by "-- ", so the name of a table such as "x<LF>y" takes two lines:
//   -- Table structure for table `x
//   -- y`
// A carriage return in a name it writes as it is: the line goes on past it, as it does
// for the client (TSatirBolucu).
// The blocks "-- Dumping events for database 'db'" and "-- Dumping routines for
// database 'db'" begin a section too, one that belongs to no table (its name is empty).
// The first line counts only where a statement can begin outside a routine body
// (TDeyimOkuyucu::BasindaGovdeDisinda).
// The dump's closing lines, which put back the session settings the preamble changed
// ("/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;" and the like) and end with "-- Dump
// completed", are a section of their own too (Kapanis), belonging to no table: it
// begins at the first such line that stands where a fresh TDeyimOkuyucu would start, so
// a table restore reads the few bytes of the end without the last table's section.
#include "script/DeyimOkuyucu.h"

#include <QByteArrayView>
#include <QString>

// Follows the header blocks of a script the way the table filter reads it, one line at a
// time, each after a TDeyimOkuyucu has read it. The lines of a block but its last are
// held until the next line tells whether they begin a section: two, or more for a name
// that holds line feeds (a name is at most a few hundred bytes; a longer one is no
// header's).
class TBaslikIzi {
public:
    enum class Olay : quint8 {
        Satir,   // an ordinary line: it stays in the current section
        Tutuldu, // it may belong to a header block: it is held
        Bolum,   // it ends a header block: a section named Ad() begins with the held lines
    };

    // What a header block begins: a table's (or a view's placeholder's) structure, a
    // table's rows, a view's final structure, or the routines or events of the database.
    enum class Tur : quint8 { Yapi, Veri, SonGorunum, Tablosuz };

    Olay Oku(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham);
    // How many of the lines held before this one turned out not to begin a section: they
    // stay in the current section, before this line, oldest first.
    int Birakilan() const { return m_birakilan; }
    // How many lines are held now, this one included.
    int Tutulan() const { return m_tutulan; }
    // With Olay::Bolum: the section's name (empty for the routines and events of the
    // database, which belong to no table), and whether the block's first line began
    // where a fresh TDeyimOkuyucu starts (TDeyimOkuyucu::BasindaIlkHalinde).
    const QString& Ad() const { return m_ad; }
    bool IlkHalinde() const { return m_ilkHalinde; }
    // With Olay::Bolum (not the closing lines): what the section holds, by its header.
    Tur BaslikTuru() const { return m_tur; }
    // With Olay::Bolum: the section is the dump's closing lines (Ad() is empty), which
    // begin with this line; no lines were held for it.
    bool Kapanis() const { return m_kapanis; }

private:
    enum class Asama : quint8 { Yok, IlkSatir, AdSuruyor, AdTamam };
    // The line after the block's first one, and the lines of a name that goes on.
    Asama AdSatiri(QByteArrayView satir, QByteArrayView ham);
    Asama AdDevami(QByteArrayView satir, QByteArrayView ham);

    Asama m_asama = Asama::Yok;
    int m_tutulan = 0;
    int m_birakilan = 0;
    QByteArray m_hamAd; // the name read so far, as UTF-8
    QString m_ad;
    Tur m_tur = Tur::Yapi;
    bool m_ilkHalinde = false;
    bool m_kapanis = false; // the last section begun is the closing lines
};

// Whether `satir` is one of the dump's closing lines that put a session setting back:
// "/*!" (or "/*M!"), a version, " SET ", a setting's name, "=@OLD_".
bool KapanisSatiri(QByteArrayView satir);

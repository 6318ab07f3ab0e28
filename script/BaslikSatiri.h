#pragma once
// The dump tool's section headers. A section begins with a block of three comment
// lines, each ending in LF:
//   --
//   -- Table structure for table `t`      (or "Dumping data for table", "Temporary
//   --                                     table structure for view", "Final view
//                                          structure for view")
// and runs until the next such block. The first line counts only where a statement can
// begin outside a routine body (DeyimOkuyucu::BasindaGovdeDisinda).
#include <QByteArrayView>
#include <QString>

// White space as the dump tool's headers use it: blank, tab, LF, VT, FF, CR.
inline bool BoslukKarakteri(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether `metin` holds the lower-case ASCII `onEk` at `i`, letters of either case.
bool AsciiOnEkVar(QByteArrayView metin, qsizetype i, QByteArrayView onEk);

// The first line of a header block: "--" and blanks; `ham` is the line with its line
// end, which must hold an LF.
bool BaslikIlkSatiri(QByteArrayView satir, QByteArrayView ham);

// The second line of a header block: "--", blanks, one of the header phrases (any
// letter case), blanks, the object's name in backquotes, blanks, and an LF at its end.
// Gives the name, with a doubled backquote read as one.
bool BaslikAdi(QByteArrayView satir, QByteArrayView ham, QString& ad);

// The third line of a header block.
inline bool BaslikSonSatiri(QByteArrayView satir) { return satir.startsWith("--"); }

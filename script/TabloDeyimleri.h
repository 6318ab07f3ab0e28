#pragma once
// The tables and views that a script's statements create or drop, read where each
// statement begins (TDeyimOkuyucu), with the name even when it runs over several lines:
// the dump tool writes a name that holds a line feed as it is, between backquotes.
#include "script/DeyimOkuyucu.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>

class TTabloDeyimleri {
public:
    struct TAd {
        // The name as UTF-8, without its quotes and database part; empty when the
        // statement's beginning grew too long to be read (no dump writes such a one).
        QByteArray Ad;
        bool Olusturur = false; // CREATE TABLE or VIEW; else DROP TABLE or VIEW
    };

    TTabloDeyimleri();
    // The line that `deyim` has just read; `ham` is the same with its line end.
    void Oku(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham);
    // The names of the statements whose names ended in that line, in order (a DROP may
    // name several).
    const QList<TAd>& Adlar() const { return m_adlar; }

private:
    enum class Okuma : quint8 { Degil, Eksik, Tamam };
    // Reads the names of the statement that begins `bas`: Eksik while its name goes on
    // past the end of `bas`.
    Okuma Coz(QByteArrayView bas);

    // Patterns are built per object: one is never shared between threads (the wizard
    // lists tables on a worker thread).
    QRegularExpression m_olusturma, m_silme;
    QByteArray m_bekleyen; // a statement's beginning whose name goes on in the next line
    QList<TAd> m_adlar;
};

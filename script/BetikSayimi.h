#pragma once
// What a script holds, counted as it is read: the tables, views, routines, triggers and
// events it creates, and the rows its INSERTs give each table (the value tuples). The
// proof of a backup compares these with what a test restore leaves on the server.
#include "script/DeyimOkuyucu.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

enum class TNesneTuru : quint8 { Yok, Tablo, Gorunum, Rutin, Tetikleyici, Olay };

// The kind and name of what a statement creates, from its first bytes (version-comment
// markers and the dump tool's ALGORITHM, DEFINER and SQL SECURITY clauses skipped).
TNesneTuru OlusturulanNesne(QByteArrayView deyimBasi, QByteArray& ad);

class TBetikSayaci {
public:
    // The line `deyim` has just read; `deyim` counts groups (GruplariSay) from its first
    // line on: the value tuples are its top-level groups.
    void Satir(const TDeyimOkuyucu& deyim, QByteArrayView satir);
    // After the last line.
    void Bitir();

    // Tables: created by CREATE TABLE and not views (the dump tool writes a placeholder
    // table or view for each view before the view itself).
    QStringList Tablolar() const;
    qint64 Gorunumler() const { return Nesneler(TNesneTuru::Gorunum).size(); }
    qint64 Rutinler() const { return Nesneler(TNesneTuru::Rutin).size(); }
    qint64 Tetikleyiciler() const { return Nesneler(TNesneTuru::Tetikleyici).size(); }
    qint64 Olaylar() const { return Nesneler(TNesneTuru::Olay).size(); }
    // Value tuples of the INSERTs (and REPLACEs) into each table, by name.
    const QMap<QString, qint64>& Satirlar() const { return m_satirlar; }
    qint64 ToplamSatir() const;

private:
    const QSet<QString>& Nesneler(TNesneTuru tur) const { return m_nesneler[int(tur)]; }
    // A statement begins with `parca`, `grup` top-level groups into the script.
    void DeyimBasla(QByteArrayView parca, qint64 grup);
    void DeyimSurer(QByteArrayView parca);
    // The statement under way ends, `grup` top-level groups into the script.
    void DeyimBitir(qint64 grup);

    // The current statement's first bytes, to tell what it creates.
    QByteArray m_bas;
    bool m_basAcik = false;
    // The current statement is an INSERT into m_ekTablo: its value tuples are counted.
    bool m_ekleme = false;
    QString m_ekTablo;
    qint64 m_ekBas = 0;   // the script's top-level groups before its first tuple
    qint64 m_sonGrup = 0; // ... up to the end of the last line read

    // The names created, by kind (a routine's with its kind in front).
    QSet<QString> m_nesneler[int(TNesneTuru::Olay) + 1];
    QMap<QString, qint64> m_satirlar;
};

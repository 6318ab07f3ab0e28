#pragma once
// The passes the restore engine makes through a script, each reading it once, in
// order, from whatever gives it (a .sql file, or a .zip entry inflated as it is read):
// the checks made before anything is replayed, the table filter, the count and the
// stream of the clean-up.
#include "core/Ortak.h"
#include "script/DeyimOkuyucu.h"
#include "script/SatirOkuyucu.h"

#include <QElapsedTimer>
#include <QStringList>

// The dump tool's last line: a dump without it was cut short.
inline constexpr QByteArrayView kTamamlanmaSatiri = "-- Dump completed";
// How much of a script's end the checks look at for that line.
inline constexpr qint64 kBetikSonuBoyu = 4096;
// The last kBetikSonuBoyu bytes of a script file as UTF-8 (a UTF-16 script decoded).
// Throws KelmorHata when the file cannot be read.
QByteArray BetikSonu(const QString& sqlYolu);
// Whether the last line of `son` that is not blank begins with kTamamlanmaSatiri.
bool TamamlanmaylaBiter(QByteArrayView son);

// What a pass through a whole script finds out about it, line by line: whether it
// holds anything, and whether a dump of the tool's ends with the tool's completion
// comment.
class TBetikDenetimi {
public:
    void Satir(QByteArrayView satir);
    bool Bos() const { return m_bos; }
    // Said by one of its first lines to be the dump tool's, but its last line that is
    // not blank is not the tool's completion comment: a copy that stopped early.
    bool Eksik() const { return m_dumpAraci && !m_sonTamam; }
    // Its last line that is not blank is the tool's completion comment, whoever wrote it.
    bool SonuTamam() const { return m_sonTamam; }

private:
    qint64 m_satir = 0;
    bool m_bos = true;
    bool m_dumpAraci = false;
    bool m_sonTamam = false;
};

// Which lines the clean-up removes: a statement that creates, drops or selects a
// database, with all its lines, when it begins a line between statements; and the
// client's own "use" command line.
class TTemizleyici {
public:
    // Whether the line that `deyim` has just read goes.
    bool Sil(const TDeyimOkuyucu& deyim, QByteArrayView satir);

private:
    bool m_siliyor = false;
};

// Tells how far a pass has come (TIlerleme::BetikKontrolu), a few times a second.
class TGecisIlerlemesi {
public:
    TGecisIlerlemesi(const TIlerlemeProc& ilerleme, qint64 toplam);
    void Bildir(qint64 okunan);

private:
    const TIlerlemeProc& m_ilerleme;
    qint64 m_toplam;
    QElapsedTimer m_saat;
    qint64 m_son = -1;
};

// The tables and views the script creates, each once, sorted.
QStringList BetiktekiTablolar(TSatirOkuyucu& okuyucu);
// The same for a script file; empty when the file is missing.
QStringList SqldekiTablolar(const QString& sqlYolu);

// Copies the preamble and the sections of the chosen tables, byte for byte, into a new
// file at `ciktiYolu` (UTF-8 byte-order mark first). Tells nothing. `BaslikVar` false:
// the script has no section header at all (the file then holds only the preamble).
struct TFiltreSonucu {
    bool BaslikVar = false;
    QStringList Bolumler; // the names of all sections, in order, each once
};
TFiltreSonucu BetikFiltrele(TSatirOkuyucu& okuyucu, const QStringList& secili, const QString& ciktiYolu,
                            TBetikDenetimi* denetim = nullptr, TGecisIlerlemesi* ilerleme = nullptr);

// What the clean-up would do to a script, without writing anything: how many lines it
// removes and the size of the script it would write (byte-order mark, every kept line
// with CR LF).
struct TTemizlikSayimi {
    qint64 Silinen = 0;
    qint64 TemizBoyut = 0;
};
TTemizlikSayimi TemizlikSay(TSatirOkuyucu& okuyucu, TBetikDenetimi* denetim = nullptr,
                            TGecisIlerlemesi* ilerleme = nullptr);

// Writes the script without the lines the clean-up removes into "temiz.sql" in a new
// work folder and tells how many went; the script itself when nothing goes (or the
// file is missing).
QString SqlTemizle(const QString& sqlYolu, const TLogProc& log);

// The cleaned script made as it is read, for a pipe: the same bytes SqlTemizle writes
// into its file.
class TTemizAkis {
public:
    explicit TTemizAkis(std::unique_ptr<QIODevice> kaynak);
    // Up to `boyut` bytes into `hedef`; 0 at the end; -1 when the script could not be
    // read, with the reason in Hata.
    qint64 Oku(char* hedef, qint64 boyut);
    const QString& Hata() const { return m_hata; }

private:
    TSatirOkuyucu m_okuyucu;
    TDeyimOkuyucu m_deyim;
    TTemizleyici m_temizleyici;
    QByteArray m_bekleyen;
    qsizetype m_bas = 0;
    bool m_bitti = false;
    QString m_hata;
};

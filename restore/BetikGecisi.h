#pragma once
// The passes the restore engine makes through a script, each reading it once, in
// order, from whatever gives it (a .sql file, or a .zip entry inflated as it is read):
// the checks made before anything is replayed, the table filter, the count and the
// stream of the clean-up.
#include "core/Ortak.h"
#include "script/BetikDenetimi.h"
#include "script/DeyimOkuyucu.h"
#include "script/SatirOkuyucu.h"

#include <QElapsedTimer>
#include <QStringList>

// How much of a script's end the checks look at for that line.
inline constexpr qint64 kBetikSonuBoyu = 4096;
// The last kBetikSonuBoyu bytes of a script file as UTF-8 (a UTF-16 script decoded).
// Throws KelmorHata when the file cannot be read.
QByteArray BetikSonu(const QString& sqlYolu);
// Whether the last line of `son` that is not blank begins with kTamamlanmaSatiri.
bool TamamlanmaylaBiter(QByteArrayView son);

// Which lines the clean-up removes: a statement that creates, drops or selects a
// database, with all its lines, when it begins a line between statements; and the
// client's own "use" command line.
class TTemizleyici {
public:
    // Whether the line (or piece of it, TSatirOkuyucu::kParca) that `deyim` has just read
    // goes. A line's later pieces go with its first.
    bool Sil(const TDeyimOkuyucu& deyim, QByteArrayView satir, bool satirBasi = true);

private:
    bool m_siliyor = false;
    bool m_sil = false; // the decision on the line under way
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
// The routines and events of the database (a section that belongs to no table) are
// never kept; the dump's closing lines always are, like the preamble. `YabanciVar`: a statement of a kept part creates
// or drops a table or view that was not chosen (the first such name in `Yabanci`, empty when it could not be read).
struct TFiltreSonucu {
    bool BaslikVar = false;
    QStringList Bolumler; // the names of all tables' and views' sections, in order, each once
    bool YabanciVar = false;
    QString Yabanci;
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
// `harita`, when given, learns where the script's parts lie (TBolumHaritasi).
class TBolumHaritasi;
TTemizlikSayimi TemizlikSay(TSatirOkuyucu& okuyucu, TBetikDenetimi* denetim = nullptr,
                            TGecisIlerlemesi* ilerleme = nullptr, TBolumHaritasi* harita = nullptr);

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

#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Follows a script line by line the way the client tool reads it, keeping just
// enough to know where a statement begins:
// - string literals in single or double quotes (a backslash escapes the next byte,
//   a doubled quote stays inside) and identifiers in backquotes (a doubled backquote
//   stays inside); all of them may run over several lines;
// - comments: "/* ... */", and from "#" or "-- " to the end of the line. A version
//   comment "/*!50001 ... */" (or "/*M!100000 ... */") holds text the server runs,
//   so its content is read as statements;
// - the client's own command lines, which end at the line end without a delimiter:
//   "DELIMITER ;;" and the like, "USE db", "SOURCE file" ...;
// - the delimiter that ends a statement: ";" until a DELIMITER line sets another.
//   The dump tool writes routine and trigger bodies between "DELIMITER ;;" and
//   "DELIMITER ;", so the ";" inside a body does not end its statement.
// Lines are handed in without their line ends; nothing of them is kept. A long line
// may come in pieces (TSatirOkuyucu::kParca): its state goes on from piece to piece.
class TDeyimOkuyucu {
public:
    TDeyimOkuyucu();

    void Oku(QByteArrayView satir) { Parca(satir, true, {}); }
    // A piece of a line: its first (`satirBasi`) or one after it. `ileri` the bytes of
    // the line that follow the piece in memory, as many as are at hand: a mark that
    // begins in the piece and runs on past it is read whole, and the next piece's
    // reading begins after it.
    void Parca(QByteArrayView parca, bool satirBasi, QByteArrayView ileri);

    // About the line last read (for a piece, the flags and the command are its line's):
    // where statements begin in it (in the piece): the offset of each statement's first
    // word, after blanks and the opening of a version comment;
    const QList<qsizetype>& Baslangiclar() const { return m_baslangiclar; }
    // it began between two statements, outside any literal or comment;
    bool BasindaSerbest() const { return m_basindaSerbest; }
    // it began outside literals and comments and not inside a routine body (a
    // statement still open under a delimiter other than ";");
    bool BasindaGovdeDisinda() const { return m_basindaGovdeDisinda; }
    // it began between two statements with the delimiter ";": the state a fresh
    // reader starts in, so reading may begin again at this line with a new reader;
    bool BasindaIlkHalinde() const { return m_basindaIlkHalinde; }
    // it was a command line of the client: its command word in lower case ("use",
    // "delimiter", ...), empty otherwise;
    const QByteArray& Komut() const { return m_komut; }
    // for a command line: the text after the command word, blanks trimmed (empty
    // after the line's first piece);
    QByteArrayView KomutArgumani() const { return m_komutArgumani; }
    // a statement, literal or comment runs on after it.
    bool SonundaAcik() const { return m_acik || m_durum != Durum::Kod; }

    // From now on, counts the groups of parentheses that open at a statement's top level
    // (outside literals, comments and other parentheses): an INSERT's value tuples, read
    // in the same pass that follows the literals, so no second scan of them is needed.
    void GruplariSay();
    bool GruplariSayiyor() const { return m_gruplariSay; }
    // Such groups opened since counting began, up to the end of the line (or piece) last
    // read, and up to each of its statement starts (Baslangiclar, one for each).
    qint64 Gruplar() const { return m_grup; }
    const QList<qint64>& BaslangicGruplari() const { return m_baslangicGruplari; }

private:
    enum class Durum : quint8 { Kod, TekTirnak, CiftTirnak, TersTirnak, Yorum };

    bool KomutSatiriMi(QByteArrayView satir);
    // Reads `s` from `i` up to `son`; what lies beyond is the piece's `ileri`.
    void Tara(QByteArrayView s, qsizetype son, qsizetype i);
    // The rest of the line is a comment or a command of the client's.
    qsizetype SatirSonunaDek(QByteArrayView s)
    {
        m_satirSonunaDek = true;
        return s.size();
    }
    // The reading of a line in each state, from `i`; each returns where it goes on.
    qsizetype TirnakIcinde(QByteArrayView s, qsizetype i);
    qsizetype YorumIcinde(QByteArrayView s, qsizetype i);
    qsizetype DeyimlerArasinda(QByteArrayView s, qsizetype i);
    qsizetype DeyimIcinde(QByteArrayView s, qsizetype i);
    void SinirlayiciAyarla(const QByteArray& yeni);

    Durum m_durum = Durum::Kod;
    bool m_acik = false; // a statement has begun and its delimiter has not come yet
    QByteArray m_sinirlayici;
    bool m_govdeSiniri = false; // the delimiter is not ";": routine bodies are being written
    bool m_ozel[256];           // bytes that matter inside an open statement
    bool m_basindaSerbest = true;
    bool m_basindaGovdeDisinda = true;
    bool m_basindaIlkHalinde = true;
    bool m_satirSonunaDek = false;
    qsizetype m_atla = 0; // bytes of the next piece read with this one
    qsizetype m_son = 0;  // where the piece under way ends
    QList<qsizetype> m_baslangiclar;
    bool m_gruplariSay = false;
    qint64 m_grup = 0;  // top-level groups so far
    int m_parantez = 0; // the depth of parentheses in the open statement
    QList<qint64> m_baslangicGruplari;
    QByteArray m_komut;
    QByteArrayView m_komutArgumani;
};

// A name as the dump tool writes it, read from `metin` at `i`: in backquotes (a
// doubled backquote inside stands for one), in double quotes (likewise), or bare
// (letters, digits, "_", "$" and every byte from 0x80 up). With `nitelikli` a name
// may be qualified (`db`.`t`, blanks allowed around the dot) and the result is its
// last part. On success `i` is just past the name. Empty when no name is there.
QByteArray AdOku(QByteArrayView metin, qsizetype& i, bool nitelikli = true);

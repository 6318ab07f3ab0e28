#pragma once
// The archive check's reading of a whole script, one implementation for the proof of
// a file (/dogrula) and for the backup's packer, which hands it what it reads back
// from the archive as it writes it: every statement read to its end the way the client
// reads it (no unterminated literal, comment or routine body), the dump tool's
// completion line, what the client could not take (TBetikDenetimi), and what the
// script creates and how many rows it inserts (TBetikSayaci).
#include "script/BetikDenetimi.h"
#include "script/BetikSayimi.h"
#include "script/DeyimOkuyucu.h"
#include "script/SatirOkuyucu.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TBetikDogrulayici {
public:
    TBetikDogrulayici();
    ~TBetikDogrulayici();
    TBetikDogrulayici(const TBetikDogrulayici&) = delete;
    TBetikDogrulayici& operator=(const TBetikDogrulayici&) = delete;

    // Reads the whole script from `okuyucu`. `satirda` hears, after each line, how many
    // bytes the reader has taken (for progress; it may throw to stop the reading).
    void Oku(TSatirOkuyucu& okuyucu, const std::function<void(qint64 okunan)>& satirda = {});
    // Or the script is handed over as it arrives: its next bytes, then its end.
    void Ekle(const char* veri, qint64 boyut);
    void Bitir();

    // Once the script has been read through:
    const TBetikDenetimi& Denetim() const { return m_denetim; }
    const TBetikSayaci& Sayac() const { return m_sayac; }
    // It ends inside a statement.
    bool AcikKaldi() const { return m_acikKaldi; }

private:
    // The lines the reader has now; false once a line over the limit stopped the reading.
    bool Satirlar(TSatirOkuyucu& okuyucu, const std::function<void(qint64)>& satirda);
    void Sonuclandir(const TSatirOkuyucu& okuyucu);

    std::unique_ptr<TSatirOkuyucu> m_verilen; // for a script handed over
    TDeyimOkuyucu m_deyim;
    TBetikSayaci m_sayac;
    TBetikDenetimi m_denetim;
    bool m_durdu = false; // past a line over the limit: what is left may be endless
    bool m_acikKaldi = false;
};

// The archive check made while a backup's archive was written, on the content the
// packer read back from the file, for the proof that follows the backup. The proof then
// looks only at the finished archive's headers: its entry must hold content of this
// size and CRC, and its index of sections the CRCs the reading back saw.
struct TAkanDogrulama {
    QString Arsiv; // the archive, under its final name
    TBetikDogrulayici Betik;
    quint64 Boyut = 0;
    quint32 Crc = 0;
    struct Bolum {
        quint64 Bas = 0;
        quint64 Boy = 0;
        quint32 Crc = 0;
    };
    // Where the writer began sections, each with the CRC of its content as read back.
    QList<Bolum> Bolumler;
    bool Dizinli = false; // the writer put the index of the sections into the archive
};

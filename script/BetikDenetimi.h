#pragma once
// What a pass through a script learns of it, shared by the restore's passes and the
// archive check (TBetikDogrulayici).
#include "script/DeyimOkuyucu.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The dump tool's last line: a dump without it was cut short.
inline constexpr QByteArrayView kTamamlanmaSatiri = "-- Dump completed";
// The longest line a restore takes: no statement is longer than the server's
// max_allowed_packet, whose ceiling is 1 GiB, and a line is part of one statement.
inline constexpr qint64 kEnUzunSatir = qint64(1) << 30;

// What a pass through a whole script finds out about it, line by line (or piece by
// piece, TSatirOkuyucu::kParca): whether it holds anything, whether a dump of the tool's
// ends with the tool's completion comment, and what the client could not take.
class TBetikDenetimi {
public:
    explicit TBetikDenetimi(qint64 enUzunSatir = kEnUzunSatir) : m_enUzunSatir(enUzunSatir) {}
    // A line, or a piece of one: its first (`satirBasi`) or one after it.
    void Satir(QByteArrayView satir, bool satirBasi = true);
    // The same line once `deyim` has read it: the database its USE statement (or the
    // client's "use" command) switches to.
    void Deyim(const TDeyimOkuyucu& deyim, QByteArrayView satir);
    // The reader could not decode the script (TSatirOkuyucu::KodHatasi).
    void KodHatasiVar() { m_kodHatasi = true; }
    bool Bos() const { return m_bos; }
    // Said by one of its first lines to be the dump tool's, but its last line that is
    // not blank is not the tool's completion comment: a copy that stopped early.
    bool Eksik() const { return m_dumpAraci && !m_sonTamam; }
    // The databases the script switches to, each once, in order; the first ten, and
    // "..." after them when there are more. One script restores one database: the
    // clean-up removes its USE lines, which with two databases would put both into one.
    const QStringList& Veritabanlari() const { return m_veritabanlari; }
    // The number of the first line longer than the limit, 0 when none is; a pass stops
    // there.
    qint64 UzunSatir() const { return m_uzunSatir; }
    // The number of the first line holding a NUL byte, which the client refuses in any
    // script (a text in another encoding, or no text at all), 0 when none does.
    qint64 NulSatiri() const { return m_nulSatiri; }
    bool KodHatasi() const { return m_kodHatasi; }
    // Why the client could not take the script `ad` whole (a line too long, UTF-16 that
    // does not decode, a NUL byte), empty when it could.
    QString OkunamazlikNedeni(const QString& ad) const;
    // Its last line that is not blank is the tool's completion comment, whoever wrote it.
    bool SonuTamam() const { return m_sonTamam; }
    // One of its first lines says the dump tool wrote it.
    bool DumpAraci() const { return m_dumpAraci; }

private:
    qint64 m_enUzunSatir;
    qint64 m_satir = 0;
    qint64 m_satirBoyu = 0;    // of the line under way, its pieces so far
    bool m_satirTamam = false; // the line under way begins with the completion comment
    bool m_bos = true;
    bool m_dumpAraci = false;
    bool m_sonTamam = false;
    QStringList m_veritabanlari;
    bool m_kodHatasi = false;
    qint64 m_uzunSatir = 0;
    qint64 m_nulSatiri = 0;
};

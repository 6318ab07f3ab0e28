#pragma once
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// A progress line meant for the user; an empty TLogProc means nobody listens.
using TLogProc = std::function<void(const QString&)>;

// Helper for callers that may hold an empty callback.
inline void Bildir(const TLogProc& log, const QString& satir)
{
    if (log)
        log(satir);
}

// How far a long step of a run has come, for a window that shows it.
struct TIlerleme {
    enum Asama : quint8 {
        Paketleme,     // backup: the dump grows and is packed as it grows (Yapilan: bytes packed; Toplam: the
                       // dump's size so far)
        BetikKontrolu, // restore: the script is read through once before anything is replayed
        Istemci,       // restore: the client reads the script
    };
    Asama Adim = Paketleme;
    qint64 Yapilan = 0;
    qint64 Toplam = 0; // 0: not known
};
// Called from any thread of a run, a few times a second at most; may be empty.
using TIlerlemeProc = std::function<void(const TIlerleme&)>;

inline void IlerlemeBildir(const TIlerlemeProc& p, TIlerleme::Asama adim, qint64 yapilan, qint64 toplam)
{
    if (p)
        p(TIlerleme{adim, yapilan, toplam});
}

// The program's own error: what() in UTF-8, Mesaj() as the text the user sees.
class KelmorHata : public std::exception {
public:
    explicit KelmorHata(QString mesaj) : m_mesaj(std::move(mesaj)), m_utf8(m_mesaj.toUtf8()) {}
    const char* what() const noexcept override { return m_utf8.constData(); }
    const QString& Mesaj() const { return m_mesaj; }

private:
    QString m_mesaj;
    QByteArray m_utf8;
};

// The message of any error that reaches a catch-all.
inline QString HataMesaji(const std::exception& e)
{
    if (auto k = dynamic_cast<const KelmorHata*>(&e))
        return k->Mesaj();
    return QString::fromUtf8(e.what());
}

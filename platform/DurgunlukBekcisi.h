#pragma once
#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

// Watches a running tool for a stall: a server that stopped answering leaves the dump
// tool waiting for data, or the client for the server's reply, with no time limit of
// their own. The run tells the watch, now and then, a count that grows whenever bytes
// move (the dump's output, the client's input, the error stream). When it has not grown
// for the limit, the server is asked over a new connection: one that answers is busy (an
// index build), and the wait begins again; one that does not answer stalls the run.
class TDurgunlukBekcisi {
public:
    // `sinirMs` 0: no watch. `sunucuYanitVeriyor` asks the server (it may block a short while).
    TDurgunlukBekcisi(qint64 sinirMs, std::function<bool()> sunucuYanitVeriyor);
    bool Etkin() const { return m_sinirMs > 0 && m_soru; }
    // True once the run is stalled: nothing moved for the limit, and the server did not answer.
    bool Denetle(qint64 hareket);
    // How long nothing had moved when the run was found stalled.
    qint64 BeklenenMs() const { return m_beklenen; }
    // How often Denetle wants to be called while nothing happens.
    static constexpr int kAralikMs = 500;

private:
    const qint64 m_sinirMs;
    const std::function<bool()> m_soru;
    QElapsedTimer m_saat;
    qint64 m_sonHareket = -1;
    qint64 m_beklenen = 0;
};

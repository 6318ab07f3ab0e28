/*
 * Keeps the last reported count and a timer that restarts on every change; the server is asked
 * only after the count has stood still for m_sinirMs.
 */
#include "platform/DurgunlukBekcisi.h"

TDurgunlukBekcisi::TDurgunlukBekcisi(qint64 sinirMs, std::function<bool()> sunucuYanitVeriyor)
    : m_sinirMs(sinirMs), m_soru(std::move(sunucuYanitVeriyor))
{
    m_saat.start();
}

bool TDurgunlukBekcisi::Denetle(qint64 hareket)
{
    if (!Etkin())
        return false;
    if (hareket != m_sonHareket) {
        m_sonHareket = hareket;
        m_saat.restart();
        return false;
    }
    if (m_saat.elapsed() < m_sinirMs)
        return false;
    // The wait is measured before the question, which may block.
    const qint64 beklenen = m_saat.elapsed();
    if (m_soru()) {
        m_saat.restart(); // busy, not gone: a whole limit again
        return false;
    }
    m_beklenen = beklenen;
    return true;
}

/*
 * Runs jobs one at a time on a single background thread fed by a bounded queue. Ver blocks while
 * the queue is full, and Bekle blocks until the queue is empty and no job is running. A job that
 * throws marks the worker broken: the queue is emptied, later Ver calls drop their job, and Bekle
 * returns false. The destructor discards queued jobs and joins the thread after any running job
 * ends.
 */
#include "backup/ArkaIsci.h"

#include "platform/Sistem.h"

TArkaIsci::TArkaIsci()
{
    m_is = std::thread([this] { Calis(); });
}

TArkaIsci::~TArkaIsci()
{
    {
        std::lock_guard<std::mutex> k(m_kilit);
        m_kapan = true;
        m_kuyruk.clear();
    }
    m_degisti.notify_all();
    m_is.join();
}

void TArkaIsci::Ver(Is is)
{
    std::unique_lock<std::mutex> k(m_kilit);
    m_degisti.wait(k, [this] { return m_kuyruk.size() < kKuyruk || m_bozuldu; });
    if (m_bozuldu)
        return;
    m_kuyruk.push_back(std::move(is));
    m_degisti.notify_all();
}

bool TArkaIsci::Bekle()
{
    std::unique_lock<std::mutex> k(m_kilit);
    m_degisti.wait(k, [this] { return (m_kuyruk.empty() && !m_isleniyor) || m_bozuldu; });
    return !m_bozuldu;
}

void TArkaIsci::Calis()
{
    // Like packing itself, behind the dump tool and the server.
    ParcacikOnceliginiDusur();
    for (;;) {
        Is is;
        {
            std::unique_lock<std::mutex> k(m_kilit);
            m_degisti.wait(k, [this] { return !m_kuyruk.empty() || m_kapan; });
            if (m_kapan)
                return;
            is = std::move(m_kuyruk.front());
            m_kuyruk.pop_front();
            // Set under the same lock as the pop, so Bekle cannot see an empty queue between a job
            // being taken and being run.
            m_isleniyor = true;
        }
        m_degisti.notify_all(); // room in the queue
        bool bozuldu = false;
        try {
            is();
        } catch (...) {
            bozuldu = true;
        }
        {
            std::lock_guard<std::mutex> k(m_kilit);
            m_isleniyor = false;
            m_bozuldu = m_bozuldu || bozuldu;
            if (m_bozuldu)
                m_kuyruk.clear();
        }
        m_degisti.notify_all();
    }
}

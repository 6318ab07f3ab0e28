/*
 * Copies of byte pieces go through a queue to a consumer on its own thread. Ver blocks while
 * kKuyruk pieces wait, Calis consumes one at a time outside the lock, and Bekle waits for an empty
 * queue with nothing in progress. A throwing consumer sets a flag that empties the queue and fails
 * Bekle.
 */
#include "backup/ArkaTuketici.h"

#include "platform/Sistem.h"

TArkaTuketici::TArkaTuketici(Tuketici tuket) : m_tuket(std::move(tuket))
{
    m_is = std::thread([this] { Calis(); });
}

TArkaTuketici::~TArkaTuketici()
{
    {
        std::lock_guard<std::mutex> k(m_kilit);
        m_kapan = true;
        m_kuyruk.clear();
    }
    m_degisti.notify_all();
    m_is.join();
}

void TArkaTuketici::Ver(const char* veri, qint64 boyut)
{
    if (boyut <= 0)
        return;
    QByteArray parca(veri, boyut);
    std::unique_lock<std::mutex> k(m_kilit);
    // Also wakes on a broken consumer, so a giver never waits forever for room.
    m_degisti.wait(k, [this] { return m_kuyruk.size() < kKuyruk || m_bozuldu; });
    if (m_bozuldu)
        return;
    m_kuyruk.push_back(std::move(parca));
    m_degisti.notify_all();
}

bool TArkaTuketici::Bekle()
{
    std::unique_lock<std::mutex> k(m_kilit);
    m_degisti.wait(k, [this] { return (m_kuyruk.empty() && !m_isleniyor) || m_bozuldu; });
    return !m_bozuldu;
}

void TArkaTuketici::Calis()
{
    // Like packing itself, behind the dump tool and the server.
    ParcacikOnceliginiDusur();
    for (;;) {
        QByteArray parca;
        {
            std::unique_lock<std::mutex> k(m_kilit);
            m_degisti.wait(k, [this] { return !m_kuyruk.empty() || m_kapan; });
            if (m_kapan)
                return;
            parca = std::move(m_kuyruk.front());
            m_kuyruk.pop_front();
            // Set with the pop under one lock, so Bekle never sees an empty queue before the piece
            // counts as in progress.
            m_isleniyor = true;
        }
        m_degisti.notify_all(); // room in the queue
        bool bozuldu = false;
        try {
            m_tuket(parca.constData(), parca.size());
        } catch (...) {
            bozuldu = true;
        }
        {
            std::lock_guard<std::mutex> k(m_kilit);
            m_isleniyor = false;
            // The flag stays set once raised: Ver drops pieces from then on.
            m_bozuldu = m_bozuldu || bozuldu;
            if (m_bozuldu)
                m_kuyruk.clear();
        }
        m_degisti.notify_all();
    }
}

#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Pieces of bytes handed to a consumer that runs on a thread of its own, in the order
// they were given, through a short queue (at most kKuyruk pieces wait; the giver waits
// beyond that). Packing hands it what it reads back, and the archive check reads that
// beside the deflating: once the dump has ended, both cores work on the tail instead
// of one thread doing all of it.
class TArkaTuketici {
public:
    using Tuketici = std::function<void(const char* veri, qint64 boyut)>;
    static constexpr std::size_t kKuyruk = 4;

    explicit TArkaTuketici(Tuketici tuket);
    // What still waits is dropped: the consumer's result is not wanted any more.
    ~TArkaTuketici();
    TArkaTuketici(const TArkaTuketici&) = delete;
    TArkaTuketici& operator=(const TArkaTuketici&) = delete;

    // A copy of the piece goes in the queue.
    void Ver(const char* veri, qint64 boyut);
    // Waits until every piece given has been consumed: true, or false when the consumer
    // threw (what it made is then incomplete) and gets no more pieces.
    bool Bekle();

private:
    void Calis();

    Tuketici m_tuket;
    std::mutex m_kilit;
    std::condition_variable m_degisti;
    std::deque<QByteArray> m_kuyruk; // under m_kilit, like the flags below
    bool m_isleniyor = false;        // a piece taken from the queue is being consumed
    bool m_kapan = false;
    bool m_bozuldu = false;
    std::thread m_is;
};

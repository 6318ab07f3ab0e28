#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Jobs run one after another on a thread of its own, in the order they were given,
// through a short queue (at most kKuyruk jobs wait; the giver waits beyond that).
// Packing hands it the inflating and checking of what it reads back, so that deflating
// and checking share the two cores: once the dump has ended, both work off the tail
// instead of one thread doing all of it.
class TArkaIsci {
public:
    using Is = std::function<void()>;
    static constexpr std::size_t kKuyruk = 4;

    TArkaIsci();
    // What still waits is dropped: its result is not wanted any more.
    ~TArkaIsci();
    TArkaIsci(const TArkaIsci&) = delete;
    TArkaIsci& operator=(const TArkaIsci&) = delete;

    void Ver(Is is);
    // Waits until every job given has run: true, or false when one threw (the jobs
    // after it are dropped, and so is every one given later).
    bool Bekle();

private:
    void Calis();

    std::mutex m_kilit;
    std::condition_variable m_degisti;
    std::deque<Is> m_kuyruk;  // under m_kilit, like the flags below
    bool m_isleniyor = false; // a job taken from the queue is running
    bool m_kapan = false;
    bool m_bozuldu = false;
    std::thread m_is;
};

/*
 * Reads a millisecond tick counter: the system tick count on Windows, the monotonic clock
 * elsewhere.
 */
#include "platform/TickSayaci.h"

#ifdef _WIN32
#include <windows.h>
quint32 TickSayaci() { return quint32(GetTickCount()); }
#else
#include <time.h>
quint32 TickSayaci()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The sum is taken in 64 bits, then cut to 32, so it wraps every 2^32 ms (about 49.7 days).
    return quint32(quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1000000u);
}
#endif

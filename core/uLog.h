#pragma once
#include "core/Ortak.h"

#include <QString>

#include <type_traits>

// The debug log "kelmor_debug.log" in the log folder (next to the executable, or the
// user's state folder: LogKlasoru): one time-stamped line per event, opened and closed
// for every line so that nothing is lost when the process dies. Never lets an error
// reach its caller.
//
// Every start begins a new file and keeps the earlier ones: the last five runs' logs as
// "kelmor_debug.log.1" (the newest) to ".5". The run that starts while no other run
// owns the log folder rotates them and owns "kelmor_debug.log" until it ends; a run
// that starts while another one is still going (two cron lines in the same minute)
// leaves that one's file alone and writes its own story into "kelmor_debug.<pid>.log"
// beside it (the five newest of those are kept). So every file holds one run, whole.

// This run's log file (after LogBaslat), else where the next run's will be.
QString LogDosyasi();
// Begins this run's log with the header block, as described above. Returns false when
// the header could not be written (the program then runs without a log).
bool LogBaslat();
void LogYaz(const QString& metin);

namespace detail {
inline QString LogArg(const QString& s) { return s; }
inline QString LogArg(const char* s) { return QString::fromUtf8(s); }
template <typename T>
requires std::is_integral_v<T> QString LogArg(T v) { return QString::number(v); }
QString LogBicimle(const char* bicim, const QStringList& degerler);
} // namespace detail

// printf-like: "%s" and "%d" take the next value in turn, "%%" is a percent sign.
template <typename... A>
void LogYazF(const char* bicim, const A&... degerler)
{
    LogYaz(detail::LogBicimle(bicim, QStringList{detail::LogArg(degerler)...}));
}

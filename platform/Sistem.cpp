#include "platform/Sistem.h"

#ifdef _WIN32
#include <cstdio>
#include <windows.h>
#else
#include <cstring>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#ifdef _WIN32
void ParcacikOnceliginiDusur() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }
QString AracUzantisi() { return QStringLiteral(".exe"); }
bool LocalhostYerelSokettir() { return false; }
bool DosyaAdlariHarfDuyarli() { return false; }

QString SistemHataMetni(quint32 kod)
{
    wchar_t* buf = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   DWORD(kod), 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    const QString s = buf ? QString::fromWCharArray(buf).trimmed() : QString();
    LocalFree(buf);
    return s.isEmpty() ? QString::number(kod) : s;
}

bool EkranVar() { return true; }

void UstKonsolaBaglan()
{
    const auto yonlendirilmis = [](DWORD std) {
        const HANDLE h = GetStdHandle(std);
        return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
    };
    const bool cikis = yonlendirilmis(STD_OUTPUT_HANDLE);
    const bool hata = yonlendirilmis(STD_ERROR_HANDLE);
    if ((cikis && hata) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    FILE* f = nullptr;
    if (!cikis)
        freopen_s(&f, "CONOUT$", "w", stdout);
    if (!hata)
        freopen_s(&f, "CONOUT$", "w", stderr);
}
#else
#ifdef __linux__
// On Linux a thread's nice value is its own (a thread id is a process id to setpriority).
void ParcacikOnceliginiDusur() { ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), 10); }
#else
void ParcacikOnceliginiDusur() {}
#endif
QString AracUzantisi() { return QString(); }
bool LocalhostYerelSokettir() { return true; }
#ifdef __APPLE__
bool DosyaAdlariHarfDuyarli() { return false; }
#else
bool DosyaAdlariHarfDuyarli() { return true; }
#endif

namespace {
// strerror_r comes in two shapes: GNU gives the text, POSIX fills the buffer.
[[maybe_unused]] const char* HataMetni(const char* gnu, const char*) { return gnu; }
[[maybe_unused]] const char* HataMetni(int posix, const char* buf) { return posix == 0 ? buf : nullptr; }
} // namespace

QString SistemHataMetni(quint32 kod)
{
    char buf[256] = {};
    const char* m = HataMetni(::strerror_r(int(kod), buf, sizeof buf), buf);
    const QString s = m ? QString::fromLocal8Bit(m) : QString();
    return s.isEmpty() ? QString::number(kod) : s;
}

#ifdef __APPLE__
bool EkranVar() { return true; }
#else
bool EkranVar()
{
    for (const char* ad : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(ad))
            return true;
    return false;
}
#endif

void UstKonsolaBaglan() {}
#endif

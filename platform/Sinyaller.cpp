#include "platform/Sinyaller.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifndef _WIN32

namespace {

// Written by the signal handler: only lock-free atomics and async-signal-safe calls.
std::atomic<int> g_sinyal{0};
std::atomic<pid_t> g_arac{0};
std::atomic<int> g_uyariYaz{-1};
int g_uyariOku = -1;

void Yakala(int sinyal)
{
    const int eskiErrno = errno;
    int yok = 0;
    g_sinyal.compare_exchange_strong(yok, sinyal);
    const pid_t arac = g_arac.load();
    if (arac > 0)
        ::kill(arac, SIGTERM);
    const int yaz = g_uyariYaz.load();
    if (yaz >= 0) {
        const char bayt = 1;
        [[maybe_unused]] const ssize_t n = ::write(yaz, &bayt, 1); // a full pipe already says enough
    }
    errno = eskiErrno;
}

} // namespace

void SinyalleriVarsayilanaDondur()
{
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGCHLD, &sa, nullptr);
    // A blocked SIGCHLD does no harm to waitpid; SIGPIPE stays as the parent left it:
    // the tools get the default disposition at their start, and an ignored SIGPIPE
    // only turns a write into a closed pipe into an error here.
}

void DurdurmaSinyalleriniYakala()
{
    if (g_uyariOku < 0) {
        int boru[2];
        if (::pipe2(boru, O_CLOEXEC | O_NONBLOCK) == 0) {
            g_uyariOku = boru[0];
            g_uyariYaz.store(boru[1]);
        }
    }
    struct sigaction sa {};
    sa.sa_handler = Yakala;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: a blocking call returns with EINTR
    sigset_t acik;
    sigemptyset(&acik);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction eski {};
        if (::sigaction(s, nullptr, &eski) == 0 && eski.sa_handler == SIG_IGN)
            continue;
        ::sigaction(s, &sa, nullptr);
        sigaddset(&acik, s);
    }
    ::pthread_sigmask(SIG_UNBLOCK, &acik, nullptr);
}

QString DurdurmaSinyali()
{
    switch (g_sinyal.load()) {
    case 0:
        return QString();
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("sinyal ") + QString::number(g_sinyal.load());
    }
}

void DurdurmaSinyaliniUnut()
{
    g_sinyal.store(0);
    DurdurmaUyarisiniBosalt();
}

void CalisanAraciKaydet(qintptr arac)
{
    g_arac.store(pid_t(arac));
    // A stop that came before the tool could be reached: the handler found no tool.
    if (g_sinyal.load() != 0)
        ::kill(pid_t(arac), SIGTERM);
}

void CalisanAraciUnut() { g_arac.store(0); }

int DurdurmaUyarisi() { return g_uyariOku; }

void DurdurmaUyarisiniBosalt()
{
    if (g_uyariOku < 0)
        return;
    char buf[64];
    while (::read(g_uyariOku, buf, sizeof buf) > 0) {
    }
}

#else // _WIN32

namespace {

constexpr DWORD kOlayYok = 0xFFFFFFFFu;
std::atomic<DWORD> g_olay{kOlayYok};
std::atomic<HANDLE> g_arac{nullptr};

BOOL WINAPI Yakala(DWORD olay)
{
    DWORD yok = kOlayYok;
    g_olay.compare_exchange_strong(yok, olay);
    const HANDLE arac = g_arac.load();
    if (arac)
        TerminateProcess(arac, ERROR_OPERATION_ABORTED);
    // Handled: the run ends along its failure path. After a close, log-off or shutdown
    // event the system ends the process a few seconds later whatever happens.
    return TRUE;
}

} // namespace

void SinyalleriVarsayilanaDondur() {}

void DurdurmaSinyalleriniYakala() { SetConsoleCtrlHandler(Yakala, TRUE); }

QString DurdurmaSinyali()
{
    switch (g_olay.load()) {
    case kOlayYok:
        return QString();
    case CTRL_C_EVENT:
        return QStringLiteral("CTRL_C_EVENT");
    case CTRL_BREAK_EVENT:
        return QStringLiteral("CTRL_BREAK_EVENT");
    case CTRL_CLOSE_EVENT:
        return QStringLiteral("CTRL_CLOSE_EVENT");
    case CTRL_LOGOFF_EVENT:
        return QStringLiteral("CTRL_LOGOFF_EVENT");
    case CTRL_SHUTDOWN_EVENT:
        return QStringLiteral("CTRL_SHUTDOWN_EVENT");
    default:
        return QStringLiteral("olay ") + QString::number(g_olay.load());
    }
}

void DurdurmaSinyaliniUnut() { g_olay.store(kOlayYok); }

void CalisanAraciKaydet(qintptr arac)
{
    g_arac.store(reinterpret_cast<HANDLE>(arac));
    if (g_olay.load() != kOlayYok)
        TerminateProcess(reinterpret_cast<HANDLE>(arac), ERROR_OPERATION_ABORTED);
}

void CalisanAraciUnut() { g_arac.store(nullptr); }

int DurdurmaUyarisi() { return -1; }

void DurdurmaUyarisiniBosalt() {}

#endif

/*
 * Answers platform questions in one place, each function defined per platform under preprocessor
 * branches for Windows, Linux, macOS and the other POSIX systems. Error texts come from
 * FormatMessageW or strerror_r and fall back to the bare number. Outside Windows and macOS,
 * EkranEngeli reads the environment and then probes the named X server with short non-blocking
 * connects. Process liveness uses OpenProcess on Windows and kill with signal 0 elsewhere.
 */
#include "platform/Sistem.h"

#ifdef _WIN32
#include <cstdio>
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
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
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates buf, hence LocalFree; a code
    // without text leaves buf null and the number is returned.
    const QString s = buf ? QString::fromWCharArray(buf).trimmed() : QString();
    LocalFree(buf);
    return s.isEmpty() ? QString::number(kod) : s;
}

QString EkranEngeli() { return QString(); }

void UstKonsolaBaglan()
{
    const auto yonlendirilmis = [](DWORD std) {
        const HANDLE h = GetStdHandle(std);
        return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
    };
    const bool cikis = yonlendirilmis(STD_OUTPUT_HANDLE);
    const bool hata = yonlendirilmis(STD_ERROR_HANDLE);
    // Nothing is done when both streams already go somewhere or no parent console exists;
    // otherwise only the unredirected streams are reopened on the console.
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
// The overload is picked by strerror_r's return type: char* selects the GNU one, int the POSIX
// one, where nonzero means the buffer holds no text.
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
QString EkranEngeli() { return QString(); }
#else
namespace {

bool Baglan(int aile, const sockaddr* adres, socklen_t uzunluk)
{
    const int s = ::socket(aile, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0)
        return false;
    bool baglandi = ::connect(s, adres, uzunluk) == 0;
    if (!baglandi && errno == EINPROGRESS) {
        // A server across the network (ssh's forwarding, another machine) gets a while.
        pollfd p{s, POLLOUT, 0};
        int hata = 0;
        socklen_t boy = sizeof hata;
        // poll returning 1 only says the attempt finished; SO_ERROR then tells whether it
        // succeeded, all within three seconds.
        baglandi = ::poll(&p, 1, 3000) == 1 && ::getsockopt(s, SOL_SOCKET, SO_ERROR, &hata, &boy) == 0 && hata == 0;
    }
    ::close(s);
    return baglandi;
}

// Whether the X server that DISPLAY names ("[host]:N[.S]", "unix:N") takes a connection,
// tried where the X library looks: the local socket (in the abstract namespace, then the
// file), or TCP port 6000+N on the host. A name this cannot read is left to Qt.
bool XSunucusuCevapVerir(const QString& display)
{
    const qsizetype ikiNokta = display.lastIndexOf(QLatin1Char(':'));
    bool sayi = false;
    const int n = display.mid(ikiNokta + 1).section(QLatin1Char('.'), 0, 0).toInt(&sayi);
    // For "host:1.0" ikiNokta is 4, n is 1 and the port 6001. No colon, an unreadable number, or n
    // above 59535 (port past 65535) returns true and leaves the name to Qt.
    if (ikiNokta < 0 || !sayi || n < 0 || n > 59535)
        return true;
    const QString makine = display.left(ikiNokta);
    if (makine.isEmpty() || makine == QLatin1String("unix")) {
        const QByteArray yol = "/tmp/.X11-unix/X" + QByteArray::number(n);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // The abstract address: sun_path keeps its leading zero byte from a{}, and the length
        // covers that byte and the name, no terminator.
        std::memcpy(a.sun_path + 1, yol.constData(), size_t(yol.size()));
        if (Baglan(AF_UNIX, reinterpret_cast<sockaddr*>(&a),
                   socklen_t(offsetof(sockaddr_un, sun_path) + 1 + yol.size())))
            return true;
        std::memcpy(a.sun_path, yol.constData(), size_t(yol.size()) + 1);
        return Baglan(AF_UNIX, reinterpret_cast<sockaddr*>(&a), socklen_t(sizeof a));
    }
    addrinfo ipucu{};
    ipucu.ai_socktype = SOCK_STREAM;
    addrinfo* adresler = nullptr;
    // A host that does not resolve counts as no server, unlike the unreadable names above.
    if (::getaddrinfo(makine.toLocal8Bit().constData(), QByteArray::number(6000 + n).constData(), &ipucu, &adresler) !=
        0)
        return false;
    bool baglandi = false;
    for (const addrinfo* a = adresler; a && !baglandi; a = a->ai_next)
        baglandi = Baglan(a->ai_family, a->ai_addr, a->ai_addrlen);
    ::freeaddrinfo(adresler);
    return baglandi;
}

} // namespace

QString EkranEngeli()
{
    // A chosen Qt platform or a Wayland display is left to Qt untested; only an X-only setup is
    // probed.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QString();
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("ekran yok (DISPLAY ve WAYLAND_DISPLAY boş)");
    if (!XSunucusuCevapVerir(display))
        return QStringLiteral("ekrana bağlanılamıyor (DISPLAY=%1)").arg(display);
    return QString();
}
#endif

void UstKonsolaBaglan() {}
#endif

#ifdef _WIN32
qint64 SurecNo() { return qint64(GetCurrentProcessId()); }

bool SurecYasiyor(qint64 no)
{
    const HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(no));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED; // there, but not ours to look at
    // A zero timeout: WAIT_TIMEOUT means the process has not ended yet.
    const bool yasiyor = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return yasiyor;
}
#else
qint64 SurecNo() { return qint64(::getpid()); }

bool SurecYasiyor(qint64 no)
{
    // Zero and negative ids would make kill address process groups, so they count as not running.
    if (no <= 0)
        return false;
    // Signal 0 sends nothing; EPERM means the process exists but belongs to another user.
    return ::kill(pid_t(no), 0) == 0 || errno == EPERM;
}
#endif

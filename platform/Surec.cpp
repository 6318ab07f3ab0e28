#include "platform/Surec.h"

#include "platform/Sinyaller.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>
#else
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#ifndef _WIN32

namespace {

struct Fd {
    int No = -1;
    ~Fd() { kapat(); }
    void kapat()
    {
        if (No >= 0)
            ::close(No);
        No = -1;
    }
};

// How long a tool may take to end after it was asked to stop, before it is killed.
constexpr qint64 kDurmaSuresiMs = 5000;

qint64 SimdiMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Follows the stop of a run: once one was asked for, the tool has a few seconds to end,
// then it is killed.
struct Durdurma {
    pid_t Pid;
    qint64 Son = -1; // when the tool must have ended; -1: no stop asked for
    bool Olduruldu = false;

    // Whether a stop is on; sends SIGKILL when the time is up.
    bool Denetle()
    {
        if (Son < 0 && !DurdurmaSinyali().isEmpty()) {
            Son = SimdiMs() + kDurmaSuresiMs;
            ::kill(Pid, SIGTERM); // the signal handler sent one too; twice does no harm
        }
        if (Son >= 0 && !Olduruldu && SimdiMs() >= Son) {
            ::kill(Pid, SIGKILL);
            Olduruldu = true;
        }
        return Son >= 0;
    }
    // Milliseconds a wait may take before the next look; -1: no limit.
    int Sure(int olagan) const
    {
        if (Son < 0 || Olduruldu)
            return olagan;
        return int(qBound<qint64>(0, Son - SimdiMs(), olagan < 0 ? kDurmaSuresiMs : olagan));
    }
};

} // namespace

SurecSonucu SurecCalistir(const SurecIstegi& istek)
{
    SurecSonucu s;
    Fd giris, cikis, okur, yazar;

    if (istek.CikisTuru == SurecIstegi::Cikis::Dosya) {
        // What a tool writes for us (a dump) is private from its first byte.
        cikis.No =
            ::open(QFile::encodeName(istek.CikisDosyasi).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (cikis.No < 0) {
            s.SistemHatasi = quint32(errno);
            return s;
        }
        ::fchmod(cikis.No, 0600); // a file that was there keeps no wider mode
    } else if (istek.CikisTuru == SurecIstegi::Cikis::Yok) {
        cikis.No = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (cikis.No < 0) {
            s.SistemHatasi = quint32(errno);
            return s;
        }
    }
    if (istek.GirisTuru == SurecIstegi::Giris::Dosya) {
        giris.No = ::open(QFile::encodeName(istek.GirisDosyasi).constData(), O_RDONLY | O_CLOEXEC);
        if (giris.No < 0) {
            s.SistemHatasi = quint32(errno);
            return s;
        }
    }
    int boru[2];
    if (::pipe2(boru, O_CLOEXEC) != 0) {
        s.SistemHatasi = quint32(errno);
        return s;
    }
    okur.No = boru[0];
    yazar.No = boru[1];

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (giris.No >= 0)
        posix_spawn_file_actions_adddup2(&fa, giris.No, 0);
    if (cikis.No >= 0)
        posix_spawn_file_actions_adddup2(&fa, cikis.No, 1);
    posix_spawn_file_actions_adddup2(&fa, yazar.No, 2);
    // Whatever else is open in this process (sockets, files of other threads) stays here.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);

    posix_spawnattr_t at;
    posix_spawnattr_init(&at);
    sigset_t bos, varsayilan;
    sigemptyset(&bos);
    sigemptyset(&varsayilan);
    sigaddset(&varsayilan, SIGPIPE);
    sigaddset(&varsayilan, SIGCHLD);
    posix_spawnattr_setsigmask(&at, &bos);
    posix_spawnattr_setsigdefault(&at, &varsayilan);
    posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    QList<QByteArray> parcalar;
    parcalar << QFile::encodeName(istek.Program);
    for (const QString& a : istek.Argumanlar)
        parcalar << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& p : parcalar)
        argv.push_back(p.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &fa, &at, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&at);
    if (rc != 0) {
        s.SistemHatasi = quint32(rc);
        return s;
    }
    CalisanAraciKaydet(pid);
    // Our copies go now, so the pipe reports its end when the tool (and its children) end.
    yazar.kapat();
    giris.kapat();
    cikis.kapat();

    // The error stream until the tool closes it. A stop wakes the wait through the
    // stop descriptor; the tool then has a few seconds, and the stream is not waited
    // for any longer than that (a child of the tool may still hold it open).
    Durdurma durdurma{pid};
    const int uyari = DurdurmaUyarisi();
    QByteArray hata;
    char buf[4096];
    for (;;) {
        if (durdurma.Denetle() && durdurma.Olduruldu)
            break;
        pollfd p[2] = {{okur.No, POLLIN, 0}, {uyari, POLLIN, 0}};
        const int n = ::poll(p, uyari >= 0 ? 2 : 1, durdurma.Sure(-1));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        if (uyari >= 0 && (p[1].revents & POLLIN))
            DurdurmaUyarisiniBosalt();
        if (p[0].revents == 0)
            continue;
        const ssize_t r = ::read(okur.No, buf, sizeof buf);
        if (r > 0) {
            hata.append(buf, r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        break;
    }
    okur.kapat();

    // The tool's end. It is waited for without being reaped first, so that its process
    // id is never taken by another process while a stop could still be sent to it.
    // While stops are caught, the wait looks at them every 50 ms.
    int kayip = 0;
    for (;;) {
        durdurma.Denetle();
        siginfo_t bilgi{};
        const bool bakVeGec = uyari >= 0 || durdurma.Son >= 0;
        if (::waitid(P_PID, id_t(pid), &bilgi, WEXITED | WNOWAIT | (bakVeGec ? WNOHANG : 0)) != 0) {
            if (errno == EINTR)
                continue;
            kayip = errno; // ECHILD: the system reaped it (a parent made us ignore SIGCHLD)
            break;
        }
        if (bilgi.si_pid == pid)
            break;
        pollfd p{uyari, POLLIN, 0};
        if (::poll(&p, uyari >= 0 ? 1 : 0, durdurma.Sure(50)) > 0)
            DurdurmaUyarisiniBosalt();
    }
    CalisanAraciUnut();
    int durum = 0;
    if (kayip == 0) {
        while (::waitpid(pid, &durum, 0) < 0) {
            if (errno != EINTR) {
                kayip = errno;
                break;
            }
        }
    }
    if (kayip != 0) {
        s.SistemHatasi = quint32(kayip);
    } else if (WIFEXITED(durum)) {
        s.CikisKodu = quint32(WEXITSTATUS(durum));
        s.DurumAlindi = true;
    } else if (WIFSIGNALED(durum)) {
        s.CikisKodu = 128u + quint32(WTERMSIG(durum));
        s.DurumAlindi = true;
    }
    s.Stderr = QString::fromLocal8Bit(hata);
    s.Basladi = true;
    return s;
}

#else // _WIN32

namespace {

// A handle this function opened, closed on every way out.
struct Tutamak {
    HANDLE H = nullptr;
    Tutamak() = default;
    explicit Tutamak(HANDLE h) : H(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Tutamak(const Tutamak&) = delete;
    Tutamak& operator=(Tutamak&& o) noexcept
    {
        if (this != &o) {
            kapat();
            H = o.H;
            o.H = nullptr;
        }
        return *this;
    }
    ~Tutamak() { kapat(); }
    void kapat()
    {
        if (H)
            CloseHandle(H);
        H = nullptr;
    }
};

// The native path lives in its own string for as long as the call needs it.
std::wstring Yerel(const QString& yol) { return QDir::toNativeSeparators(yol).toStdWString(); }

// An inheritable copy of one of this process's standard handles, or the null device where
// it has none (a window program has no standard handles at all).
bool StandartKopya(DWORD hangisi, DWORD erisim, Tutamak& t)
{
    const HANDLE h = GetStdHandle(hangisi);
    if (h && h != INVALID_HANDLE_VALUE &&
        DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &t.H, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return true;
    t.H = nullptr;
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    t = Tutamak(CreateFileW(L"NUL", erisim, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return t.H != nullptr;
}

} // namespace

SurecSonucu SurecCalistir(const SurecIstegi& istek)
{
    SurecSonucu s;
    const auto hata = [&s] {
        s.SistemHatasi = GetLastError();
        return s;
    };
    // Every handle the tool gets is opened inheritable here, and only these three reach it
    // (the handle list below): whatever else this process holds open stays here.
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Tutamak giris, cikis, okur, yazar;
    if (istek.CikisTuru == SurecIstegi::Cikis::Dosya) {
        cikis = Tutamak(CreateFileW(Yerel(istek.CikisDosyasi).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!cikis.H)
            return hata();
    } else if (istek.CikisTuru == SurecIstegi::Cikis::Yok) {
        cikis = Tutamak(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!cikis.H)
            return hata();
    } else if (!StandartKopya(STD_OUTPUT_HANDLE, GENERIC_WRITE, cikis)) {
        return hata();
    }
    if (istek.GirisTuru == SurecIstegi::Giris::Dosya) {
        giris = Tutamak(CreateFileW(Yerel(istek.GirisDosyasi).c_str(), GENERIC_READ, FILE_SHARE_READ, &sa,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!giris.H)
            return hata();
    } else if (!StandartKopya(STD_INPUT_HANDLE, GENERIC_READ, giris)) {
        return hata();
    }
    if (!CreatePipe(&okur.H, &yazar.H, &sa, 0) || !SetHandleInformation(okur.H, HANDLE_FLAG_INHERIT, 0))
        return hata();

    SIZE_T boyut = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &boyut);
    std::vector<char> alan(boyut);
    auto* liste = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(alan.data());
    if (!InitializeProcThreadAttributeList(liste, 1, 0, &boyut))
        return hata();
    HANDLE miras[3] = {giris.H, cikis.H, yazar.H};
    const bool listeTamam =
        UpdateProcThreadAttribute(liste, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, miras, sizeof miras, nullptr, nullptr);
    if (!listeTamam) {
        s.SistemHatasi = GetLastError();
        DeleteProcThreadAttributeList(liste);
        return s;
    }
    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    si.StartupInfo.wShowWindow = SW_HIDE;
    si.StartupInfo.hStdInput = giris.H;
    si.StartupInfo.hStdOutput = cikis.H;
    si.StartupInfo.hStdError = yazar.H;
    si.lpAttributeList = liste;
    PROCESS_INFORMATION pi{};
    std::wstring komut = istek.KomutSatiri.toStdWString();
    const BOOL basladi =
        CreateProcessW(nullptr, komut.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                       nullptr, nullptr, &si.StartupInfo, &pi);
    const DWORD baslamaHatasi = GetLastError();
    DeleteProcThreadAttributeList(liste);
    if (!basladi) {
        s.SistemHatasi = baslamaHatasi;
        return s;
    }
    Tutamak surec(pi.hProcess), izlek(pi.hThread);
    // Our copies go now, so the pipe reports its end when the tool (and its children) end.
    yazar.kapat();
    giris.kapat();
    cikis.kapat();
    if (surec.H)
        CalisanAraciKaydet(reinterpret_cast<qintptr>(surec.H));

    QByteArray hataAkisi;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(okur.H, buf, 4095, &n, nullptr) && n > 0)
        hataAkisi.append(buf, int(n));

    // Only a status read from the process itself counts: without a process handle (the
    // system started something it cannot follow), or when the wait or the exit code fails,
    // the status is lost and the run must not pass for a success.
    DWORD kod = 0;
    if (!surec.H)
        s.SistemHatasi = ERROR_INVALID_HANDLE;
    else if (WaitForSingleObject(surec.H, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(surec.H, &kod))
        s.SistemHatasi = GetLastError();
    else
        s.DurumAlindi = true;
    if (surec.H)
        CalisanAraciUnut();
    s.CikisKodu = s.DurumAlindi ? kod : 0;
    s.Stderr = QString::fromLocal8Bit(hataAkisi);
    s.Basladi = true;
    return s;
}

#endif

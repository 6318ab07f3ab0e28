#include "platform/Surec.h"

#include "platform/DurgunlukBekcisi.h"
#include "platform/Sinyaller.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#ifdef _WIN32
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#ifdef __linux__
#include <linux/close_range.h>
#include <sys/prctl.h>
#endif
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

// Follows the stop of a run: once one was asked for (a stop signal, or the run's own
// reason), the tool has a few seconds to end, then it is killed.
struct Durdurma {
    pid_t Pid;
    qint64 Son = -1; // when the tool must have ended; -1: no stop asked for
    bool Olduruldu = false;

    void Iste()
    {
        if (Son >= 0)
            return;
        Son = SimdiMs() + kDurmaSuresiMs;
        ::kill(Pid, SIGTERM);
    }
    // Whether a stop is on; sends SIGKILL when the time is up.
    bool Denetle()
    {
        if (Son < 0 && !DurdurmaSinyali().isEmpty())
            Iste(); // the signal handler sent a SIGTERM too; twice does no harm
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

// Starts the tool with `giris`, `cikis` and `hata` as its standard handles (-1: this
// process's own) and nothing else open, its signal mask empty and SIGPIPE and SIGCHLD at
// their defaults. The tool dies with this program: on Linux it gets SIGKILL when the thread
// that started it ends (the run waits for the tool on that thread, so only a program that
// died ends it), and an orphaned dump can no longer finish a backup nobody reports. The
// child of fork() calls only what is safe there; an exec that fails reports its errno
// through a pipe. -1 with `sistemHatasi` when it could not start.
pid_t AracBaslat(char* const argv[], int giris, int cikis, int hata, quint32& sistemHatasi)
{
    int rapor[2];
    if (::pipe2(rapor, O_CLOEXEC) != 0) {
        sistemHatasi = quint32(errno);
        return -1;
    }
    // No signal handler of ours may run in the child before exec.
    sigset_t hepsi, eski;
    sigfillset(&hepsi);
    pthread_sigmask(SIG_SETMASK, &hepsi, &eski);
    const pid_t ebeveyn = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(rapor[0]);
#ifdef __linux__
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != ebeveyn) // the program died before the line above
            ::_exit(127);
#endif
        // Handlers go back to the default; what was ignored (nohup) stays ignored.
        for (int no = 1; no < NSIG; ++no) {
            struct sigaction sa {};
            if (::sigaction(no, nullptr, &sa) == 0 && sa.sa_handler != SIG_IGN && sa.sa_handler != SIG_DFL) {
                sa = {};
                sa.sa_handler = SIG_DFL;
                ::sigaction(no, &sa, nullptr);
            }
        }
        for (int no : {SIGPIPE, SIGCHLD}) {
            struct sigaction sa {};
            sa.sa_handler = SIG_DFL;
            ::sigaction(no, &sa, nullptr);
        }
        const int hedefler[3] = {giris, cikis, hata};
        for (int i = 0; i < 3; ++i) {
            if (hedefler[i] < 0)
                continue;
            if (hedefler[i] == i)
                ::fcntl(i, F_SETFD, 0); // dup2 onto itself would keep close-on-exec
            else if (::dup2(hedefler[i], i) < 0)
                break;
        }
        // Whatever else is open in this process (sockets, files of other threads) stays here.
        if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            for (int fd = 3; fd < 65536; ++fd)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        sigset_t bos;
        sigemptyset(&bos);
        ::sigprocmask(SIG_SETMASK, &bos, nullptr);
        ::execve(argv[0], argv, environ);
        const int e = errno;
        [[maybe_unused]] const ssize_t w = ::write(rapor[1], &e, sizeof e);
        ::_exit(127);
    }
    const int forkHatasi = errno;
    pthread_sigmask(SIG_SETMASK, &eski, nullptr);
    ::close(rapor[1]);
    if (pid < 0) {
        ::close(rapor[0]);
        sistemHatasi = quint32(forkHatasi);
        return -1;
    }
    int e = 0;
    ssize_t k;
    while ((k = ::read(rapor[0], &e, sizeof e)) < 0 && errno == EINTR) {
    }
    ::close(rapor[0]);
    if (k == ssize_t(sizeof e)) {
        int durum = 0;
        while (::waitpid(pid, &durum, 0) < 0 && errno == EINTR) {
        }
        sistemHatasi = quint32(e);
        return -1;
    }
    return pid;
}

// Feeds the tool's standard input pipe from the run's source without ever blocking:
// the error stream is read in the same loop.
struct GirisBesleyici {
    Fd Yazar;
    const std::function<qint64(char*, qint64)>* Kaynak = nullptr;
    QByteArray Tampon;
    qsizetype Bas = 0, Son = 0;
    qint64 Yazilan = 0;
    bool Kesildi = false;

    static constexpr qint64 kParca = 256 * 1024;

    // Writes what the pipe takes now, at most a few pieces; false when the source failed.
    bool Besle()
    {
        for (int tur = 0; tur < 8 && Yazar.No >= 0; ++tur) {
            if (Bas == Son) {
                if (Tampon.isEmpty())
                    Tampon.resize(kParca);
                const qint64 n = (*Kaynak)(Tampon.data(), kParca);
                if (n <= 0) {
                    Yazar.kapat(); // the end of the input, or a source that failed
                    Kesildi = n < 0;
                    return n == 0;
                }
                Bas = 0;
                Son = qsizetype(n);
            }
            const ssize_t w = ::write(Yazar.No, Tampon.constData() + Bas, size_t(Son - Bas));
            if (w > 0) {
                Bas += w;
                Yazilan += w;
                continue;
            }
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0 && errno == EAGAIN)
                return true;
            Yazar.kapat(); // EPIPE: the tool stopped reading; its exit code tells why
            return true;
        }
        return true;
    }
};

} // namespace

SurecSonucu SurecCalistir(const SurecIstegi& istek)
{
    SurecSonucu s;
    Fd giris, cikis, okur, yazar;
    GirisBesleyici besleyici;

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
    } else if (istek.GirisTuru == SurecIstegi::Giris::Akis) {
        int boru[2];
        if (::pipe2(boru, O_CLOEXEC) != 0) {
            s.SistemHatasi = quint32(errno);
            return s;
        }
        giris.No = boru[0];
        besleyici.Yazar.No = boru[1];
        besleyici.Kaynak = &istek.GirisKaynagi;
    }
    int boru[2];
    if (::pipe2(boru, O_CLOEXEC) != 0) {
        s.SistemHatasi = quint32(errno);
        return s;
    }
    okur.No = boru[0];
    yazar.No = boru[1];

    QList<QByteArray> parcalar;
    parcalar << QFile::encodeName(istek.Program);
    for (const QString& a : istek.Argumanlar)
        parcalar << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& p : parcalar)
        argv.push_back(p.data());
    argv.push_back(nullptr);

    const pid_t pid = AracBaslat(argv.data(), giris.No, cikis.No, yazar.No, s.SistemHatasi);
    if (pid < 0)
        return s;
    CalisanAraciKaydet(pid);
    // Our copies go now, so the pipe reports its end when the tool (and its children) end.
    // An input file stays open: the tool shares its position with us.
    yazar.kapat();
    cikis.kapat();
    if (istek.GirisTuru != SurecIstegi::Giris::Dosya)
        giris.kapat();
    if (besleyici.Yazar.No >= 0)
        ::fcntl(besleyici.Yazar.No, F_SETFL, ::fcntl(besleyici.Yazar.No, F_GETFL) | O_NONBLOCK);
    if (istek.Basladi)
        istek.Basladi();

    // A tool that stops reading its input must not end this process: SIGPIPE stays
    // pending on this thread instead of ending it (write() reports EPIPE), and goes
    // again below.
    sigset_t boruSinyali, eskiMaske;
    sigemptyset(&boruSinyali);
    sigaddset(&boruSinyali, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &boruSinyali, &eskiMaske);
    sigset_t bekleyen;
    sigpending(&bekleyen);
    const bool boruSinyaliVardi = sigismember(&bekleyen, SIGPIPE) == 1;

    auto ilerlemeBildir = [&] {
        if (!istek.Ilerleme)
            return;
        qint64 konum = -1;
        if (istek.GirisTuru == SurecIstegi::Giris::Dosya)
            konum = qint64(::lseek(giris.No, 0, SEEK_CUR));
        else if (istek.GirisTuru == SurecIstegi::Giris::Akis)
            konum = besleyici.Yazilan;
        istek.Ilerleme(konum);
    };
    constexpr qint64 kIlerlemeAraligi = 250;
    qint64 sonrakiIlerleme = SimdiMs();

    // The error stream until the tool closes it (and the input pipe until it is fed or
    // broken). A stop wakes the wait through the stop descriptor; the tool then has a
    // few seconds, and the stream is not waited for any longer than that (a child of
    // the tool may still hold it open).
    Durdurma durdurma{pid};
    const int uyari = DurdurmaUyarisi();
    QByteArray hata;
    char buf[4096];
    TDurgunlukBekcisi durgunluk(istek.BeklemeSiniriMs, istek.SunucuYanitVeriyor);
    // What has moved so far: the output file's size, the input taken, the error stream.
    auto hareket = [&] {
        qint64 n = hata.size() + besleyici.Yazilan;
        struct stat st {};
        if (istek.CikisTuru == SurecIstegi::Cikis::Dosya &&
            ::stat(QFile::encodeName(istek.CikisDosyasi).constData(), &st) == 0)
            n += st.st_size;
        if (istek.GirisTuru == SurecIstegi::Giris::Dosya)
            n += qint64(::lseek(giris.No, 0, SEEK_CUR));
        return n;
    };
    while (okur.No >= 0 || besleyici.Yazar.No >= 0) {
        if (durdurma.Denetle() && durdurma.Olduruldu)
            break;
        if (!s.Takildi && durdurma.Son < 0 && durgunluk.Denetle(hareket())) {
            s.Takildi = true;
            s.BeklenenMs = durgunluk.BeklenenMs();
            durdurma.Iste();
        }
        if (istek.Ilerleme && SimdiMs() >= sonrakiIlerleme) {
            ilerlemeBildir();
            sonrakiIlerleme = SimdiMs() + kIlerlemeAraligi;
        }
        pollfd p[3];
        nfds_t n = 0;
        int iOkur = -1, iUyari = -1, iYazar = -1;
        if (okur.No >= 0) {
            iOkur = int(n);
            p[n++] = {okur.No, POLLIN, 0};
        }
        if (uyari >= 0) {
            iUyari = int(n);
            p[n++] = {uyari, POLLIN, 0};
        }
        if (besleyici.Yazar.No >= 0) {
            iYazar = int(n);
            p[n++] = {besleyici.Yazar.No, POLLOUT, 0};
        }
        int sure = durdurma.Sure(durgunluk.Etkin() ? TDurgunlukBekcisi::kAralikMs : -1);
        if (istek.Ilerleme) {
            const int kalan = int(qBound<qint64>(0, sonrakiIlerleme - SimdiMs(), kIlerlemeAraligi));
            sure = sure < 0 ? kalan : std::min(sure, kalan);
        }
        const int r = ::poll(p, n, sure);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            break;
        if (iUyari >= 0 && (p[iUyari].revents & POLLIN))
            DurdurmaUyarisiniBosalt();
        if (iYazar >= 0 && p[iYazar].revents != 0 && !besleyici.Besle())
            durdurma.Iste();
        if (iOkur < 0 || p[iOkur].revents == 0)
            continue;
        const ssize_t k = ::read(okur.No, buf, sizeof buf);
        if (k > 0) {
            hata.append(buf, k);
            continue;
        }
        if (k < 0 && errno == EINTR)
            continue;
        okur.kapat();
    }
    okur.kapat();
    besleyici.Yazar.kapat();
    ilerlemeBildir();
    giris.kapat();
    if (!boruSinyaliVardi) {
        sigpending(&bekleyen);
        if (sigismember(&bekleyen, SIGPIPE) == 1) {
            const timespec hemen{};
            sigtimedwait(&boruSinyali, nullptr, &hemen);
        }
    }
    pthread_sigmask(SIG_SETMASK, &eskiMaske, nullptr);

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
    s.GirisKesildi = besleyici.Kesildi;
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
    Tutamak girisYazar; // Akis: our end of the input pipe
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
        // A synchronous handle the tool inherits shares its file position with ours: that
        // position is how far the tool has read.
        giris = Tutamak(CreateFileW(Yerel(istek.GirisDosyasi).c_str(), GENERIC_READ, FILE_SHARE_READ, &sa,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!giris.H)
            return hata();
    } else if (istek.GirisTuru == SurecIstegi::Giris::Akis) {
        if (!CreatePipe(&giris.H, &girisYazar.H, &sa, 1 << 20) ||
            !SetHandleInformation(girisYazar.H, HANDLE_FLAG_INHERIT, 0))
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
    // The tool dies with this program: it runs in a job that kills what it holds when its
    // last handle (ours, never inherited) closes, which the system does however the
    // program ends. It starts suspended so that it cannot run before it is in the job.
    Tutamak is(CreateJobObjectW(nullptr, nullptr));
    if (is.H) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION sinir{};
        sinir.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(is.H, JobObjectExtendedLimitInformation, &sinir, sizeof sinir))
            is.kapat();
    }
    const BOOL basladi = CreateProcessW(nullptr, komut.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr,
                                        nullptr, &si.StartupInfo, &pi);
    const DWORD baslamaHatasi = GetLastError();
    DeleteProcThreadAttributeList(liste);
    if (!basladi) {
        s.SistemHatasi = baslamaHatasi;
        return s;
    }
    Tutamak surec(pi.hProcess), izlek(pi.hThread);
    // A system that refuses the job (the program's own job forbids it) still runs the tool.
    if (is.H && surec.H)
        AssignProcessToJobObject(is.H, surec.H);
    if (izlek.H)
        ResumeThread(izlek.H);
    // Our copies go now, so the pipe reports its end when the tool (and its children) end.
    // An input file stays open for the progress below; the read end of an input pipe is the
    // tool's alone.
    yazar.kapat();
    cikis.kapat();
    if (istek.GirisTuru != SurecIstegi::Giris::Dosya)
        giris.kapat();
    // A tool without a process handle cannot be followed or stopped: it gets no input
    // (the pipe ends at once) rather than one nobody can tell it took whole.
    if (!surec.H)
        girisYazar.kapat();
    if (surec.H)
        CalisanAraciKaydet(reinterpret_cast<qintptr>(surec.H));
    if (istek.Basladi)
        istek.Basladi();

    // The error stream and the input pipe each on a thread of their own (pipes cannot be
    // waited for together); this one waits for the tool and tells the progress.
    QByteArray hataAkisi;
    std::atomic<qint64> hataBoyu{0};
    std::thread hataOkuyucu([&] {
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(okur.H, buf, 4095, &n, nullptr) && n > 0) {
            hataAkisi.append(buf, int(n));
            hataBoyu += n;
        }
    });
    std::atomic<qint64> yazilan{0};
    std::atomic<bool> kesildi{false};
    std::thread besleyici;
    if (girisYazar.H) {
        besleyici = std::thread([&] {
            QByteArray tampon(256 * 1024, Qt::Uninitialized);
            for (;;) {
                const qint64 n = istek.GirisKaynagi(tampon.data(), tampon.size());
                if (n < 0) {
                    kesildi = true;
                    TerminateProcess(surec.H, 1); // a cut-short input must not pass for the whole one
                    break;
                }
                if (n == 0)
                    break;
                DWORD w = 0;
                qint64 bas = 0;
                while (bas < n && WriteFile(girisYazar.H, tampon.constData() + bas, DWORD(n - bas), &w, nullptr)) {
                    bas += w;
                    yazilan += w;
                }
                if (bas < n)
                    break; // the tool stopped reading; its exit code tells why
            }
            girisYazar.kapat();
        });
    }
    // How far the tool has read: the shared position of its input file, or what went into
    // its input pipe; -1 when the position cannot be read (nothing is guessed).
    auto ilerlemeBildir = [&] {
        if (!istek.Ilerleme)
            return;
        qint64 konum = -1;
        LARGE_INTEGER yer{};
        if (istek.GirisTuru == SurecIstegi::Giris::Dosya && giris.H &&
            SetFilePointerEx(giris.H, LARGE_INTEGER{}, &yer, FILE_CURRENT))
            konum = yer.QuadPart;
        else if (istek.GirisTuru == SurecIstegi::Giris::Akis)
            konum = yazilan;
        istek.Ilerleme(konum);
    };

    // Only a status read from the process itself counts: without a process handle (the
    // system started something it cannot follow), or when the wait or the exit code fails,
    // the status is lost and the run must not pass for a success.
    TDurgunlukBekcisi durgunluk(istek.BeklemeSiniriMs, istek.SunucuYanitVeriyor);
    auto hareket = [&] {
        qint64 n = yazilan;
        WIN32_FILE_ATTRIBUTE_DATA bilgi{};
        if (istek.CikisTuru == SurecIstegi::Cikis::Dosya &&
            GetFileAttributesExW(Yerel(istek.CikisDosyasi).c_str(), GetFileExInfoStandard, &bilgi))
            n += (qint64(bilgi.nFileSizeHigh) << 32) | bilgi.nFileSizeLow;
        LARGE_INTEGER yer{};
        if (istek.GirisTuru == SurecIstegi::Giris::Dosya && giris.H &&
            SetFilePointerEx(giris.H, LARGE_INTEGER{}, &yer, FILE_CURRENT))
            n += yer.QuadPart;
        return n + hataBoyu.load();
    };
    DWORD bekleme = WAIT_FAILED;
    if (surec.H) {
        const bool bak = istek.Ilerleme || durgunluk.Etkin();
        while ((bekleme = WaitForSingleObject(surec.H, bak ? 250 : INFINITE)) == WAIT_TIMEOUT) {
            ilerlemeBildir();
            if (!s.Takildi && durgunluk.Denetle(hareket())) {
                s.Takildi = true;
                s.BeklenenMs = durgunluk.BeklenenMs();
                TerminateProcess(surec.H, 1); // as a stop does
            }
        }
    }
    DWORD kod = 0;
    if (!surec.H)
        s.SistemHatasi = ERROR_INVALID_HANDLE;
    else if (bekleme != WAIT_OBJECT_0 || !GetExitCodeProcess(surec.H, &kod))
        s.SistemHatasi = GetLastError();
    else
        s.DurumAlindi = true;
    hataOkuyucu.join();
    if (besleyici.joinable())
        besleyici.join();
    ilerlemeBildir();
    if (surec.H)
        CalisanAraciUnut();
    s.CikisKodu = s.DurumAlindi ? kod : 0;
    s.Stderr = QString::fromLocal8Bit(hataAkisi);
    s.GirisKesildi = kesildi;
    s.Basladi = true;
    return s;
}

#endif

QString WindowsTirnakla(const QString& deger)
{
    // The rules of the C runtime's parser: backslashes are literal unless a quote
    // follows them, and then each of them must be doubled.
    QString s = QStringLiteral("\"");
    qsizetype ters = 0;
    for (QChar c : deger) {
        if (c == QLatin1Char('\\')) {
            ++ters;
            continue;
        }
        if (c == QLatin1Char('"')) {
            s += QString(2 * ters + 1, QLatin1Char('\\'));
            s += c;
        } else {
            s += QString(ters, QLatin1Char('\\'));
            s += c;
        }
        ters = 0;
    }
    s += QString(2 * ters, QLatin1Char('\\'));
    s += QLatin1Char('"');
    return s;
}

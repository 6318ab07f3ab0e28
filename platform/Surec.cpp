// SurecCalistir on POSIX systems (fork and exec, poll); SurecWindows.cpp is the other.
#include "platform/Surec.h"

#ifndef _WIN32

#include "platform/DurgunlukBekcisi.h"
#include "platform/Sinyaller.h"

#include <QFile>

#include <algorithm>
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
#include <vector>
extern char** environ;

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

// Feeds the tool's standard input pipe from the run's source without ever blocking:
// the error stream is read in the same loop.
struct GirisBesleyici {
    Fd Yazar;
    const std::function<qint64(char*, qint64)>* Kaynak = nullptr;
    QByteArray Tampon;
    qsizetype Bas = 0, Son = 0;
    qint64 Yazilan = 0;
    bool Kesildi = false;

    static constexpr qint64 kBeslemeParcasi = 256 * 1024;

    // Writes what the pipe takes now, at most a few pieces; false when the source failed.
    bool Besle()
    {
        for (int tur = 0; tur < 8 && Yazar.No >= 0; ++tur) {
            if (Bas == Son) {
                if (Tampon.isEmpty())
                    Tampon.resize(kBeslemeParcasi);
                const qint64 n = (*Kaynak)(Tampon.data(), kBeslemeParcasi);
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

// The tool's handles: an output file or the null device, an input file or pipe, the
// pipe of its error stream. False, with the reason in `s`, when one cannot be opened.
bool TutamaklariAc(const SurecIstegi& istek, Fd& giris, Fd& cikis, Fd& okur, Fd& yazar, GirisBesleyici& besleyici,
                   SurecSonucu& s)
{
    const auto hata = [&s] {
        s.SistemHatasi = quint32(errno);
        return false;
    };
    if (istek.CikisTuru == SurecIstegi::Cikis::Dosya) {
        // What a tool writes for us (a dump) is private from its first byte.
        cikis.No = ::open(QFile::encodeName(istek.CikisDosyasi).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (cikis.No < 0)
            return hata();
        ::fchmod(cikis.No, 0600); // a file that was there keeps no wider mode
        // Only a file with content is cut. Truncating an empty one (the name the backup
        // reserved) makes ext4 write the whole dump out when the tool closes it, and
        // freeing those blocks made deleting the packed dump cost a tenth of a second.
        struct stat st {};
        if (::fstat(cikis.No, &st) != 0 || (st.st_size != 0 && ::ftruncate(cikis.No, 0) != 0))
            return hata();
    } else if (istek.CikisTuru == SurecIstegi::Cikis::Yok) {
        cikis.No = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (cikis.No < 0)
            return hata();
    }
    int boru[2];
    if (istek.GirisTuru == SurecIstegi::Giris::Dosya) {
        giris.No = ::open(QFile::encodeName(istek.GirisDosyasi).constData(), O_RDONLY | O_CLOEXEC);
        if (giris.No < 0)
            return hata();
    } else if (istek.GirisTuru == SurecIstegi::Giris::Akis) {
        if (::pipe2(boru, O_CLOEXEC) != 0)
            return hata();
        giris.No = boru[0];
        besleyici.Yazar.No = boru[1];
        besleyici.Kaynak = &istek.GirisKaynagi;
    }
    if (::pipe2(boru, O_CLOEXEC) != 0)
        return hata();
    okur.No = boru[0];
    yazar.No = boru[1];
    return true;
}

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

// Starts the tool with these handles as its standard ones (none missing stands for this
// process's own); 0 or the error number.
int Baslat(const SurecIstegi& istek, const Fd& giris, const Fd& cikis, const Fd& yazar, pid_t& pid)
{
    QList<QByteArray> parcalar;
    parcalar << QFile::encodeName(istek.Program);
    for (const QString& a : istek.Argumanlar)
        parcalar << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& p : parcalar)
        argv.push_back(p.data());
    argv.push_back(nullptr);
    quint32 hata = 0;
    pid = AracBaslat(argv.data(), giris.No, cikis.No, yazar.No, hata);
    return pid < 0 ? int(hata) : 0;
}

// A tool that stops reading its input must not end this process: while this lives,
// SIGPIPE stays pending on this thread instead of ending it (write() reports EPIPE);
// one that came meanwhile goes again with it.
class BoruSinyaliTutucu {
public:
    BoruSinyaliTutucu()
    {
        sigemptyset(&m_boruSinyali);
        sigaddset(&m_boruSinyali, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_boruSinyali, &m_eskiMaske);
        sigset_t bekleyen;
        sigpending(&bekleyen);
        m_vardi = sigismember(&bekleyen, SIGPIPE) == 1;
    }
    ~BoruSinyaliTutucu()
    {
        if (!m_vardi) {
            sigset_t bekleyen;
            sigpending(&bekleyen);
            if (sigismember(&bekleyen, SIGPIPE) == 1) {
                const timespec hemen{};
                sigtimedwait(&m_boruSinyali, nullptr, &hemen);
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_eskiMaske, nullptr);
    }
    BoruSinyaliTutucu(const BoruSinyaliTutucu&) = delete;
    BoruSinyaliTutucu& operator=(const BoruSinyaliTutucu&) = delete;

private:
    sigset_t m_boruSinyali, m_eskiMaske;
    bool m_vardi = false;
};

// The error stream until the tool closes it (and the input pipe until it is fed or
// broken), telling the progress as it goes. A stop wakes the wait through the stop
// descriptor; the tool then has a few seconds, and the stream is not waited for any
// longer than that (a child of the tool may still hold it open).
QByteArray HataAkisiniOku(const SurecIstegi& istek, Fd& okur, const Fd& giris, GirisBesleyici& besleyici,
                          Durdurma& durdurma, int uyari, const std::function<void()>& ilerlemeBildir, SurecSonucu& s)
{
    constexpr qint64 kIlerlemeAraligi = 250;
    qint64 sonrakiIlerleme = SimdiMs();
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
        if (durdurma.Son < 0 && istek.Vazgec && istek.Vazgec())
            durdurma.Iste();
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
    return hata;
}

// The tool's end, its status into `s`. It is waited for without being reaped first, so
// that its process id is never taken by another process while a stop could still be
// sent to it. While stops are caught, the wait looks at them every 50 ms.
void SonuBekle(pid_t pid, Durdurma& durdurma, int uyari, SurecSonucu& s)
{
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
}

} // namespace

SurecSonucu SurecCalistir(const SurecIstegi& istek)
{
    SurecSonucu s;
    Fd giris, cikis, okur, yazar;
    GirisBesleyici besleyici;
    if (!TutamaklariAc(istek, giris, cikis, okur, yazar, besleyici, s))
        return s;
    pid_t pid = -1;
    if (const int rc = Baslat(istek, giris, cikis, yazar, pid); rc != 0) {
        s.SistemHatasi = quint32(rc);
        return s;
    }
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

    const std::function<void()> ilerlemeBildir = [&] {
        if (!istek.Ilerleme)
            return;
        qint64 konum = -1;
        if (istek.GirisTuru == SurecIstegi::Giris::Dosya)
            konum = qint64(::lseek(giris.No, 0, SEEK_CUR));
        else if (istek.GirisTuru == SurecIstegi::Giris::Akis)
            konum = besleyici.Yazilan;
        istek.Ilerleme(konum);
    };
    Durdurma durdurma{pid};
    const int uyari = DurdurmaUyarisi();
    QByteArray hata;
    {
        const BoruSinyaliTutucu boruSinyali;
        hata = HataAkisiniOku(istek, okur, giris, besleyici, durdurma, uyari, ilerlemeBildir, s);
        okur.kapat();
        besleyici.Yazar.kapat();
        ilerlemeBildir();
        giris.kapat();
    }
    SonuBekle(pid, durdurma, uyari, s);
    s.Stderr = QString::fromLocal8Bit(hata);
    s.GirisKesildi = besleyici.Kesildi;
    s.Basladi = true;
    return s;
}

#endif

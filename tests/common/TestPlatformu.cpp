/*
 * Gives each platform difference the tests meet one function or scoped class, with a Windows body
 * and a POSIX body chosen at compile time; the temporary-folder helpers, ExeUzantisi,
 * ProgramCiktisi and SahteArac are shared. The scoped classes change a process-wide setting or
 * take a resource in the constructor and give it back in the destructor, so a test holds one for
 * exactly its scope. A Windows body with no counterpart returns -1, false or empty, or does
 * nothing.
 */
#ifdef _WIN32
#include <winsock2.h> // before anything brings in windows.h
#endif

#include "tests/common/TestPlatformu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace TestPlatformu {

namespace {
#ifdef _WIN32
// Windows programs read the temporary folder from TMP and TEMP, POSIX ones from TMPDIR; both
// setters and GeciciKlasor walk this one list.
const char* const kGeciciDegiskenler[] = {"TMP", "TEMP"};
#else
const char* const kGeciciDegiskenler[] = {"TMPDIR"};
#endif
} // namespace

void GeciciKlasoruAyarla(const QString& klasor)
{
    for (const char* ad : kGeciciDegiskenler) {
        if (klasor.isEmpty())
            qunsetenv(ad);
        else
            qputenv(ad, klasor.toLocal8Bit());
    }
}

void GeciciKlasoruAyarla(QProcessEnvironment& ortam, const QString& klasor)
{
    for (const char* ad : kGeciciDegiskenler) {
        if (klasor.isEmpty())
            ortam.remove(QLatin1String(ad));
        else
            ortam.insert(QLatin1String(ad), klasor);
    }
}

GeciciKlasor::GeciciKlasor(const QString& klasor)
{
    // An unset variable is stored as a null QByteArray, which the destructor turns back into
    // unsetting it rather than setting it empty.
    for (const char* ad : kGeciciDegiskenler)
        m_eski.append({QByteArray(ad), qEnvironmentVariableIsSet(ad) ? qgetenv(ad) : QByteArray()});
    GeciciKlasoruAyarla(klasor);
}

GeciciKlasor::~GeciciKlasor()
{
    for (const auto& [ad, deger] : m_eski) {
        if (deger.isNull())
            qunsetenv(ad.constData());
        else
            qputenv(ad.constData(), deger);
    }
}

QString ExeUzantisi() { return Posix() ? QString() : QStringLiteral(".exe"); }

QString ProgramCiktisi(const QByteArray& ham)
{
    return QString::fromLocal8Bit(ham).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString SahteArac(const QString& takim, const QString& ad)
{
    // KELMOR_FAKE_TOOLS_DIR is a compile-time string literal joined to the quoted slash; on
    // Windows SahteArac("t", "mariadb") gives <dir>/t/mariadb.exe.
    return QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/") + takim + u'/' + ad + ExeUzantisi();
}

#ifdef _WIN32

bool Posix() { return false; }

namespace {
// The drive (or \\server\share) of a path, as the program takes its defaults from it.
QString Surucu(const QString& exe)
{
    const QString yol = QDir::toNativeSeparators(exe);
    // E.g. "D:/k/a.exe" becomes "D:\k\a.exe" and gives "D:"; a path whose second character is not
    // a colon falls back to "C:".
    if (yol.size() >= 2 && yol[1] == QLatin1Char(':'))
        return yol.left(2);
    return QStringLiteral("C:");
}
} // namespace

QString VarsayilanBinYolu(const QString& exe)
{
    return Surucu(exe) + QStringLiteral("\\KelmorOrtakData\\mariadb\\bin");
}
QString VarsayilanYedekKlasoru(const QString& exe) { return Surucu(exe) + QStringLiteral("\\KelmorYedek"); }

quint32 HataDosyaYok() { return ERROR_FILE_NOT_FOUND; }
quint32 HataKlasorYok() { return ERROR_PATH_NOT_FOUND; }
quint32 HataDosyaDegil() { return ERROR_PATH_NOT_FOUND; }

bool HerYereYazar() { return false; }
quint32 KullaniciNo() { return 0; }
int Sinyal(const char*) { return -1; }
bool SinyalGonder(qint64, int) { return false; }
void KendineSinyal(int) {}
void SigchldYokSay(bool) {}

void DosyaBoyutuSiniri(qint64) {}

bool SurecCalisiyor(qint64 pid)
{
    // SYNCHRONIZE is the only right a wait needs; a pid that cannot be opened counts as not
    // running.
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!h)
        return false;
    // A zero timeout only polls: a process handle stays unsignalled while the process runs, so
    // WAIT_TIMEOUT means still running.
    const bool calisiyor = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return calisiyor;
}
int Kip(const QString&) { return -1; }
bool KipAyarla(const QString&, int) { return false; }

QString HesapEvKlasoru() { return QString(); }

void YabanciProgramYaz(const QString& yol)
{
    // Under Wine the Linux file system is drive Z: and "/bin/true" is found through it.
    QFile::remove(yol);
    // If the copy fails, a short file of non-Windows bytes is written instead, so the path still
    // holds something that is not a Windows program.
    if (!QFile::copy(QStringLiteral("/bin/true"), yol)) {
        QFile f(yol);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(yol));
        f.write("\x7f"
                "ELF not a Windows program");
    }
}

Umask::Umask(int) : m_eski(0) {}
Umask::~Umask() = default;

DiskDolu::DiskDolu() = default;
DiskDolu::~DiskDolu() = default;

KapaliPort::KapaliPort()
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves port 0, so bind lets the system pick a free one and getsockname
    // reads it back; n is in-out for that call.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int n = sizeof a;
    if (s == INVALID_SOCKET || ::bind(s, reinterpret_cast<sockaddr*>(&a), n) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        qFatal("no free loopback port");
    // The socket stays bound until the destructor, which keeps the port reserved and, with no
    // listen, refusing connections.
    m_soket = qintptr(s);
    m_port = ntohs(a.sin_port);
}

KapaliPort::~KapaliPort()
{
    ::closesocket(SOCKET(m_soket));
    WSACleanup();
}

XDinleyici::XDinleyici(int, bool) {}
XDinleyici::~XDinleyici() = default;

AcikTutamak::AcikTutamak()
{
    // The TRUE in SECURITY_ATTRIBUTES makes the handle inheritable, which is what the test checks
    // a started tool does not receive.
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        qFatal("NUL cannot be opened");
    m_numara = quint64(reinterpret_cast<quintptr>(h));
}

AcikTutamak::~AcikTutamak() { CloseHandle(reinterpret_cast<HANDLE>(quintptr(m_numara))); }

#else

bool Posix() { return true; }

QString VarsayilanBinYolu(const QString&) { return QStringLiteral("/usr/bin"); }
QString VarsayilanYedekKlasoru(const QString&) { return QDir::homePath() + QStringLiteral("/KelmorYedek"); }

quint32 HataDosyaYok() { return ENOENT; }
quint32 HataKlasorYok() { return ENOENT; }
quint32 HataDosyaDegil() { return ENOTDIR; }

bool HerYereYazar() { return ::geteuid() == 0; }
quint32 KullaniciNo() { return quint32(::geteuid()); }

int Sinyal(const char* ad)
{
    const QByteArray a(ad);
    // Only these five names are known; any other name gives -1.
    for (const auto& [isim, no] :
         {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGINT", SIGINT}, std::pair{"SIGHUP", SIGHUP},
          std::pair{"SIGKILL", SIGKILL}, std::pair{"SIGCHLD", SIGCHLD}})
        if (a == isim)
            return no;
    return -1;
}

bool SinyalGonder(qint64 pid, int sinyal) { return ::kill(pid_t(pid), sinyal) == 0; }
void KendineSinyal(int sinyal) { ::raise(sinyal); }
void SigchldYokSay(bool yoksay) { ::signal(SIGCHLD, yoksay ? SIG_IGN : SIG_DFL); }

void DosyaBoyutuSiniri(qint64 bayt)
{
    ::signal(SIGXFSZ, bayt < 0 ? SIG_DFL : SIG_IGN); // the write reports EFBIG instead
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    // A negative size puts the soft limit back at the hard one; e.g. 1024 lets a file reach 1024
    // bytes, a longer write being cut short there.
    r.rlim_cur = bayt < 0 ? r.rlim_max : rlim_t(bayt);
    ::setrlimit(RLIMIT_FSIZE, &r);
}

bool SurecCalisiyor(qint64 pid)
{
    // /proc/<pid>/stat: "<pid> (<name>) <state> ..."; the name may hold anything.
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray satir = f.readAll();
    // The last ')' is used because the name may itself hold one; the state is two characters on,
    // so "7 (a) b) Z ..." finds Z. Z (zombie) and X (dead) count as ended.
    const qsizetype son = satir.lastIndexOf(')');
    return son >= 0 && satir.size() > son + 2 && satir.at(son + 2) != 'Z' && satir.at(son + 2) != 'X';
}

int Kip(const QString& yol)
{
    struct stat st {};
    return ::stat(QFile::encodeName(yol).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool KipAyarla(const QString& yol, int kip) { return ::chmod(QFile::encodeName(yol).constData(), mode_t(kip)) == 0; }

QString HesapEvKlasoru()
{
    // getpwuid reads the account database, so the result does not follow a changed HOME.
    const struct passwd* pw = ::getpwuid(::getuid());
    return pw ? QFile::decodeName(pw->pw_dir) : QString();
}

void YabanciProgramYaz(const QString& yol)
{
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(yol));
    f.write(QByteArray("MZ\x90\0", 4) + QByteArray(60, '\0') + "PE\0\0 not a Linux program");
    f.close();
    // Owner read, write and execute mark it runnable, so only its content keeps it from running.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// umask returns the mask it replaces; the destructor puts that one back.
Umask::Umask(int maske) : m_eski(int(::umask(mode_t(maske)))) {}
Umask::~Umask() { ::umask(mode_t(m_eski)); }

DiskDolu::DiskDolu()
{
    rlimit eski{};
    ::getrlimit(RLIMIT_FSIZE, &eski);
    m_eskiYumusak = eski.rlim_cur;
    m_eskiSert = eski.rlim_max;
    m_eskiSinyal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit yeni = eski;
    // Only the soft limit drops to 0; the hard one stays, since an unprivileged process may raise
    // the soft limit back up to it but could not raise a lowered hard limit.
    yeni.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &yeni);
}

DiskDolu::~DiskDolu()
{
    const rlimit eski{rlim_t(m_eskiYumusak), rlim_t(m_eskiSert)};
    ::setrlimit(RLIMIT_FSIZE, &eski);
    ::signal(SIGXFSZ, m_eskiSinyal);
}

KapaliPort::KapaliPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), n) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        qFatal("no free loopback port");
    m_soket = fd;
    m_port = ntohs(a.sin_port);
}

KapaliPort::~KapaliPort() { ::close(int(m_soket)); }

XDinleyici::XDinleyici(int n, bool tcp)
{
    // SOCK_CLOEXEC keeps the listener from passing to programs the test starts.
    const int fd = ::socket(tcp ? AF_INET : AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool tamam = false;
    if (tcp) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(6000 + n));
        tamam = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    } else {
        const QByteArray yol = "/tmp/.X11-unix/X" + QByteArray::number(n);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // sun_path[0] stays zero, which puts the name in the abstract namespace; the length counts
        // the leading zero and the name with no terminator, e.g. /tmp/.X11-unix/X0 (17 bytes)
        // gives the offset plus 18.
        std::memcpy(a.sun_path + 1, yol.constData(), size_t(yol.size()));
        tamam = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a),
                                  socklen_t(offsetof(sockaddr_un, sun_path) + 1 + yol.size())) == 0;
    }
    // Backlog 4; on any failure the socket is closed and m_soket stays -1, so Dinliyor() is false.
    if (tamam && ::listen(fd, 4) == 0) {
        m_soket = fd;
    } else if (fd >= 0) {
        ::close(fd);
    }
}

XDinleyici::~XDinleyici()
{
    if (m_soket >= 0)
        ::close(int(m_soket));
}

AcikTutamak::AcikTutamak()
{
    const int fd = ::open("/dev/null", O_RDONLY); // no O_CLOEXEC: a careless start would pass it on
    if (fd < 0)
        qFatal("/dev/null cannot be opened");
    m_numara = quint64(fd);
}

AcikTutamak::~AcikTutamak() { ::close(int(m_numara)); }

#endif

} // namespace TestPlatformu

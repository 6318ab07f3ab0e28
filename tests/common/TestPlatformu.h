#pragma once
// Where the tests meet the system they run on. Whatever a test expects differently on
// Linux and on Windows (where the temporary folder is set, the defaults, error numbers,
// file modes, a closed port) is answered here, so the tests read the same on both and all
// of their platform differences live in TestPlatformu.cpp.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>
#include <QtGlobal>

namespace TestPlatformu {

// Linux (POSIX): file modes, umask, signals, strace and the XDG places exist.
bool Posix();

// Points the user's temporary folder (QDir::tempPath(), the program's option files and
// work folders, and what the tools it starts see) at `klasor`: TMPDIR on POSIX, TMP and
// TEMP on Windows. An empty `klasor` unsets them.
void GeciciKlasoruAyarla(const QString& klasor);
// The same for the environment of a process a test starts.
void GeciciKlasoruAyarla(QProcessEnvironment& ortam, const QString& klasor);

// The temporary folder of a scope: set at construction, the earlier values back at the end.
class GeciciKlasor {
public:
    explicit GeciciKlasor(const QString& klasor);
    ~GeciciKlasor();
    GeciciKlasor(const GeciciKlasor&) = delete;
    GeciciKlasor& operator=(const GeciciKlasor&) = delete;

private:
    QList<QPair<QByteArray, QByteArray>> m_eski;
};

// The extension of programs on this system: ".exe" on Windows, else empty.
QString ExeUzantisi();
// What a program of ours wrote to standard output or error, as text: in the system's
// 8-bit code page, with Windows' CR LF line ends read as LF.
QString ProgramCiktisi(const QByteArray& ham);

// A fake tool's path: `ad` ("mariadb-dump", "mariadb") in the build's fake-tools/<takim>
// folder, with the system's extension.
QString SahteArac(const QString& takim, const QString& ad);

// The settings' defaults on this system, for a program that lies at `exe`: the client tools
// and the backup folder.
QString VarsayilanBinYolu(const QString& exe);
QString VarsayilanYedekKlasoru(const QString& exe);

// Error numbers as the system reports them (errno; GetLastError on Windows).
quint32 HataDosyaYok();   // a missing file
quint32 HataKlasorYok();  // a missing folder on the way to a file
quint32 HataDosyaDegil(); // a file where a folder must be (ENOTDIR; ERROR_PATH_NOT_FOUND)

// Whether the user may write everywhere (root), so a read-only folder proves nothing.
bool HerYereYazar();
// The user's number (POSIX; 0 on Windows).
quint32 KullaniciNo();

// Signals, for the tests that only POSIX can run: a signal's number by its name ("SIGHUP"),
// sending one to a process this test started or to itself, and ignoring SIGCHLD as a careless
// parent would. Numbers are -1 and calls do nothing on Windows.
int Sinyal(const char* ad);
bool SinyalGonder(qint64 pid, int sinyal);
void KendineSinyal(int sinyal);
void SigchldYokSay(bool yoksay);
// Files this process writes may grow to `bayt` at most (-1: no limit again): a write past
// it is cut short, as on a disk that fills up (POSIX; nothing on Windows).
void DosyaBoyutuSiniri(qint64 bayt);
// Whether the process of that id still runs (a zombie nobody reaps has ended).
bool SurecCalisiyor(qint64 pid);
// The mode bits of a file or folder (07777), -1 where the system has none.
int Kip(const QString& yol);
// Sets a file's mode; false where the system has none.
bool KipAyarla(const QString& yol, int kip);

// The home folder of this user's account, as the system's user database has it (POSIX;
// empty on Windows).
QString HesapEvKlasoru();
// Makes `yol` a file that this system cannot run as a program of its own but that looks
// like one: on Windows a Linux program under a ".exe" name (Wine starts such a file without
// giving back a process to wait for), elsewhere an executable file with a Windows header.
void YabanciProgramYaz(const QString& yol);

// The process umask for a scope (nothing on Windows).
class Umask {
public:
    explicit Umask(int maske);
    ~Umask();
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    int m_eski;
};

// A full disk for this process while the object lives: every write into a file fails
// (RLIMIT_FSIZE 0, SIGXFSZ ignored), while files can still be created empty, renamed and
// deleted, as on a disk with no free block. Nothing on Windows.
class DiskDolu {
public:
    DiskDolu();
    ~DiskDolu();
    DiskDolu(const DiskDolu&) = delete;
    DiskDolu& operator=(const DiskDolu&) = delete;

private:
    quint64 m_eskiYumusak = 0;
    quint64 m_eskiSert = 0;
    void (*m_eskiSinyal)(int) = nullptr;
};

// A loopback port that refuses connections while the object lives: bound, never listening,
// so no other process can take it meanwhile.
class KapaliPort {
public:
    KapaliPort();
    ~KapaliPort();
    KapaliPort(const KapaliPort&) = delete;
    KapaliPort& operator=(const KapaliPort&) = delete;
    quint16 Port() const { return m_port; }

private:
    qintptr m_soket = -1;
    quint16 m_port = 0;
};

// A stand-in X server that only takes connections, for display number `n`: on the local
// socket the X library tries first (in the abstract namespace), or on TCP
// 127.0.0.1:6000+n. POSIX only: Dinliyor() is false on Windows or when the address is taken.
class XDinleyici {
public:
    XDinleyici(int n, bool tcp);
    ~XDinleyici();
    XDinleyici(const XDinleyici&) = delete;
    XDinleyici& operator=(const XDinleyici&) = delete;
    bool Dinliyor() const { return m_soket >= 0; }

private:
    qintptr m_soket = -1;
};

// An inheritable descriptor (a handle on Windows) open in this process while the object
// lives, to show that a started tool does not get it; its number as the tool would see it.
class AcikTutamak {
public:
    AcikTutamak();
    ~AcikTutamak();
    AcikTutamak(const AcikTutamak&) = delete;
    AcikTutamak& operator=(const AcikTutamak&) = delete;
    quint64 Numara() const { return m_numara; }

private:
    quint64 m_numara = 0;
};

} // namespace TestPlatformu

// Skips the running test where the system lacks what it checks, saying why in the output.
#define LINUX_ARACI_GEREKLI(araclar)                                                                                   \
    do {                                                                                                               \
        if (!TestPlatformu::Posix())                                                                                   \
            QSKIP("needs " araclar ", Linux programs here: Wine cannot run them from a Windows program");              \
    } while (false)

#define YALNIZ_POSIX(neden)                                                                                            \
    do {                                                                                                               \
        if (!TestPlatformu::Posix())                                                                                   \
            QSKIP("POSIX only: " neden);                                                                               \
    } while (false)

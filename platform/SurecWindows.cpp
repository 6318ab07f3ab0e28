// SurecCalistir on Windows (CreateProcess with a handle list, threads for the pipes);
// Surec.cpp is the POSIX one.
#include "platform/Surec.h"

#ifdef _WIN32

#include "platform/DurgunlukBekcisi.h"
#include "platform/Sinyaller.h"

#include <QDir>

#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

// A handle this function opened, closed on every way out.
struct Tutamak {
    HANDLE H = nullptr;
    Tutamak() = default;
    explicit Tutamak(HANDLE h) : H(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Tutamak(const Tutamak&) = delete;
    Tutamak(Tutamak&& o) noexcept : H(o.H) { o.H = nullptr; }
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

// The tool's handles, each opened inheritable: its output (a file, the null device or
// a copy of ours), its input (a file, a pipe whose writing end `girisYazar` is ours
// alone, or a copy of ours), and the pipe of its error stream. False when one cannot be
// had (the reason in GetLastError).
bool TutamaklariAc(const SurecIstegi& istek, Tutamak& giris, Tutamak& cikis, Tutamak& okur, Tutamak& yazar,
                   Tutamak& girisYazar)
{
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (istek.CikisTuru == SurecIstegi::Cikis::Dosya) {
        cikis = Tutamak(CreateFileW(Yerel(istek.CikisDosyasi).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!cikis.H)
            return false;
    } else if (istek.CikisTuru == SurecIstegi::Cikis::Yok) {
        cikis = Tutamak(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!cikis.H)
            return false;
    } else if (!StandartKopya(STD_OUTPUT_HANDLE, GENERIC_WRITE, cikis)) {
        return false;
    }
    if (istek.GirisTuru == SurecIstegi::Giris::Dosya) {
        // A synchronous handle the tool inherits shares its file position with ours: that
        // position is how far the tool has read.
        giris = Tutamak(CreateFileW(Yerel(istek.GirisDosyasi).c_str(), GENERIC_READ, FILE_SHARE_READ, &sa,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!giris.H)
            return false;
    } else if (istek.GirisTuru == SurecIstegi::Giris::Akis) {
        if (!CreatePipe(&giris.H, &girisYazar.H, &sa, 1 << 20) ||
            !SetHandleInformation(girisYazar.H, HANDLE_FLAG_INHERIT, 0))
            return false;
    } else if (!StandartKopya(STD_INPUT_HANDLE, GENERIC_READ, giris)) {
        return false;
    }
    return CreatePipe(&okur.H, &yazar.H, &sa, 0) && SetHandleInformation(okur.H, HANDLE_FLAG_INHERIT, 0);
}

// Starts the tool with these three as its standard handles, and only these three
// inherited (the handle list): whatever else this process holds open stays here. 0 or
// the error number.
DWORD Baslat(const SurecIstegi& istek, const Tutamak& giris, const Tutamak& cikis, const Tutamak& yazar,
             PROCESS_INFORMATION& pi)
{
    SIZE_T boyut = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &boyut);
    std::vector<char> alan(boyut);
    auto* liste = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(alan.data());
    if (!InitializeProcThreadAttributeList(liste, 1, 0, &boyut))
        return GetLastError();
    HANDLE miras[3] = {giris.H, cikis.H, yazar.H};
    if (!UpdateProcThreadAttribute(liste, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, miras, sizeof miras, nullptr,
                                   nullptr)) {
        const DWORD hata = GetLastError();
        DeleteProcThreadAttributeList(liste);
        return hata;
    }
    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    si.StartupInfo.wShowWindow = SW_HIDE;
    si.StartupInfo.hStdInput = giris.H;
    si.StartupInfo.hStdOutput = cikis.H;
    si.StartupInfo.hStdError = yazar.H;
    si.lpAttributeList = liste;
    std::wstring komut = istek.KomutSatiri.toStdWString();
    // Suspended until it is in the run's job (SurecCalistir), so it cannot run outside it.
    const BOOL basladi = CreateProcessW(nullptr, komut.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr,
                                        nullptr, &si.StartupInfo, &pi);
    const DWORD baslamaHatasi = GetLastError();
    DeleteProcThreadAttributeList(liste);
    return basladi ? 0 : baslamaHatasi;
}

// Fills the tool's input pipe from the run's source until its end, then closes it.
// A source that fails stops the tool: a cut-short input must not pass for the whole one.
void GirisiBesle(const SurecIstegi& istek, Tutamak& girisYazar, HANDLE surec, std::atomic<qint64>& yazilan,
                 std::atomic<bool>& kesildi)
{
    QByteArray tampon(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = istek.GirisKaynagi(tampon.data(), tampon.size());
        if (n < 0) {
            kesildi = true;
            TerminateProcess(surec, 1);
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
}

// The tool dies with this program: it runs in a job that kills what it holds when its
// last handle (the one returned, never inherited) closes, which the system does however the
// program ends. A system that refuses the job (the program's own job forbids it) still runs
// the tool; the tool is still suspended here, so it can start no child outside the job.
Tutamak OlumuneBagla(HANDLE surec)
{
    Tutamak is(CreateJobObjectW(nullptr, nullptr));
    if (is.H) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION sinir{};
        sinir.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (SetInformationJobObject(is.H, JobObjectExtendedLimitInformation, &sinir, sizeof sinir) && surec)
            AssignProcessToJobObject(is.H, surec);
    }
    return is;
}

// How far the tool has read its input file: the position of the handle it shares with us;
// -1 for other input, or when the position cannot be read (nothing is guessed).
qint64 GirisDosyasindakiYer(const SurecIstegi& istek, HANDLE giris)
{
    LARGE_INTEGER yer{};
    if (istek.GirisTuru == SurecIstegi::Giris::Dosya && giris &&
        SetFilePointerEx(giris, LARGE_INTEGER{}, &yer, FILE_CURRENT))
        return yer.QuadPart;
    return -1;
}

// The size the output file has reached; -1 when there is none to look at.
qint64 CiktiDosyasininBoyu(const SurecIstegi& istek)
{
    WIN32_FILE_ATTRIBUTE_DATA bilgi{};
    if (istek.CikisTuru == SurecIstegi::Cikis::Dosya &&
        GetFileAttributesExW(Yerel(istek.CikisDosyasi).c_str(), GetFileExInfoStandard, &bilgi))
        return (qint64(bilgi.nFileSizeHigh) << 32) | bilgi.nFileSizeLow;
    return -1;
}

// The tool's error stream until it closes it, counted as it comes for the stall limit.
void HataAkisiniOku(HANDLE okur, QByteArray& hataAkisi, std::atomic<qint64>& hataBoyu)
{
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(okur, buf, 4095, &n, nullptr) && n > 0) {
        hataAkisi.append(buf, int(n));
        hataBoyu += n;
    }
}

} // namespace

SurecSonucu SurecCalistir(const SurecIstegi& istek)
{
    SurecSonucu s;
    Tutamak giris, cikis, okur, yazar;
    Tutamak girisYazar; // Akis: our end of the input pipe
    if (!TutamaklariAc(istek, giris, cikis, okur, yazar, girisYazar)) {
        s.SistemHatasi = GetLastError();
        return s;
    }
    PROCESS_INFORMATION pi{};
    if (const DWORD hata = Baslat(istek, giris, cikis, yazar, pi); hata != 0) {
        s.SistemHatasi = hata;
        return s;
    }
    Tutamak surec(pi.hProcess), izlek(pi.hThread);
    const Tutamak is = OlumuneBagla(surec.H);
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
    std::thread hataOkuyucu(HataAkisiniOku, okur.H, std::ref(hataAkisi), std::ref(hataBoyu));
    std::atomic<qint64> yazilan{0};
    std::atomic<bool> kesildi{false};
    std::thread besleyici;
    if (girisYazar.H)
        besleyici = std::thread([&] { GirisiBesle(istek, girisYazar, surec.H, yazilan, kesildi); });
    // How far the tool has read: the shared position of its input file, or what went into
    // its input pipe.
    auto ilerlemeBildir = [&] {
        if (!istek.Ilerleme)
            return;
        const qint64 dosyada = GirisDosyasindakiYer(istek, giris.H);
        istek.Ilerleme(dosyada >= 0 ? dosyada : istek.GirisTuru == SurecIstegi::Giris::Akis ? yazilan.load() : -1);
    };

    // Only a status read from the process itself counts: without a process handle (the
    // system started something it cannot follow), or when the wait or the exit code fails,
    // the status is lost and the run must not pass for a success.
    // The stall limit: what has moved so far (the output file, the input, the error stream).
    TDurgunlukBekcisi durgunluk(istek.BeklemeSiniriMs, istek.SunucuYanitVeriyor);
    auto hareket = [&] {
        return yazilan + hataBoyu + qMax<qint64>(0, CiktiDosyasininBoyu(istek)) +
               qMax<qint64>(0, GirisDosyasindakiYer(istek, giris.H));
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
            if (istek.Vazgec && istek.Vazgec())
                TerminateProcess(surec.H, 1);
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

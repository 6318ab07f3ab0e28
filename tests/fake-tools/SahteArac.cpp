// Stand-in for the server's command-line tools, for outcomes a real tool cannot be made
// to show. One program for every system and every test: the build copies it into
// fake-tools/<set>/ of the build tree under the tools' names (".exe" on Windows), and a
// test points BinYolu at one of those folders. What it does depends on its own name and
// on the folder it lies in, and the test steers it with environment variables.
//
// mariadb-dump in dump/ (or any folder but ui/):
//   KELMOR_FAKE_KAYIT   prefix of files that record the arguments (.args, one a line), the
//                       environment (.env), a copy of the option file (.cnf) and its mode (.mode),
//                       and its own process id (.pid)
//   KELMOR_FAKE_STDERR  file copied to the error stream
//   KELMOR_FAKE_STDOUT  file copied to standard output (the dump)
//   KELMOR_FAKE_ZIP_ENGEL   non-empty: put a folder where the archive of the output would go
//   KELMOR_FAKE_CNF_KILITLE non-empty: replace the option file by a non-empty folder
//   KELMOR_FAKE_BEKLE   seconds to wait after the dump was written, before the exit code;
//                       "dosya:<path>": until that file exists (at most two minutes)
//   KELMOR_FAKE_UYKU    seconds to sleep after the dump was written; "inat" before the
//                       seconds: the sleep ignores SIGTERM, SIGINT and SIGHUP (console events)
//   KELMOR_FAKE_EXIT    exit code (default 0)
// mariadb in client/ (or any folder but ui/):
//   KELMOR_FAKE_KES     "<file>:<bytes>": cuts that file to that size before reading
//   KELMOR_FAKE_OKU     "<bytes>": reads only that much of standard input, then stops reading;
//                       "<bytes>:<seconds>": reads that much, waits, then reads the rest
//   KELMOR_FAKE_KAYIT   folder that receives the arguments (args), the bytes read from standard
//                       input (stdin), what standard input is (stdin_kaynak: the file's path,
//                       or pipe:[...]), the names in the temporary folder while it runs (tmp),
//                       a copy of the option file (cnf) and its mode (cnf_mode)
//   KELMOR_FAKE_STDERR  text for the error stream (printf %b escapes)
//   KELMOR_FAKE_UYKU    seconds to sleep once the input was read
//   KELMOR_FAKE_CIKIS   exit code (default 0)
//   It always writes one line to standard output, which is never part of the error text.
// Both in ui/ (the wizards: a run that takes a while and fails):
//   mariadb-dump writes the first part of a dump; mariadb reads the whole script
//   KELMOR_FAKE_YAVAS   mariadb: seconds to take over each line of the script (reads slowly)
//   KELMOR_FAKE_UYKU    seconds to sleep after that
//   KELMOR_FAKE_HATA    text for the error stream after the sleep (printf %b escapes)
//   KELMOR_FAKE_CIKIS   exit code (default 2 for mariadb-dump, 1 for mariadb)
// Everywhere:
//   KELMOR_FAKE_TUTAMAK a descriptor number (a handle value on Windows): the error stream
//                       gets "tutamak <n>: acik" when it is open in this process, else "kapali"
//
// The program uses the C++ library and the system's own calls only (no Qt), so it starts
// the same way a real tool does. Its few system calls are the ones below the #ifdef.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
std::string Utf8(const std::wstring& w)
{
    if (w.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring Genis(const std::string& s)
{
    if (s.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
    return w;
}

fs::path Yol(const std::string& utf8) { return fs::path(Genis(utf8)); }
std::string Ad(const fs::path& p) { return Utf8(p.wstring()); }

std::string Ortam(const char* ad)
{
    std::wstring wad(ad, ad + std::char_traits<char>::length(ad));
    const DWORD n = GetEnvironmentVariableW(wad.c_str(), nullptr, 0);
    if (n == 0)
        return {};
    std::wstring w(n, L'\0');
    const DWORD m = GetEnvironmentVariableW(wad.c_str(), w.data(), n);
    w.resize(m);
    return Utf8(w);
}

std::string OrtamTumu()
{
    std::string s;
    wchar_t* blok = GetEnvironmentStringsW();
    for (const wchar_t* p = blok; p && *p; p += wcslen(p) + 1)
        s += Utf8(p) + '\n';
    FreeEnvironmentStringsW(blok);
    return s;
}

void IkiliKip()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

long long SurecNo() { return GetCurrentProcessId(); }

// The file that standard output goes into.
fs::path CiktiDosyasi()
{
    wchar_t buf[MAX_PATH * 2];
    const DWORD n =
        GetFinalPathNameByHandleW(GetStdHandle(STD_OUTPUT_HANDLE), buf, DWORD(std::size(buf)), FILE_NAME_NORMALIZED);
    std::wstring w(buf, n < std::size(buf) ? n : 0);
    if (w.rfind(L"\\\\?\\", 0) == 0)
        w.erase(0, 4);
    return fs::path(w);
}

void SinyalleriYokSay() { SetConsoleCtrlHandler(nullptr, TRUE); }

// What standard input is: the path of its file, or "pipe:[...]".
std::string GirisKaynagi()
{
    const HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    if (GetFileType(h) == FILE_TYPE_PIPE)
        return "pipe:[" + std::to_string(reinterpret_cast<uintptr_t>(h)) + "]";
    wchar_t buf[MAX_PATH * 2];
    const DWORD n = GetFinalPathNameByHandleW(h, buf, DWORD(std::size(buf)), FILE_NAME_NORMALIZED);
    std::wstring w(buf, n < std::size(buf) ? n : 0);
    if (w.rfind(L"\\\\?\\", 0) == 0)
        w.erase(0, 4);
    return Utf8(w);
}

// Up to `n` bytes of standard input straight from the handle (no buffer ahead of it), so
// that the position in an input file is exactly what was read.
long long HamOku(char* hedef, long long n)
{
    DWORD k = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), hedef, DWORD(std::min<long long>(n, 1 << 20)), &k, nullptr))
        return 0;
    return k;
}

bool TutamakAcik(unsigned long long deger)
{
    DWORD bayraklar = 0;
    return GetHandleInformation(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(deger)), &bayraklar) != 0;
}
#else
fs::path Yol(const std::string& s) { return fs::path(s); }
std::string Ad(const fs::path& p) { return p.string(); }

std::string Ortam(const char* ad)
{
    const char* d = std::getenv(ad);
    return d ? d : "";
}

std::string OrtamTumu()
{
    std::string s;
    for (char** e = environ; *e; ++e)
        s += std::string(*e) + '\n';
    return s;
}

void IkiliKip() {}

long long SurecNo() { return ::getpid(); }

fs::path CiktiDosyasi()
{
    std::error_code h;
    return fs::read_symlink("/proc/self/fd/1", h);
}

void SinyalleriYokSay()
{
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        std::signal(s, SIG_IGN);
}

bool TutamakAcik(unsigned long long deger) { return ::fcntl(int(deger), F_GETFD) != -1; }

// What standard input is: the path of its file, or "pipe:[...]".
std::string GirisKaynagi()
{
    std::error_code h;
    return fs::read_symlink("/proc/self/fd/0", h).string();
}

// Up to `n` bytes of standard input straight from the descriptor (no buffer ahead of it),
// so that the position in an input file is exactly what was read.
long long HamOku(char* hedef, long long n)
{
    for (;;) {
        const ssize_t k = ::read(0, hedef, size_t(n));
        if (k >= 0 || errno != EINTR)
            return k < 0 ? 0 : k;
    }
}
#endif

std::string DosyaOku(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void DosyaYaz(const fs::path& p, const std::string& icerik)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << icerik;
}

// Standard input to its end (or `sinir` bytes of it), read straight from the handle.
std::string GirisiOku(long long sinir = -1)
{
    std::string s;
    std::vector<char> buf(65536);
    while (sinir < 0 || (long long)s.size() < sinir) {
        const long long istek = sinir < 0 ? (long long)buf.size() : std::min<long long>(buf.size(), sinir - s.size());
        const long long n = HamOku(buf.data(), istek);
        if (n <= 0)
            break;
        s.append(buf.data(), size_t(n));
    }
    return s;
}

// The names in the temporary folder, one a line.
std::string GeciciKlasorIcerigi()
{
    std::string s;
    std::error_code h;
    for (const auto& g : fs::directory_iterator(fs::temp_directory_path(h), h))
        s += Ad(g.path().filename()) + '\n';
    return s;
}

void Yaz(FILE* f, const std::string& s)
{
    std::fwrite(s.data(), 1, s.size(), f);
    std::fflush(f);
}

// printf's %b: backslash escapes, octal as \0NNN.
std::string Kacislar(const std::string& s)
{
    std::string o;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            o += s[i];
            continue;
        }
        const char c = s[++i];
        switch (c) {
        case 'n':
            o += '\n';
            break;
        case 'r':
            o += '\r';
            break;
        case 't':
            o += '\t';
            break;
        case '\\':
            o += '\\';
            break;
        case '0': {
            int v = 0, k = 0;
            while (k < 3 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') {
                v = v * 8 + (s[++i] - '0');
                ++k;
            }
            o += char(v);
            break;
        }
        default:
            o += '\\';
            o += c;
        }
    }
    return o;
}

std::string Mod(const fs::path& p)
{
    std::error_code h;
    const auto izin = unsigned(fs::status(p, h).permissions() & fs::perms::mask) & 0777u;
    std::ostringstream s;
    s << std::oct << izin << '\n';
    return s.str();
}

void Uyu(std::string sure)
{
    if (sure.rfind("inat", 0) == 0) {
        SinyalleriYokSay();
        sure.erase(0, 4);
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(sure.c_str())));
}

// Until the test says what it waited for has happened, however slow the machine.
void DosyayiBekle(const fs::path& yol)
{
    const auto son = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!fs::exists(yol) && std::chrono::steady_clock::now() < son)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int CikisKodu(int varsayilan)
{
    for (const char* ad : {"KELMOR_FAKE_EXIT", "KELMOR_FAKE_CIKIS"}) {
        const std::string d = Ortam(ad);
        if (!d.empty())
            return std::atoi(d.c_str());
    }
    return varsayilan;
}

std::string CnfYolu(const std::vector<std::string>& args)
{
    const std::string on = "--defaults-extra-file=";
    return !args.empty() && args[0].rfind(on, 0) == 0 ? args[0].substr(on.size()) : std::string();
}

std::string Satirlar(const std::vector<std::string>& args)
{
    std::string s;
    for (const std::string& a : args)
        s += a + '\n';
    return s;
}

int Dump(const std::vector<std::string>& args)
{
    const std::string cnf = CnfYolu(args);
    const std::string kayit = Ortam("KELMOR_FAKE_KAYIT");
    if (!kayit.empty()) {
        DosyaYaz(Yol(kayit + ".pid"), std::to_string(SurecNo()));
        DosyaYaz(Yol(kayit + ".args"), Satirlar(args));
        DosyaYaz(Yol(kayit + ".env"), OrtamTumu());
        if (!cnf.empty()) {
            DosyaYaz(Yol(kayit + ".cnf"), DosyaOku(Yol(cnf)));
            DosyaYaz(Yol(kayit + ".mode"), Mod(Yol(cnf)));
        }
    }
    if (const std::string f = Ortam("KELMOR_FAKE_STDERR"); !f.empty())
        Yaz(stderr, DosyaOku(Yol(f)));
    if (const std::string f = Ortam("KELMOR_FAKE_STDOUT"); !f.empty())
        Yaz(stdout, DosyaOku(Yol(f)));
    if (!Ortam("KELMOR_FAKE_ZIP_ENGEL").empty()) {
        fs::path zip = CiktiDosyasi();
        zip.replace_extension(".zip");
        fs::create_directories(zip / "x");
    }
    if (!Ortam("KELMOR_FAKE_CNF_KILITLE").empty() && !cnf.empty()) {
        fs::remove(Yol(cnf));
        fs::create_directories(Yol(cnf) / "x");
    }
    if (const std::string b = Ortam("KELMOR_FAKE_BEKLE"); b.rfind("dosya:", 0) == 0)
        DosyayiBekle(Yol(b.substr(6)));
    else if (!b.empty())
        Uyu(b);
    if (const std::string u = Ortam("KELMOR_FAKE_UYKU"); !u.empty())
        Uyu(u);
    return CikisKodu(0);
}

int Client(const std::vector<std::string>& args)
{
    if (const std::string kes = Ortam("KELMOR_FAKE_KES"); !kes.empty()) {
        const size_t ayrac = kes.rfind(':'); // the last one: a Windows path has its drive's
        std::error_code h;
        fs::resize_file(Yol(kes.substr(0, ayrac)), std::strtoull(kes.c_str() + ayrac + 1, nullptr, 10), h);
        if (h)
            Yaz(stderr, "KELMOR_FAKE_KES: " + h.message() + "\n");
    }
    // KELMOR_FAKE_OKU: a first part of the input, then a wait or the end of the reading.
    std::string girdi;
    bool okumayiBirak = false;
    if (const std::string oku = Ortam("KELMOR_FAKE_OKU"); !oku.empty()) {
        girdi = GirisiOku(std::atoll(oku.c_str()));
        const size_t ayrac = oku.find(':');
        if (ayrac == std::string::npos)
            okumayiBirak = true;
        else
            Uyu(oku.substr(ayrac + 1));
    }
    const std::string kayit = Ortam("KELMOR_FAKE_KAYIT");
    if (!kayit.empty()) {
        const fs::path k = Yol(kayit);
        fs::create_directories(k);
        DosyaYaz(k / "args", Satirlar(args));
        DosyaYaz(k / "stdin_kaynak", GirisKaynagi() + '\n');
        DosyaYaz(k / "tmp", GeciciKlasorIcerigi());
        if (!okumayiBirak)
            girdi += GirisiOku();
        DosyaYaz(k / "stdin", girdi);
        const std::string cnf = CnfYolu(args);
        std::error_code h;
        if (!cnf.empty() && fs::exists(Yol(cnf), h)) {
            DosyaYaz(k / "cnf", DosyaOku(Yol(cnf)));
            DosyaYaz(k / "cnf_mode", Mod(Yol(cnf)));
        }
    } else if (!okumayiBirak && !Ortam("KELMOR_FAKE_OKU").empty()) {
        GirisiOku();
    }
    Yaz(stdout, "normal output, never part of the error text\n");
    if (const std::string e = Ortam("KELMOR_FAKE_STDERR"); !e.empty())
        Yaz(stderr, Kacislar(e));
    if (const std::string u = Ortam("KELMOR_FAKE_UYKU"); !u.empty())
        Uyu(u);
    return CikisKodu(0);
}

// The wizards' set: slow, and failing.
int Sihirbaz(bool dump)
{
    if (dump) {
        std::string s = "-- MariaDB dump (partial)\n";
        for (int i = 0; i < 2000; ++i)
            s += "INSERT INTO t VALUES (" + std::to_string(i) + ");\n";
        Yaz(stdout, s);
    } else if (const std::string yavas = Ortam("KELMOR_FAKE_YAVAS"); !yavas.empty()) {
        // Line by line, with a wait after each: the input is taken as slowly as a busy
        // server's client takes it.
        char c;
        while (HamOku(&c, 1) == 1) {
            if (c == '\n')
                Uyu(yavas);
        }
    } else {
        GirisiOku();
    }
    if (const std::string u = Ortam("KELMOR_FAKE_UYKU"); !u.empty())
        Uyu(u);
    if (const std::string e = Ortam("KELMOR_FAKE_HATA"); !e.empty())
        Yaz(stderr, Kacislar(e));
    return CikisKodu(dump ? 2 : 1);
}

std::string Kucuk(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

int Calis(const std::string& kendi, const std::vector<std::string>& args)
{
    IkiliKip();
    if (const std::string t = Ortam("KELMOR_FAKE_TUTAMAK"); !t.empty())
        Yaz(stderr,
            "tutamak " + t + ": " + (TutamakAcik(std::strtoull(t.c_str(), nullptr, 10)) ? "acik" : "kapali") + "\n");
    const fs::path yol = Yol(kendi);
    std::string ad = Kucuk(Ad(yol.filename()));
    if (ad.size() > 4 && ad.compare(ad.size() - 4, 4, ".exe") == 0)
        ad.resize(ad.size() - 4);
    const bool dump = ad == "mariadb-dump" || ad == "mysqldump";
    if (Kucuk(Ad(yol.parent_path().filename())) == "ui")
        return Sihirbaz(dump);
    return dump ? Dump(args) : Client(args);
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8(argv[i]));
    // Its own path as the system knows it: argv[0] is whatever the command line began with.
    wchar_t buf[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(nullptr, buf, DWORD(std::size(buf)));
    return Calis(Utf8(std::wstring(buf, n)), args);
}
#else
int main(int argc, char** argv) { return Calis(argv[0], std::vector<std::string>(argv + 1, argv + argc)); }
#endif

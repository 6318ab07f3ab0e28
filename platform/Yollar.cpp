#include "platform/Yollar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#else
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace {
QMutex g_kilit;
QString g_klasor; // set only by tests
} // namespace

QString ExeYolu()
{
#ifdef _WIN32
    wchar_t buf[32768];
    DWORD n = GetModuleFileNameW(nullptr, buf, 32768);
    return QDir::fromNativeSeparators(QString::fromWCharArray(buf, int(n)));
#else
    // Before any QCoreApplication exists, so read the link ourselves.
    char buf[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return QString();
    return QString::fromLocal8Bit(buf, int(n));
#endif
}

QString ExeKlasoru()
{
    {
        QMutexLocker l(&g_kilit);
        if (!g_klasor.isEmpty())
            return g_klasor;
    }
    return QFileInfo(ExeYolu()).absolutePath();
}

void ExeKlasoruAyarla(const QString& klasor)
{
    QMutexLocker l(&g_kilit);
    g_klasor = klasor;
}

namespace {

#ifdef _WIN32
// Access lists decide who may write where, and only trying tells: a file made new and
// deleted as it is closed. Every try has a name of its own: threads that log at the same time
// each ask, and one that met the other's file would take the folder for unwritable and log
// elsewhere.
bool Yazilabilir(const QString& klasor)
{
    static std::atomic<unsigned> deneyis{0};
    const QString deneme = QDir(klasor).filePath(
        QStringLiteral("kelmor_yazma_%1_%2.tmp").arg(GetCurrentProcessId()).arg(deneyis.fetch_add(1) + 1));
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(deneme).utf16()), GENERIC_WRITE, 0,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

// Windows has no folder where only a package may put programs: Program Files is told
// by the user's missing right to write there.
bool SistemKlasoru(const QString&) { return false; }

// The user's roaming (settings) or local (log) application data folder: the variable
// Windows sets for every session, else its place under the profile.
QString KullaniciKlasoru(bool ayar)
{
    const QString d = qEnvironmentVariable(ayar ? "APPDATA" : "LOCALAPPDATA");
    const QString kok = QDir::isAbsolutePath(d) ? d
                                                : EvKlasoru() + (ayar ? QStringLiteral("/AppData/Roaming")
                                                                      : QStringLiteral("/AppData/Local"));
    return QDir::cleanPath(QDir::fromNativeSeparators(kok)) + QStringLiteral("/KelmorBackup");
}
#else
// Where packages put programs: settings never live there, whoever may write it.
bool SistemKlasoru(const QString& klasor)
{
    const QString k = QDir::cleanPath(klasor);
    for (const char* kok : {"/usr", "/bin", "/sbin"}) {
        const QString ad = QLatin1String(kok);
        if (k == ad || k.startsWith(ad + QLatin1Char('/')))
            return true;
    }
    // /opt/<name>/bin; a folder of its own such as /opt/kelmor is the admin's choice.
    const QStringList parca = k.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parca.size() == 3 && parca.at(0) == QLatin1String("opt") && parca.at(2) == QLatin1String("bin");
}

bool Yazilabilir(const QString& klasor) { return ::access(QFile::encodeName(klasor).constData(), W_OK) == 0; }

// An XDG base folder for the settings (XDG_CONFIG_HOME) or the log (XDG_STATE_HOME): the
// variable when it holds an absolute path (the standard says a relative one is to be
// ignored), else the default under the home folder.
QString KullaniciKlasoru(bool ayar)
{
    const QString d = qEnvironmentVariable(ayar ? "XDG_CONFIG_HOME" : "XDG_STATE_HOME");
    const QString kok =
        QDir::isAbsolutePath(d)
            ? d
            : EvKlasoru() + QLatin1Char('/') + (ayar ? QStringLiteral(".config") : QStringLiteral(".local/state"));
    return QDir::cleanPath(kok) + QStringLiteral("/KelmorBackup");
}
#endif

bool Tasinabilir(const QString& exeKlasoru)
{
    // The settings file's name here, not through the settings store: this layer is below it.
    if (QFileInfo::exists(QDir(exeKlasoru).filePath(QStringLiteral("ayarlar.ini"))))
        return true;
    return !SistemKlasoru(exeKlasoru) && Yazilabilir(exeKlasoru);
}

} // namespace

QString AyarKlasoru()
{
    const QString exe = ExeKlasoru();
    return Tasinabilir(exe) ? exe : KullaniciKlasoru(true);
}

QString LogKlasoru()
{
    const QString exe = ExeKlasoru();
    return Tasinabilir(exe) && Yazilabilir(exe) ? exe : KullaniciKlasoru(false);
}

#ifdef _WIN32
QString EvKlasoru() { return QDir::homePath(); }
#else
QString EvKlasoru()
{
    const QString ev = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(ev))
        return QDir::cleanPath(ev);
    // cron and systemd set HOME; a service without it still has an account.
    long boy = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> tampon(size_t(boy > 0 ? boy : 16384));
    struct passwd pw {};
    struct passwd* sonuc = nullptr;
    if (::getpwuid_r(::getuid(), &pw, tampon.data(), tampon.size(), &sonuc) == 0 && sonuc && sonuc->pw_dir &&
        sonuc->pw_dir[0] == '/')
        return QFile::decodeName(sonuc->pw_dir);
    return QDir::homePath();
}
#endif

QString ExeSurucusu()
{
#ifdef _WIN32
    const QString yol = QDir::toNativeSeparators(ExeYolu());
    QString surucu;
    if (yol.size() >= 2 && yol[1] == QLatin1Char(':')) {
        surucu = yol.left(2);
    } else if (yol.startsWith(QLatin1String("\\\\"))) {
        // \\server\share
        int s1 = yol.indexOf(QLatin1Char('\\'), 2);
        int s2 = s1 < 0 ? -1 : yol.indexOf(QLatin1Char('\\'), s1 + 1);
        surucu = s2 < 0 ? yol : yol.left(s2);
    }
    return surucu.isEmpty() ? QStringLiteral("C:") : surucu;
#else
    return QString();
#endif
}

QString VarsayilanBinYolu()
{
#ifdef _WIN32
    return ExeSurucusu() + QStringLiteral("\\KelmorOrtakData\\mariadb\\bin");
#else
    return QStringLiteral("/usr/bin");
#endif
}

QString VarsayilanYedekKlasoru()
{
#ifdef _WIN32
    return ExeSurucusu() + QStringLiteral("\\KelmorYedek");
#else
    return EvKlasoru() + QStringLiteral("/KelmorYedek");
#endif
}

bool KlasoruCoz(const QString& klasor, QString& sonuc)
{
    sonuc = klasor;
    if (klasor.trimmed().isEmpty())
        return true;
#ifndef _WIN32
    if (klasor == QLatin1String("~"))
        sonuc = EvKlasoru();
    else if (klasor.startsWith(QLatin1String("~/")))
        sonuc = EvKlasoru() + klasor.mid(1);
#endif
    return QDir::isAbsolutePath(sonuc);
}

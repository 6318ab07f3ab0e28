/*
 * Pushes written data to the disk. On POSIX, one helper opens the path read-only, fsyncs it and
 * closes it, retrying on EINTR, for files and folders alike. On Windows a file is opened for
 * writing and flushed, while folders and background write-out do nothing. TumunuYaz loops over a
 * QIODevice until every byte is written.
 */
#include "platform/DiskeIsle.h"

#include "platform/Sistem.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef _WIN32

bool DosyaDiskeIsle(const QString& yol, QString& hata)
{
    hata.clear();
    // Flushing needs write access to the file.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(yol).utf16()), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        hata = yol + QStringLiteral(": ") + SistemHataMetni(GetLastError());
        return false;
    }
    const bool ok = FlushFileBuffers(h);
    // GetLastError is read before CloseHandle, which could overwrite it.
    const DWORD e = GetLastError();
    CloseHandle(h);
    if (!ok)
        hata = yol + QStringLiteral(": ") + SistemHataMetni(e);
    return ok;
}

bool KlasorDiskeIsle(const QString&, QString& hata)
{
    hata.clear();
    return true;
}

void DiskeYazmayaBaslat(const QString&) {}

#else

namespace {

bool DiskeIsle(const QString& yol, int bayraklar, bool klasor, QString& hata)
{
    hata.clear();
    int fd;
    do
        fd = ::open(QFile::encodeName(yol).constData(), bayraklar | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        hata = yol + QStringLiteral(": ") + SistemHataMetni(quint32(errno));
        return false;
    }
    int rc;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    // errno is saved before close, which may change it.
    const int e = rc == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems do not sync a folder; they keep names their own way.
    if (e == 0 || (klasor && (e == EINVAL || e == ENOTSUP || e == EBADF)))
        return true;
    hata = yol + QStringLiteral(": ") + SistemHataMetni(quint32(e));
    return false;
}

} // namespace

bool DosyaDiskeIsle(const QString& yol, QString& hata) { return DiskeIsle(yol, O_RDONLY, false, hata); }

bool KlasorDiskeIsle(const QString& klasor, QString& hata)
{
    return DiskeIsle(klasor, O_RDONLY | O_DIRECTORY, true, hata);
}

void DiskeYazmayaBaslat(const QString& yol)
{
#ifdef __linux__
    // An offset and length of 0 cover the whole file, and SYNC_FILE_RANGE_WRITE only starts the
    // write-out without waiting for it.
    const int fd = ::open(QFile::encodeName(yol).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
#else
    (void)yol;
#endif
}

#endif

bool TumunuYaz(QIODevice& cihaz, const char* veri, qint64 boyut)
{
    while (boyut > 0) {
        const qint64 n = cihaz.write(veri, boyut);
        // A zero return would loop for ever, so it fails like -1. The retry after a short write is
        // what surfaces the system's reason.
        if (n <= 0)
            return false;
        veri += n;
        boyut -= n;
    }
    return true;
}

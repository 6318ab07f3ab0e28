/*
 * Holds an exclusive, non-blocking file lock in m_tutamac, which stores a Windows HANDLE or a
 * POSIX descriptor as qintptr; -1 means no lock is held. Dene first releases any lock this object
 * already holds, then opens the file and locks it. Birak closes the handle, which drops the lock,
 * and the destructor calls Birak.
 */
#include "platform/DosyaKilidi.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

TDosyaKilidi::~TDosyaKilidi() { Birak(); }

#ifdef _WIN32
bool TDosyaKilidi::Dene(const QString& yol, bool olustur)
{
    Birak();
    // Others may still read, write and delete the file; only the lock is exclusive.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(yol).utf16()), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           olustur ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED o{};
    // One byte at offset 0 is locked. LOCKFILE_FAIL_IMMEDIATELY makes a lock held elsewhere return
    // failure at once instead of waiting.
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o)) {
        CloseHandle(h);
        return false;
    }
    m_tutamac = reinterpret_cast<qintptr>(h);
    return true;
}

void TDosyaKilidi::Birak()
{
    if (m_tutamac == -1)
        return;
    // Closing the handle drops the lock.
    CloseHandle(reinterpret_cast<HANDLE>(m_tutamac));
    m_tutamac = -1;
}
#else
bool TDosyaKilidi::Dene(const QString& yol, bool olustur)
{
    Birak();
    // O_NOFOLLOW refuses a symbolic link at the path, and O_CLOEXEC keeps the descriptor, and so
    // the lock, out of started tools.
    const int bayrak = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (olustur ? O_CREAT : 0);
    int fd;
    do
        fd = ::open(QFile::encodeName(yol).constData(), bayrak, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return false;
    }
    m_tutamac = fd;
    return true;
}

void TDosyaKilidi::Birak()
{
    if (m_tutamac == -1)
        return;
    // Closing the descriptor drops the lock.
    ::close(int(m_tutamac));
    m_tutamac = -1;
}
#endif

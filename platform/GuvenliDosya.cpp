/*
 * Creates files and folders under names nobody else holds, and moves a file without replacing
 * another. YeniGeciciDosyaYaz and YeniGeciciKlasor try names that AdAday builds from one
 * TickSayaci value and a counter, up to kDeneme times. Only a name that already exists is skipped;
 * any other error stops at once. OzelKlasorOlustur makes every missing level of a folder (0700 on
 * POSIX). UzerineYazmadanTasi renames only while the new name is free.
 */
#include "platform/GuvenliDosya.h"

#include "platform/Sistem.h"
#include "platform/TickSayaci.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <system_error>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// How many names one call tries before giving up.
constexpr int kDeneme = 1000;

// With tick 123, n 0 gives "<klasor>/<onek>123<sonek>" and n 2 gives "<onek>123_2<sonek>". A
// separator is added only when klasor does not already end in one.
QString AdAday(const QString& klasor, const QString& onek, const QString& sonek, quint32 tick, int n)
{
    QString ad = onek + QString::number(tick);
    if (n > 0)
        ad += QLatin1Char('_') + QString::number(n);
    ad += sonek;
    QString k = klasor;
    if (!k.endsWith(QLatin1Char('/')) && !k.endsWith(QLatin1Char('\\')))
        k += QLatin1Char('/');
    return k + ad;
}

} // namespace

bool YeniGeciciDosyaYaz(const QString& klasor, const QString& onek, const QString& sonek, const QByteArray& icerik,
                        QString& yol, QString& hata)
{
    yol.clear();
    hata.clear();
    // The tick is read once per call, so a collision moves on to the counter suffix, not to a new
    // tick.
    const quint32 tick = TickSayaci();
    for (int n = 0; n < kDeneme; ++n) {
        const QString aday = AdAday(klasor, onek, sonek, tick, n);
#ifdef _WIN32
        // CREATE_NEW fails on an existing name, so no other creator ever shares the file. Share
        // mode 0 keeps others out while it is written.
        HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(aday).utf16()), GENERIC_WRITE,
                               0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            DWORD e = GetLastError();
            if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS)
                continue;
            hata = aday + QStringLiteral(": ") + SistemHataMetni(quint32(e));
            return false;
        }
        // yol names the created file even when the write below fails.
        yol = aday;
        DWORD yazilan = 0;
        bool ok = WriteFile(h, icerik.constData(), DWORD(icerik.size()), &yazilan, nullptr) &&
                  yazilan == DWORD(icerik.size());
        DWORD e = GetLastError();
        CloseHandle(h);
        if (!ok) {
            hata = aday + QStringLiteral(": ") + SistemHataMetni(quint32(e));
            return false;
        }
        return true;
#else
        const QByteArray yerel = QFile::encodeName(aday);
        // With O_CREAT, O_EXCL fails on any existing name, symbolic links included, and 0600
        // leaves the file to its owner alone.
        int fd = ::open(yerel.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            hata = aday + QStringLiteral(": ") + SistemHataMetni(quint32(errno));
            return false;
        }
        yol = aday;
        const char* p = icerik.constData();
        qsizetype kalan = icerik.size();
        // write may take fewer bytes than asked, so the loop continues from where it stopped and
        // retries after EINTR.
        while (kalan > 0) {
            ssize_t w = ::write(fd, p, size_t(kalan));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                int e = errno;
                ::close(fd);
                hata = aday + QStringLiteral(": ") + SistemHataMetni(quint32(e));
                return false;
            }
            p += w;
            kalan -= w;
        }
        // close can report a deferred write error, so its failure counts.
        if (::close(fd) != 0) {
            hata = aday + QStringLiteral(": ") + SistemHataMetni(quint32(errno));
            return false;
        }
        return true;
#endif
    }
    hata = klasor + QStringLiteral(": bos dosya adi bulunamadi");
    return false;
}

bool YeniGeciciKlasor(const QString& klasor, const QString& onek, QString& yol, QString& hata)
{
    yol.clear();
    hata.clear();
    QString yok;
    OzelKlasorOlustur(klasor, yok); // a folder that cannot be made shows below
    const quint32 tick = TickSayaci();
    for (int n = 0; n < kDeneme; ++n) {
        const QString aday = AdAday(klasor, onek, QString(), tick, n);
#ifdef _WIN32
        if (!CreateDirectoryW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(aday).utf16()), nullptr)) {
            DWORD e = GetLastError();
            if (e == ERROR_ALREADY_EXISTS)
                continue;
            hata = aday + QStringLiteral(": ") + SistemHataMetni(quint32(e));
            return false;
        }
#else
        // With 0700, only the owner may list or enter the folder.
        if (::mkdir(QFile::encodeName(aday).constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            hata = aday + QStringLiteral(": ") + SistemHataMetni(quint32(errno));
            return false;
        }
#endif
        yol = aday;
        return true;
    }
    hata = klasor + QStringLiteral(": bos klasor adi bulunamadi");
    return false;
}

#ifdef _WIN32
bool OzelKlasorOlustur(const QString& klasor, QString& hata)
{
    hata.clear();
    std::error_code ec;
    // create_directories makes every missing level and reports no error when the folder already
    // exists.
    std::filesystem::create_directories(std::filesystem::path(klasor.toStdU16String()), ec);
    if (ec) {
        hata = klasor + QStringLiteral(": ") + SistemHataMetni(quint32(ec.value()));
        return false;
    }
    return true;
}
#else
bool OzelKlasorOlustur(const QString& klasor, QString& hata)
{
    hata.clear();
    const QString yol = QDir::cleanPath(klasor);
    // From the top down: every level that is missing is made, owner only.
    qsizetype bas = yol.startsWith(QLatin1Char('/')) ? 1 : 0;
    for (;;) {
        const qsizetype son = yol.indexOf(QLatin1Char('/'), bas);
        const QString seviye = son < 0 ? yol : yol.left(son);
        const QByteArray yerel = QFile::encodeName(seviye);
        struct stat st {};
        int hataNo = 0;
        if (seviye.isEmpty()) {
            // the root, or "//"
        } else if (::stat(yerel.constData(), &st) == 0) {
            // An existing entry that is not a folder is reported as ENOTDIR.
            if (!S_ISDIR(st.st_mode))
                hataNo = ENOTDIR;
        } else if (::mkdir(yerel.constData(), 0700) != 0) {
            hataNo = errno;
            // Made meanwhile by someone else: fine when it is a folder.
            if (hataNo == EEXIST && ::stat(yerel.constData(), &st) == 0)
                hataNo = S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        }
        if (hataNo != 0) {
            hata = seviye + QStringLiteral(": ") + SistemHataMetni(quint32(hataNo));
            return false;
        }
        if (son < 0)
            return true;
        bas = son + 1;
    }
}
#endif

bool UzerineYazmadanTasi(const QString& eski, const QString& yeni, QString& hata)
{
#ifdef _WIN32
    // Without MOVEFILE_REPLACE_EXISTING the move fails when yeni exists, and
    // MOVEFILE_WRITE_THROUGH returns only after the move is on the disk.
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(eski).utf16()),
                    reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(yeni).utf16()), MOVEFILE_WRITE_THROUGH))
        return true;
    hata = SistemHataMetni(quint32(GetLastError()));
    return false;
#else
    const QByteArray e = QFile::encodeName(eski), y = QFile::encodeName(yeni);
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing yeni.
    if (::renameat2(AT_FDCWD, e.constData(), AT_FDCWD, y.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means that this kernel or file system does not support the call or its
    // flag.
    if (errno == EINVAL || errno == ENOSYS) {
        // No such rename here: a hard link is made only where no name is, then the old
        // name goes.
        if (::link(e.constData(), y.constData()) == 0) {
            ::unlink(e.constData());
            return true;
        }
    }
    // After a failed link, errno is the one from link, for example EEXIST when yeni already
    // exists.
    hata = SistemHataMetni(quint32(errno));
    return false;
#endif
}

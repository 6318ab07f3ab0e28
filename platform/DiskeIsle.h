#pragma once
#include <QIODevice>
#include <QString>

// Making what was written survive a power cut: the call returns once the system has put
// it on the disk (fsync; FlushFileBuffers on Windows). A backup counts as done, and older
// ones may be deleted, only after this.

// The file's content and size. False with the reason (the system's text) when it failed.
bool DosyaDiskeIsle(const QString& yol, QString& hata);
// A folder's entries, so that a file created or renamed in it keeps its name after a
// crash. A file system that cannot sync a folder, and Windows, whose file system logs
// its names itself, count as done.
bool KlasorDiskeIsle(const QString& klasor, QString& hata);
// Starts writing the file's changed pages to the disk without waiting for them, so that
// a later DosyaDiskeIsle finds little left to do. Nothing is promised; a file that
// cannot be opened is left alone. Nothing to do on Windows, which writes in the
// background on its own.
void DiskeYazmayaBaslat(const QString& yol);
// A file that grows for long (a dump, an archive) is sent on its way after every this
// many bytes, so that its flush at the end has little left.
constexpr quint64 kDiskeYazmaAraligi = quint64(32) << 20;
// Writes all of `veri`. A write the system cut short (a disk that filled up midway) is
// followed by another one, which then fails with the system's own reason ("No space left
// on device") in the device's errorString(): a short write alone sets no error, and its
// text would be "Unknown error". False once a write wrote nothing.
bool TumunuYaz(QIODevice& cihaz, const char* veri, qint64 boyut);

#pragma once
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

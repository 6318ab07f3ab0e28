#pragma once
#include <QByteArray>
#include <QString>

// Files and folders in a shared temporary folder that nobody else can plant or read:
// always created new (never an existing file, never through a symbolic link),
// readable by the owner only. The name is prefix + tick count + suffix; when that
// name is taken, "_1", "_2", ... go before the suffix.

// Creates the file and writes `icerik` into it. `yol` is set as soon as the file
// exists, so the caller can delete it even when writing fails.
bool YeniGeciciDosyaYaz(const QString& klasor, const QString& onek, const QString& sonek, const QByteArray& icerik,
                        QString& yol, QString& hata);

// Creates a new folder (mode 0700) named prefix + tick count.
bool YeniGeciciKlasor(const QString& klasor, const QString& onek, QString& yol, QString& hata);

// Creates a folder together with its missing parents, each new one readable by its owner
// only (0700; on Windows the folder inherits its parent's access list). Folders that
// exist keep their mode. False with the reason when a level cannot be made.
bool OzelKlasorOlustur(const QString& klasor, QString& hata);

// Gives a file a new name, never over a file that has that name already (it would be
// someone else's): false with the system's text when the name is taken or the rename
// failed. renameat2 with RENAME_NOREPLACE (a hard link where the file system has no
// such rename); MoveFileEx without replacing on Windows.
bool UzerineYazmadanTasi(const QString& eski, const QString& yeni, QString& hata);

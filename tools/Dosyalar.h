#pragma once
#include <QString>

// Paths and files as the runs of both engines use them.

// Joins folder and name with "/" unless the folder already ends in "/", "\" or ":";
// throws KelmorHata for control characters, '"', '<', '>' or '|' in either part.
QString YolBirlestir(const QString& klasor, const QString& ad);
// Size in bytes; 0 when the file is missing or cannot be opened.
qint64 DosyaBoyutu(const QString& yol);
// True when a file (not a folder) is at the path, links followed.
bool DosyaVar(const QString& yol);
// The user's temporary folder; throws KelmorHata when there is none usable.
QString GeciciKlasor();
// Deletes a folder with its content; a missing folder or a failed deletion is ignored.
void KlasorSil(const QString& klasor);
// The folder a file lies in, as its path names it (no trailing separator).
QString UstKlasor(const QString& yol);
// The reason a write into `klasor` failed, for the user: "disk dolu: <disk>" (where the
// disk is mounted: "C:\", "/tmp") when the folder's disk has (next to) no room left,
// else `hata` as it is. A file system says
// "full" in many ways, and Qt's text for a cut-short write can be "Unknown error": the
// free space tells.
QString YazmaHatasi(const QString& klasor, const QString& hata);

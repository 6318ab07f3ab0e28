#pragma once
#include <QDateTime>
#include <QString>

#include <functional>

// The name of a backup file, in one place for the run that writes it and the
// retention that finds it again: "<name>_<mode>_<yyyy-mm-dd_hh-nn-ss>.sql" (".zip"
// once packed), the name made fit for a file name by DosyaAdiTemizle.

// Replaces < > : " / \ | ? * by "_" and trims characters up to 32 from both ends.
QString DosyaAdiTemizle(const QString& ad);
// The time stamp of a backup file name for `zaman`: "yyyy-mm-dd_hh-nn-ss".
QString YedekDamgasi(const QDateTime& zaman);
// The .sql name of a backup of `veritabani` in mode `modAdi` ("tam", "db", ...) at `zaman`.
QString YedekDosyaAdi(const QString& veritabani, const QString& modAdi, const QDateTime& zaman);

// A backup file name taken apart.
struct YedekAdiParcalari {
    QString Ad;      // the database part, as it stands in the name
    QString Mod;     // "tam", "db", "tablolar" or "yedek", lower case
    QString Damga;   // the time stamp as written: sorts like the times it stands for
    QDateTime Zaman; // the same as a local time (invalid for a date no calendar has)
    QString Uzanti;  // "sql" or "zip", lower case
    // The name ends in kDogrulanamadiEki: a backup whose proof failed, kept to be
    // looked at, never one to fall back on.
    bool Dogrulanamadi = false;
};
// What a backup whose proof failed is renamed to: its name with this after it.
inline constexpr char16_t kDogrulanamadiEki[] = u".dogrulanamadi";
// True when `dosyaAdi` (no folder) is a backup file name, also one renamed after a
// failed proof; mode word and extension may be in any case.
bool YedekDosyaAdiCoz(const QString& dosyaAdi, YedekAdiParcalari& parcalar);

// Creates a new, empty backup file for `veritabani` in `klasor` under the name of the
// current second (owner only), never one that exists: two runs in the same second must
// not share a file. A name counts as taken while its .sql, its .zip or the archive's
// ".zip.tmp" exists; the run then waits for the next second and takes that name, so the
// name scheme stays as it is. `alinmis` hears each taken name. False with `hata`
// naming the file when it cannot be created, or when a stop came while waiting.
bool YedekDosyasiAyir(const QString& klasor, const QString& veritabani, const QString& modAdi, QString& yol,
                      QString& hata, const std::function<void(const QString& ad)>& alinmis = {});

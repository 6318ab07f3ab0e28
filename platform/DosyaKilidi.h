#pragma once
#include <QString>
#include <QtGlobal>

// An exclusive lock on a file, between processes: held until Birak() or the object's
// end, and never longer than the process (the system drops it however the process
// ends, so a crashed run leaves no stale lock behind). Tools the program starts do not
// inherit it. flock on POSIX, LockFileEx on Windows.
class TDosyaKilidi {
public:
    TDosyaKilidi() = default;
    ~TDosyaKilidi();
    TDosyaKilidi(const TDosyaKilidi&) = delete;
    TDosyaKilidi& operator=(const TDosyaKilidi&) = delete;

    // Takes the lock without waiting. `olustur`: a missing file is created (0600);
    // otherwise a missing file gives false. False also when another process holds the
    // lock, or the file cannot be opened.
    bool Dene(const QString& yol, bool olustur);
    void Birak();
    bool Tutuyor() const { return m_tutamac != -1; }

private:
    qintptr m_tutamac = -1;
};

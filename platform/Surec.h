#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// Runs one external tool to its end with chosen standard handles, the way both
// engines need it: the tool's output never passes through the program, its error
// stream is read through a pipe until the tool closes it (so megabytes of messages
// never block it), and nothing but the three standard handles is inherited. An output
// file is readable by its owner only. Only a status read from the tool itself counts: when
// it cannot be had (a parent made the system reap our tools; on Windows a start without a
// process handle to wait for, as Wine gives for a Linux program, or a failed wait), the run
// says so in DurumAlindi and never passes for exit code 0. When the program catches stop signals
// (Sinyaller.h), a stop reaches the tool: SIGTERM, and SIGKILL when it has not ended a few
// seconds later. The tool never outlives the program: on Linux it gets SIGKILL when the
// program dies (PR_SET_PDEATHSIG), on Windows it runs in a job that is killed when the
// program's handle to it closes.

struct SurecIstegi {
    QString Program;        // full path of the tool
    QStringList Argumanlar; // arguments after the program name (POSIX)
    QString KomutSatiri;    // Windows: the whole command line handed to CreateProcess

    enum class Giris { Miras, Dosya, Akis };
    // Dosya: the file GirisDosyasi is standard input. Akis: standard input is a pipe
    // that the run fills from GirisKaynagi (on a thread of the run): up to `boyut` bytes
    // into `hedef`, 0 at the end (the pipe is closed, so the tool reads its end), -1
    // when the source failed; the tool is then stopped, since it must not take a
    // cut-short input for the whole one.
    Giris GirisTuru = Giris::Miras;
    QString GirisDosyasi;
    std::function<qint64(char* hedef, qint64 boyut)> GirisKaynagi;

    enum class Cikis { Miras, Dosya, Yok };
    Cikis CikisTuru = Cikis::Miras; // Dosya: created anew (emptied when present); Yok: discarded
    QString CikisDosyasi;

    // Once the tool runs (its output file exists), on the calling thread.
    std::function<void()> Basladi;
    // About four times a second while the tool runs, on a thread of the run: how many
    // bytes of its standard input the tool has taken so far. For an input file that is
    // the position of the file handle the tool shares with us (it costs one system
    // call); for a pipe, what went into it. -1 while the input is not ours.
    std::function<void(qint64 okunan)> Ilerleme;
    // The stall limit (TDurgunlukBekcisi): when for this long no byte moved (the output
    // file, the input, the error stream), SunucuYanitVeriyor is asked; when it says no,
    // the tool is stopped as a stop signal stops it and the result says Takildi. 0: none.
    qint64 BeklemeSiniriMs = 0;
    std::function<bool()> SunucuYanitVeriyor;
    // Asked a few times a second (only while Ilerleme is set): true stops the tool as a
    // stop signal does. A run of several tools side by side stops the others when one fails.
    std::function<bool()> Vazgec;
};

struct SurecSonucu {
    bool Basladi = false;      // the tool was started and has ended
    bool DurumAlindi = false;  // its exit status was collected; when not, CikisKodu means nothing
    quint32 CikisKodu = 0;     // 128 + signal number when a signal ended it
    QString Stderr;            // everything the tool wrote to its error stream
    quint32 SistemHatasi = 0;  // errno / GetLastError of the step that failed
    bool GirisKesildi = false; // Akis: the source failed, the tool was stopped
    bool Takildi = false;      // stalled past the limit with a server that did not answer; stopped
    qint64 BeklenenMs = 0;     // then: how long nothing had moved
};

SurecSonucu SurecCalistir(const SurecIstegi& istek);

// One value for a Windows command line: in double quotes, with the quotes and the
// backslashes in front of them escaped so the tool's argument parser gets the value
// back unchanged. A value without quotes and without a trailing backslash is just
// enclosed.
inline QString WindowsTirnakla(const QString& deger)
{
    // The rules of the C runtime's parser: backslashes are literal unless a quote
    // follows them, and then each of them must be doubled.
    QString s = QStringLiteral("\"");
    qsizetype ters = 0;
    for (QChar c : deger) {
        if (c == QLatin1Char('\\')) {
            ++ters;
            continue;
        }
        if (c == QLatin1Char('"')) {
            s += QString(2 * ters + 1, QLatin1Char('\\'));
            s += c;
        } else {
            s += QString(ters, QLatin1Char('\\'));
            s += c;
        }
        ters = 0;
    }
    s += QString(2 * ters, QLatin1Char('\\'));
    s += QLatin1Char('"');
    return s;
}

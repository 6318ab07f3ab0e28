#pragma once
#include "core/Ortak.h"

#include <QString>
#include <QStringList>

#include <functional>

// Running one of the server's command-line tools to its end. Both engines start
// their tool through here: the dump tool writes into the backup file, the client
// reads the script file or, when the script has to be changed on its way, a pipe the
// run fills. The tool's error stream is collected whole.

struct AracIstegi {
    QString Program;        // full path of the tool
    QStringList Argumanlar; // arguments after the program name
    QString KomutSatiri;    // the same as one command line: what is logged, and what Windows starts
    QString GirisDosyasi;   // standard input from this file; empty: the program's own
    // Standard input through a pipe filled from this source instead (see SurecIstegi):
    // up to `boyut` bytes into `hedef`, 0 at the end, -1 when it failed (the tool is
    // then stopped and GirisKesildi set).
    std::function<qint64(char* hedef, qint64 boyut)> GirisKaynagi;
    QString CiktiDosyasi; // standard output into this file, created anew; empty: discarded
    // Once the tool runs and its output file exists.
    std::function<void()> Basladi;
    // About four times a second while the tool runs: the bytes of its standard input
    // it has taken so far (-1 while the input is not ours).
    std::function<void(qint64 okunan)> Ilerleme;
};

struct AracSonucu {
    bool Basladi = false;      // the tool was started and has ended
    bool DurumAlindi = false;  // its exit status was collected: a lost status is a failed run, never 0
    quint32 CikisKodu = 0;     // 128 + signal number when a signal ended it
    QString Stderr;            // everything the tool wrote to its error stream
    quint32 SistemHatasi = 0;  // errno / GetLastError of the step that failed
    QString SistemHataMetni;   // the system's text for SistemHatasi
    bool GirisKesildi = false; // the input source failed and the tool was stopped
};

AracSonucu AracCalistir(const AracIstegi& istek);

// "Durdurma sinyali alindi: SIGTERM" once the program was told to stop (only the headless
// commands listen), else empty. A run that sees it ends along its failure path.
QString DurdurmaHatasi();

// How both engines tell a failure: its text goes into the result's Hata and, after
// "HATA: ", through the run's callback.
class TBasarisizlik {
public:
    TBasarisizlik(QString& hata, const TLogProc& log) : m_hata(hata), m_log(log) {}
    // Always false, so a stage can end with it.
    bool Bildir(const QString& hata);
    // Whether a stop signal has come (DurdurmaHatasi); told as a failure when it has.
    bool Durduruldu();

private:
    QString& m_hata;
    const TLogProc& m_log;
};

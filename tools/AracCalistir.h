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
    QString KomutSatiri;    // the same as one command line, as it is logged (Windows starts Program and
                            // Argumanlar quoted by its C runtime's rules)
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
    // The stall limit (see SurecIstegi): nothing moved for this long and the server does
    // not answer, and the tool is stopped. 0: none.
    qint64 BeklemeSiniriMs = 0;
    std::function<bool()> SunucuYanitVeriyor;
    // True stops the tool as a stop signal does (see SurecIstegi).
    std::function<bool()> Vazgec;
};

struct AracSonucu {
    bool Basladi = false;      // the tool was started and has ended
    bool DurumAlindi = false;  // its exit status was collected: a lost status is a failed run, never 0
    quint32 CikisKodu = 0;     // 128 + signal number when a signal ended it
    QString Stderr;            // everything the tool wrote to its error stream
    quint32 SistemHatasi = 0;  // errno / GetLastError of the step that failed
    QString SistemHataMetni;   // the system's text for SistemHatasi
    bool GirisKesildi = false; // the input source failed and the tool was stopped
    bool Takildi = false;      // stalled with a server that did not answer, and stopped
    qint64 BeklenenMs = 0;     // how long nothing had moved then
};

// The stall limit of a run's tool: [Yedek] BeklemeSiniri seconds, the server asked through
// `sunucuYanitVeriyor`. And the failure line of a run that stalled: it names the server
// and the time waited.
void BeklemeSiniriAyarla(AracIstegi& istek, int saniye, std::function<bool()> sunucuYanitVeriyor);
QString TakilmaHatasi(const QString& host, int port, const AracSonucu& sonuc);

AracSonucu AracCalistir(const AracIstegi& istek);

// "Durdurma sinyali alindi: SIGTERM" once the program was told to stop (only the headless
// commands listen), else empty. A run that sees it ends along its failure path.
QString DurdurmaHatasi();

// Whether a line of a tool's error stream reports an error: it says "error" (any case),
// and is neither a warning nor a note.
bool HataBildirenSatir(const QString& satir);
// The line of a tool's error stream that says why it failed, for the one line a failed
// run leaves on standard error: the first line that reports an error, else the last line
// that is not the tool's warning about a password; cut to 300 characters. Empty for an
// empty stream.
QString BelirleyiciHataSatiri(const QString& stderrMetni);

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

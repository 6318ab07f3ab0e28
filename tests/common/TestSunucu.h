#pragma once
#include "core/uConfig.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The suite's own MariaDB server, started by scripts/test.sh, which hands its
// address to the tests in KELMOR_TEST_HOST/PORT/USER/PASS. A test that needs the
// server fails (never skips) when these are missing.
namespace TestSunucu {

bool Var();
// The folder of the server's real client tools: /usr/bin on Linux; on Windows the folder
// named by KELMOR_TEST_BIN (mariadb-dump.exe, mariadb.exe), for Wine cannot run the Linux
// tools from a Windows program (it starts them detached: no exit code, no error stream).
QString AracKlasoru();
// Whether the real tools can run here (always on Linux, where a missing tool fails the test).
bool AraclarVar();
// Settings that reach the test server: host, port, user, password, BinYolu AracKlasoru().
TKelmorAyar Ayar();
// Runs SQL on the server (TCP, no default database unless given, several statements);
// returns the rows as the client prints them in batch mode; fails the running test on error.
QString Sql(const QString& sql, const QString& veritabani = QString());
// Same, but gives false and the error text instead of failing.
bool SqlDene(const QString& sql, const QString& veritabani, QString& cikti, QString& hata);
// Runs a script through the real client (its own commands such as DELIMITER included),
// its bytes as they are (a dump holds binary column data that is no valid UTF-8); the
// rows as in batch mode in `cikti`, the error stream in `hata`.
bool IstemciyleDene(const QByteArray& betik, const QString& veritabani, QString& cikti, QString& hata);
// Runs the real dump tool (mariadb-dump) against the server with these options and
// names; returns the script it writes; fails the running test on error.
QByteArray Dump(const QStringList& argumanlar);
// Same, but gives false and the tool's error stream instead of failing.
bool DumpDene(const QStringList& argumanlar, QByteArray& betik, QString& hata);
// A database name unique within this run ("kt_<prefix>_<n>").
QString YeniAd(const QString& onek);

} // namespace TestSunucu

// Put at the top of a test function that needs the server.
#define SUNUCU_GEREKLI()                                                                                               \
    do {                                                                                                               \
        if (!TestSunucu::Var())                                                                                        \
            QFAIL("No test server: run the suite through scripts/test.sh (KELMOR_TEST_* not set)");                    \
    } while (0)

// Put at the top of a test function that runs the real dump tool or client: it needs the
// server, and on Windows the tools of KELMOR_TEST_BIN (else it skips, saying why).
#define ARACLAR_GEREKLI()                                                                                              \
    do {                                                                                                               \
        SUNUCU_GEREKLI();                                                                                              \
        if (!TestSunucu::AraclarVar())                                                                                 \
            QSKIP("needs the real mariadb-dump/mariadb: Wine cannot run the Linux tools from a Windows program "       \
                  "(set KELMOR_TEST_BIN to a folder with their Windows builds)");                                      \
    } while (0)

#pragma once
#include "core/uConfig.h"

#include <QByteArray>
#include <QString>

// The temporary [client] option file that carries host, port, user and password to
// a tool, so that no credential ever goes on a command line.

// Seconds the client may take to connect and be greeted by the server.
constexpr int kAracBaglantiSiniriSn = 10;

// The file's bytes: "[client]", host, port, user and password, host, user and password
// each in double quotes with backslashes and quotes escaped, each line ending in CR LF
// (and "protocol=TCP" where "localhost" would mean the local socket); then the client's
// own group "[mysql]" with its connect timeout.
QByteArray CnfIcerigi(const TKelmorAyar& ayar);
// Writes a new option file `onek` + process id + "_" + tick + ".cnf" (mode 0600, never an
// existing file) in the temporary folder and returns its path. The backup's files are
// "kelmor_", the restore's "kelmor_r_". Throws KelmorHata; a half-written file is deleted
// first. Before it, the option files of runs whose process is gone are deleted.
QString CnfOlustur(const TKelmorAyar& ayar, const QString& onek = QStringLiteral("kelmor_"));
// Deletes the option files in `klasor` whose process (the id in their name) is gone;
// a live run's file is never touched.
void ArtikSecenekDosyalariniSil(const QString& klasor);

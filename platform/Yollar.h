#pragma once
#include <QString>

// Where the program lives, where it keeps its settings and its log, and what it
// defaults to. Tests point the executable's folder at a folder of their own
// (ExeKlasoruAyarla) and the user's folders through XDG_CONFIG_HOME, XDG_STATE_HOME and
// HOME, as the system does.

// Full path of the running executable, as the system reports it.
QString ExeYolu();
// Folder of the running executable, or the folder set with ExeKlasoruAyarla.
QString ExeKlasoru();
// The one seam for tests: from now on ExeKlasoru() gives this folder (empty: back to the real one).
void ExeKlasoruAyarla(const QString& klasor);

// The folder of the settings file "ayarlar.ini" and the folder of the debug log. Next to
// the executable for a portable install: when the executable's folder already holds
// "ayarlar.ini", or when this user may write into it and it is not one of the system's
// program folders (/usr and below, /bin, /sbin, /opt/<name>/bin), where a package puts
// the program and settings never belong. Otherwise the user's own folders: on Linux
// $XDG_CONFIG_HOME/KelmorBackup (default ~/.config/KelmorBackup) for the settings and
// $XDG_STATE_HOME/KelmorBackup (default ~/.local/state/KelmorBackup) for the log; on
// Windows, for a program installed where users may not write (Program Files),
// %APPDATA%\KelmorBackup and %LOCALAPPDATA%\KelmorBackup. The log also goes there when a
// portable install's folder cannot be written by this user. Computed afresh on every
// call; nothing is created here.
QString AyarKlasoru();
QString LogKlasoru();

// The user's home folder: $HOME, or the account's own when HOME is not set (a system
// service started without it).
QString EvKlasoru();

// Default folder of the dump and client tools.
QString VarsayilanBinYolu();
// Default folder for backup files.
QString VarsayilanYedekKlasoru();
// Windows: the drive part of the executable's path ("D:", "\\server\share"), "C:" when empty.
// Elsewhere empty: there are no drives.
QString ExeSurucusu();

// A folder as the user wrote it in the settings, made absolute. On Linux a leading "~/"
// (or "~" alone) is the home folder, as in the shell. A relative folder gives false: it
// would name a different place for every folder the program is started from (cron
// starts in $HOME, systemd in "/"). A blank text comes back as it is.
bool KlasoruCoz(const QString& klasor, QString& sonuc);

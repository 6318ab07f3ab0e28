#pragma once
#include <QStringList>

// The names of the dump tool and of the client, in the order they are looked for in a
// tool folder (AracUzantisi() added): the runs and the settings dialog both go by them.
inline constexpr const char* kDumpAraciAdlari[] = {"mariadb-dump", "mysqldump"};
inline constexpr const char* kClientAdlari[] = {"mariadb", "mysql"};

// Where the server's command-line tools are installed on this machine, for a user who
// does not know which folder to name in the settings. Windows: the product family's own folder, "MariaDB *\bin" and
// "MySQL\MySQL Server *\bin" under every Program Files folder (newest version first), and
// the install folders the MariaDB and MySQL installers leave in the registry. Elsewhere:
// /usr/bin, /usr/local/bin and /usr/local/mysql/bin. Each folder once, in that order.
QStringList AracKlasoruAdaylari();
// Whether the folder holds a dump tool ("mariadb-dump" or "mysqldump", ".exe" on
// Windows), as the runs look for it.
bool DumpAraciVar(const QString& klasor);
// Those of them that hold a dump tool ("mariadb-dump" or "mysqldump", ".exe" on
// Windows), for the settings dialog to offer when the configured folder holds none.
QStringList DumpAraciOlanKlasorler();

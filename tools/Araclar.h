#pragma once
#include <QString>

// Finding the server's command-line tools.

// The dump tool ("mariadb-dump", else "mysqldump") in the tool folder; empty when none.
QString DumpExeBul(const QString& binYolu);
// The client ("mariadb", else "mysql") in the tool folder; empty when none.
QString ClientExeBul(const QString& binYolu);

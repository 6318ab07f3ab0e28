#pragma once
#include <QString>

// Facts about this system that the rest of the program asks for instead of testing
// the platform itself.

// The file-name extension of the server's command-line tools: ".exe" on Windows.
QString AracUzantisi();
// True where the MariaDB/MySQL clients read the host "localhost" as their local
// socket (and then ignore the port); the option file then asks for TCP.
bool LocalhostYerelSokettir();

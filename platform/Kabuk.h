#pragma once
#include <QString>

// The desktop shell's file manager: shows a file selected in its folder (Explorer
// on Windows, the desktop's FileManager1 service elsewhere). False when no file
// manager took the request; the caller may then open the folder itself.
bool KlasordeSecerekGoster(const QString& yol);

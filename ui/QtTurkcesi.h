#pragma once
#include <QString>

// Qt's own texts in Turkish: the standard buttons ("Tamam", "Evet", "Hayır", "İptal"),
// the file and folder dialogs, the input box. From Qt's translation "qtbase_tr.qm",
// looked up where Qt keeps its translations (Debian: qt6-translations-l10n) and then in
// "translations" next to the executable (the Windows folder). Needs the application
// object. False, with the folders tried, when none was found: Qt's texts stay English.
bool QtTurkcesiniYukle(QString& denenen);

#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The one door to every platform dialog and shell service the windows use:
// message boxes, the input box, the folder browser, the file-open dialog,
// opening a file with its program and showing a file in its folder.
// Tests install a Cevaplayici and answer instead of a person.
namespace Diyaloglar {

enum class Tur { Bilgi, Uyari, Hata, Soru };

// What a test sees of one request, and how it answers it.
struct Istek {
    enum class Ne { Mesaj, Girdi, Klasor, DosyaAc, Ac, Goster } Cesit = Ne::Mesaj;
    Tur Ikon = Tur::Bilgi; // for Mesaj
    QString Baslik;
    QString Metin;          // message text, input prompt, start folder, or the path to open/show
    bool Maskeli = false;   // Girdi: typed text hidden
    bool Soru = false;      // Mesaj with Yes and No (Soru)
    bool YeniKlasor = true; // Klasor: a button for creating a new folder is offered
    QString Filtre;         // DosyaAc
};
struct Cevap {
    bool Kabul = true; // OK / Yes / a choice made; false = Cancel / No
    QString Metin;     // Girdi text, chosen folder or file
};
using Cevaplayici = std::function<Cevap(const Istek&)>;

// Installs the test's answerer (empty: real dialogs again).
void CevaplayiciAyarla(Cevaplayici c);

// Texts may break lines with CR LF or LF. An empty caption gives the kind's own:
// "Bilgi", "Uyarı", "Hata", "Onay" (tests see that caption too).

// A modal message box with OK.
void Mesaj(QWidget* ust, Tur tur, const QString& baslik, const QString& metin);
// Shorthands for the common boxes: the kind's own caption unless one is given.
inline void Bilgi(QWidget* ust, const QString& metin, const QString& baslik = QString())
{
    Mesaj(ust, Tur::Bilgi, baslik, metin);
}
inline void Hata(QWidget* ust, const QString& metin, const QString& baslik = QString())
{
    Mesaj(ust, Tur::Hata, baslik, metin);
}
// A modal question with Yes and No (No is the default); true for Yes. `ikon` is
// Tur::Soru for a plain question, Tur::Uyari when the answer can cost data.
bool Soru(QWidget* ust, const QString& baslik, const QString& metin, Tur ikon = Tur::Soru);
// A warning with Yes and No, captioned "Uyarı"; true for Yes.
inline bool UyariSorusu(QWidget* ust, const QString& metin) { return Soru(ust, QString(), metin, Tur::Uyari); }
// The input box; false when cancelled.
bool Girdi(QWidget* ust, const QString& baslik, const QString& istem, QString& metin, bool maskeli);
// The folder browser (folders only); false when cancelled. An empty start folder
// leaves the choice of where to start to the dialog.
bool KlasorSec(QWidget* ust, const QString& baslik, const QString& baslangic, QString& klasor, bool yeniKlasor = true);
// The file-open dialog; false when cancelled. `dosya` comes in as the folder (or
// file) to start at, empty for the dialog's own choice, and goes out as the choice.
bool DosyaAc(QWidget* ust, const QString& baslik, const QString& filtre, QString& dosya);
// Opens a file with its program.
void DosyayiAc(const QString& yol);
// Shows a file selected in its folder.
void KlasordeGoster(const QString& yol);

} // namespace Diyaloglar

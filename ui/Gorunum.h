#pragma once
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;
class QDialog;
class QPushButton;
class QAbstractButton;

// The windows' common look: fonts given by pixel height (as the forms were drawn
// at 96 dots per inch), coloured bands and labels, the design's sizes as the least a
// layout gives, and the text links.
namespace Gorunum {

// A design's pixel height in the application's text size: the design's heights are for the
// system's own, and an application font set larger (QApplication::setFont) makes every font of
// the windows larger alike, with the layouts making room for it.
int Piksel(int piksel);
// The forms' own font family: "Segoe UI", else "Tahoma", else the platform's dialog font.
QString AnaAile();
// A font of `aile` (falling back like AnaAile when it is missing) at `piksel` pixels height.
QFont Font(int piksel, bool kalin = false, const QString& aile = QString());

// Background of a band, panel or group box.
void ZeminRengi(QWidget* w, const QColor& renk);
// Text colour of a label, button or box title.
void YaziRengi(QWidget* w, const QColor& renk);

// A band or panel with its object name, for a layout to place: at least the design's size.
QWidget* Panel(QWidget* ust, const char* ad, const QSize& enAz, const QColor& renk);
// A label with its object name, in `font`, for a layout to place.
QLabel* Etiket(QWidget* ust, const char* ad, const QString& metin, const QFont& font);
// A push button with its object name, for a layout to place.
QPushButton* Dugme(QWidget* ust, const char* ad, const QString& metin);

// The design's least size for a widget in a layout, or the size its text needs in its font
// when that is more.
void EnAzBoyut(QWidget* w, const QSize& tasarim);

// The least width of a label or button whose text changes: the design's `tasarim`, or what
// the widest of its `metinler` needs in its font when that is more. An explicit least width
// is what a layout squeezes a widget to, whatever its text needs; so it must hold the text.
void EnAzGenislik(QLabel* w, const QStringList& metinler, int tasarim = 0);
void EnAzGenislik(QAbstractButton* w, const QStringList& metinler, int tasarim = 0);

// The design's client area and a title (a layout may fix the window larger once its content is
// in), and the window placed in the middle of its screen.
void SabitPencere(QWidget* w, int genislik, int yukseklik, const QString& baslik);
void EkranOrtala(QWidget* w);

// Colours the forms use by name.
inline const QColor kBordo{128, 0, 0};
inline const QColor kSari{255, 255, 0};
inline const QColor kMavi{0, 0, 255};
inline const QColor kGri{128, 128, 128};
// The light blue of bottom bars and group boxes, and the green of the main window's band.
inline const QColor kAcikMavi{206, 219, 234};
inline const QColor kYesil{160, 222, 192};

// The hourglass over the whole application for as long as it lives: around a call
// that blocks the window. The normal cursor comes back in every outcome.
class KumSaati {
public:
    KumSaati();
    ~KumSaati();
    KumSaati(const KumSaati&) = delete;
    KumSaati& operator=(const KumSaati&) = delete;
};

} // namespace Gorunum

// A label used as a link: hand cursor, and signals for a left click and for the
// mouse entering and leaving (the form changes the look on those).
class TLinkEtiket : public QLabel {
    Q_OBJECT
public:
    explicit TLinkEtiket(const QString& metin, QWidget* ust = nullptr);

Q_SIGNALS:
    void tiklandi();
    void fareGirdi();
    void fareCikti();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool m_basili = false;
};

#include "ui/Gorunum.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {
bool AileVar(const QString& aile) { return QFontDatabase::families().contains(aile, Qt::CaseInsensitive); }

} // namespace

int Gorunum::Piksel(int piksel)
{
    const qreal sistem = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    const qreal uygulama = QApplication::font().pointSizeF();
    const qreal olcek = sistem > 0 && uygulama > 0 ? uygulama / sistem : 1.0;
    return qMax(1, qRound(piksel * olcek));
}

QString Gorunum::AnaAile()
{
    // Segoe UI is on every Windows since Vista, Tahoma on every one before it. The system's
    // dialog font is the last resort: "MS Shell Dlg" is only a name that Windows maps to
    // Tahoma, and a Wine without Tahoma maps it to whatever font it finds first.
    for (const QString& aile : {QStringLiteral("Segoe UI"), QStringLiteral("Tahoma")})
        if (AileVar(aile))
            return aile;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont Gorunum::Font(int piksel, bool kalin, const QString& aile)
{
    const QString istenen = aile.isEmpty() ? QStringLiteral("Segoe UI") : aile;
    QFont f(AileVar(istenen) ? istenen : AnaAile());
    f.setPixelSize(Piksel(piksel));
    f.setBold(kalin);
    // The forms were measured with Segoe UI, Verdana and Arial. Tahoma stands in for them on
    // Windows at its own width (the controls follow its metrics); the usual stand-ins of other
    // systems (DejaVu Sans and the like) run wider, so they are narrowed to keep labels clear
    // of the boxes beside them (not in place of Verdana, which is as wide as they are).
    static const QStringList windowsAileleri{QStringLiteral("Segoe UI"), QStringLiteral("Tahoma"),
                                             QStringLiteral("Verdana"), QStringLiteral("Arial")};
    if (f.family() != istenen && istenen != QLatin1String("Verdana") &&
        !windowsAileleri.contains(f.family(), Qt::CaseInsensitive))
        f.setStretch(QFont::SemiCondensed);
    return f;
}

void Gorunum::ZeminRengi(QWidget* w, const QColor& renk)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, renk);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void Gorunum::YaziRengi(QWidget* w, const QColor& renk)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, renk);
    p.setColor(QPalette::ButtonText, renk);
    w->setPalette(p);
}

QWidget* Gorunum::Panel(QWidget* ust, const char* ad, const QSize& enAz, const QColor& renk)
{
    auto* p = new QWidget(ust);
    p->setObjectName(QLatin1String(ad));
    p->setMinimumSize(enAz);
    ZeminRengi(p, renk);
    return p;
}

QLabel* Gorunum::Etiket(QWidget* ust, const char* ad, const QString& metin, const QFont& font)
{
    auto* l = new QLabel(metin, ust);
    l->setObjectName(QLatin1String(ad));
    l->setFont(font);
    return l;
}

QPushButton* Gorunum::Dugme(QWidget* ust, const char* ad, const QString& metin)
{
    auto* b = new QPushButton(metin, ust);
    b->setObjectName(QLatin1String(ad));
    return b;
}

void Gorunum::EnAzBoyut(QWidget* w, const QSize& tasarim) { w->setMinimumSize(tasarim.expandedTo(w->sizeHint())); }

namespace {

template <class W>
void MetinlereGore(W* w, const QStringList& metinler, int tasarim)
{
    const QString simdiki = w->text();
    int en = tasarim;
    for (const QString& m : metinler) {
        w->setText(m);
        en = std::max(en, w->sizeHint().width());
    }
    w->setText(simdiki);
    w->setMinimumWidth(en);
}

} // namespace

void Gorunum::EnAzGenislik(QLabel* w, const QStringList& metinler, int tasarim) { MetinlereGore(w, metinler, tasarim); }

void Gorunum::EnAzGenislik(QAbstractButton* w, const QStringList& metinler, int tasarim)
{
    MetinlereGore(w, metinler, tasarim);
}

void Gorunum::SabitPencere(QWidget* w, int genislik, int yukseklik, const QString& baslik)
{
    w->setFixedSize(genislik, yukseklik);
    w->setWindowTitle(baslik);
}

void Gorunum::EkranOrtala(QWidget* w)
{
    QScreen* ekran = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!ekran)
        return;
    QRect r(QPoint(), w->size());
    r.moveCenter(ekran->availableGeometry().center());
    w->move(r.topLeft());
}

Gorunum::KumSaati::KumSaati() { QApplication::setOverrideCursor(Qt::WaitCursor); }
Gorunum::KumSaati::~KumSaati() { QApplication::restoreOverrideCursor(); }

TLinkEtiket::TLinkEtiket(const QString& metin, QWidget* ust) : QLabel(metin, ust) { setCursor(Qt::PointingHandCursor); }

void TLinkEtiket::mousePressEvent(QMouseEvent* e)
{
    m_basili = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
}

void TLinkEtiket::mouseReleaseEvent(QMouseEvent* e)
{
    // A click is a press and a release over the label, as with a button.
    const bool tik = m_basili && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_basili = false;
    QLabel::mouseReleaseEvent(e);
    if (tik)
        Q_EMIT tiklandi();
}

void TLinkEtiket::enterEvent(QEnterEvent* e)
{
    QLabel::enterEvent(e);
    Q_EMIT fareGirdi();
}

void TLinkEtiket::leaveEvent(QEvent* e)
{
    QLabel::leaveEvent(e);
    Q_EMIT fareCikti();
}

// Every window, at the normal font and at one a quarter larger (Segoe UI at 120 dots per
// inch, or a user who made the system's text larger): every label, button and edit that
// shows is big enough for its text and lies in sight, inside its parents (or inside the
// content of a scroll area, which scrolls to it).
#include "core/uConfig.h"
#include "platform/Yollar.h"
#include "tests/ui/UiYardimci.h"
#include "ui/uBackupWizard.h"
#include "ui/uMain.h"
#include "ui/uRestoreWizard.h"
#include "ui/uSettings.h"
#include "ui/uZamanlama.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// What of `w` does not show: its text cut off, or its box out of its parents' sight.
QString Kesik(QWidget* w)
{
    QSize gerek;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty())
            return {};
        gerek = l->wordWrap() ? QSize(l->minimumSizeHint().width(), l->heightForWidth(l->width())) : l->sizeHint();
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // An edit scrolls its text sideways; what it needs is the height of a line. The
        // frameless one inside a spin or combo box is the box's to size.
        if (!e->hasFrame())
            return {};
        gerek = QSize(0, e->minimumSizeHint().height());
    } else {
        gerek = w->sizeHint();
    }
    if (w->width() < gerek.width() || w->height() < gerek.height())
        return QStringLiteral("%1x%2, its text needs %3x%4")
            .arg(w->width())
            .arg(w->height())
            .arg(gerek.width())
            .arg(gerek.height());
    QRect yer = w->rect();
    for (QWidget* c = w; !c->isWindow(); c = c->parentWidget()) {
        yer.translate(c->pos());
        QWidget* ust = c->parentWidget();
        // A scroll area's content is in sight once scrolled to.
        if (auto* alan = qobject_cast<QScrollArea*>(ust->parentWidget()); alan && alan->widget() == c)
            break;
        if (!ust->rect().contains(yer))
            return QStringLiteral("at %1,%2 %3x%4 out of %5 (%6x%7)")
                .arg(yer.x())
                .arg(yer.y())
                .arg(yer.width())
                .arg(yer.height())
                .arg(ust->objectName())
                .arg(ust->width())
                .arg(ust->height());
    }
    return {};
}

// Every shown label, button and edit of the window's current state.
void Denetle(QWidget* pencere, const QString& hal, QStringList& hatalar)
{
    const QList<QWidget*> hepsi = pencere->findChildren<QWidget*>();
    for (QWidget* w : hepsi) {
        if (!w->isVisibleTo(pencere) ||
            !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)))
            continue;
        if (const QString neden = Kesik(w); !neden.isEmpty())
            hatalar << QStringLiteral("%1 %2 %3: %4").arg(pencere->objectName(), hal, w->objectName(), neden);
    }
}

} // namespace

class TestYerlesim : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QFont m_font;

private Q_SLOTS:
    void initTestCase()
    {
        m_font = QApplication::font();
        ExeKlasoruAyarla(m_dir.path());
        // The main window opens nothing of itself on a second start.
        TKelmorAyar a;
        VarsayilanAyar(a);
        AyarlariKaydet(a);
    }
    void cleanup() { QApplication::setFont(m_font); }

    void everyTextShowsWhole_data()
    {
        QTest::addColumn<double>("olcek");
        QTest::newRow("normal") << 1.0;
        QTest::newRow("quarter larger") << 1.25;
    }

    void everyTextShowsWhole()
    {
        QFETCH(double, olcek);
        QFont f = m_font;
        f.setPointSizeF(m_font.pointSizeF() * olcek);
        QApplication::setFont(f);

        SahteDiyalog sahte;
        QStringList hatalar;
        // A window and what is done to it before each look, and how many looks (the wizards' pages).
        struct Pencere {
            std::function<QWidget*()> yap;
            int hal;
        };
        const QList<Pencere> pencereler{
            {[] { return new TfrmMain; }, 1},          {[] { return new TfrmSettings; }, 1},
            {[] { return new TfrmZamanlama; }, 1},     {[] { return new TfrmBackupWizard; }, 4},
            {[] { return new TfrmRestoreWizard; }, 4},
        };
        for (const Pencere& p : pencereler) {
            std::unique_ptr<QWidget> w(p.yap());
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            for (int i = 0; i < p.hal; ++i) {
                if (auto* sayfalar = w->findChild<QStackedWidget*>(QStringLiteral("pcAdimlar")))
                    sayfalar->setCurrentIndex(i);
                QCoreApplication::processEvents();
                Denetle(w.get(), QStringLiteral("state %1").arg(i), hatalar);
            }
        }
        QVERIFY2(hatalar.isEmpty(), qPrintable(hatalar.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestYerlesim)
#include "TestYerlesim.moc"

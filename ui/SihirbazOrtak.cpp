/*
 * Builds the widgets that both wizards share, giving them the forms' fonts, colours and sizes
 * through Gorunum. Pages, the bottom bar and the table group come from factory functions that
 * return plain structs of raw pointers; Qt parents own the widgets, and the structs only let a
 * window reach them. TabloGrubu keeps no state of its own: the list's items are the state, so
 * Filtrele rebuilds them from a full list the caller keeps, and counting and checking read the
 * items back.
 */
#include "ui/SihirbazOrtak.h"

#include "core/Metin.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace Sihirbaz {

QFont SabitYazi(int px)
{
    QFont f = QFontDatabase::hasFamily(QStringLiteral("Consolas"))
                  ? QFont(QStringLiteral("Consolas"))
                  : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Scaled through Gorunum::Piksel like the other fonts: with an application font 1.5 times the
    // system's, a 16 pixel design gives 24 pixels.
    f.setPixelSize(Gorunum::Piksel(px));
    return f;
}

QPushButton* Dugme(QWidget* ust, const char* ad, const QString& metin)
{
    QPushButton* b = Gorunum::Dugme(ust, ad, metin);
    // Only the button the window names as default answers Enter.
    b->setAutoDefault(false);
    // The least width is 80 pixels or what the caption needs, whichever is more; the fixed size
    // policy keeps a layout from stretching the button past it.
    Gorunum::EnAzGenislik(b, {metin}, 80);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

QWidget* Sayfa(const char* ad)
{
    // Made without a parent; the stacked widget or layout it is added to takes it over.
    auto* s = new QWidget;
    s->setObjectName(QLatin1String(ad));
    return s;
}

namespace {

QRadioButton* ModDugmesi(QWidget* ust, const char* ad, const QString& metin)
{
    auto* r = new QRadioButton(metin, ust);
    r->setObjectName(QLatin1String(ad));
    r->setFont(Yazi(19, true));
    return r;
}

QLabel* Aciklama(QWidget* ust, const char* ad, const QString& metin)
{
    QLabel* l = Etiket(ust, ad, metin, Yazi(12));
    YaziRengi(l, kGri);
    l->setIndent(26);
    return l;
}

} // namespace

QWidget* ModSayfasiYap(ModSecimi& mod, const QString& baslik, const ModMetni& tam, const ModMetni& sadeceDB,
                       const ModMetni& tablolar)
{
    QWidget* s = Sayfa("tsAdim1");
    auto* d = new QVBoxLayout(s);
    d->setContentsMargins(24, 16, 24, 16);
    d->addWidget(Etiket(s, "lblAdim1Baslik", baslik, Yazi(19, true)));
    // Each choice is a 14 pixel gap, the bold radio button and its grey explanation; the button is
    // returned so it can be kept in `mod`.
    const auto secenek = [s, d](const char* ad, const char* aciklamaAdi, const ModMetni& m) {
        d->addSpacing(14);
        QRadioButton* r = ModDugmesi(s, ad, m.Secenek);
        d->addWidget(r);
        d->addWidget(Aciklama(s, aciklamaAdi, m.Aciklama));
        return r;
    };
    mod.rbTam = secenek("rbTam", "lblTamAciklama", tam);
    // Radio buttons that share a parent are exclusive by default, so checking another one later
    // unchecks this one.
    mod.rbTam->setChecked(true);
    mod.rbSadeceDB = secenek("rbSadeceDB", "lblSadeceDBAciklama", sadeceDB);
    mod.rbTablolar = secenek("rbTablolar", "lblTablolarAciklama", tablolar);
    d->addStretch(1);
    return s;
}

AltCubuk AltCubukYap(QWidget* ust, int yukseklik)
{
    AltCubuk a;
    a.pnlAlt = new QWidget(ust);
    a.pnlAlt->setObjectName(QStringLiteral("pnlAlt"));
    a.pnlAlt->setFixedHeight(yukseklik);
    ZeminRengi(a.pnlAlt, Gorunum::kAcikMavi);
    auto* d = new QHBoxLayout(a.pnlAlt);
    d->setContentsMargins(12, 0, 12, 0);
    // Only a starting text; the window's AdimGuncelle puts each step's label here.
    a.lblAdimEtiket = Etiket(a.pnlAlt, "lblAdimEtiket", QStringLiteral("Adım 1 / 3"), Yazi(15));
    YaziRengi(a.lblAdimEtiket, kBordo);
    a.btnIptal = Dugme(a.pnlAlt, "btnIptal", QStringLiteral("İptal"));
    a.btnGeri = Dugme(a.pnlAlt, "btnGeri", QStringLiteral("< Geri"));
    a.btnIleri = Dugme(a.pnlAlt, "btnIleri", QStringLiteral("İleri >"));
    // Every wizard button has auto-default off, so Enter goes to btnIleri unless another button is
    // later made default.
    a.btnIleri->setDefault(true);
    d->addWidget(a.lblAdimEtiket, 0, Qt::AlignVCenter);
    d->addStretch(1);
    d->addWidget(a.btnIptal);
    d->addWidget(a.btnGeri);
    d->addWidget(a.btnIleri);
    return a;
}

void TabloGrubu::Goster(bool goster) const
{
    // lblYukleniyor is left out, so the caller shows or hides it on its own.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblTablolarBaslik, edtAra, lstTablolar, btnTumu, btnHicbiri, lblTabloSayac})
        w->setVisible(goster);
}

void TabloGrubu::Filtrele(const QStringList& tum) const
{
    const QString filtre = AsciiKucuk(KirpAscii(edtAra->text()));
    // Blocking the list's signals keeps each new item's check state from emitting itemChanged,
    // which would update the counter once per item; turning updates off spares a repaint per item.
    const QSignalBlocker sessiz(lstTablolar);
    lstTablolar->setUpdatesEnabled(false);
    lstTablolar->clear();
    for (const QString& ad : tum) {
        // An empty filter keeps every table; otherwise a name stays when its lower-cased form
        // contains the filter, so "  sip " keeps "SIPARIS".
        if (!filtre.isEmpty() && !AsciiKucuk(ad).contains(filtre))
            continue;
        auto* oge = new QListWidgetItem(ad);
        oge->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        oge->setCheckState(Qt::Unchecked);
        // A width of 0 leaves the width to the view; each row is 25 pixels high.
        oge->setSizeHint(QSize(0, 25));
        lstTablolar->addItem(oge);
    }
    lstTablolar->setUpdatesEnabled(true);
}

void TabloGrubu::SayaciGuncelle(int tumSayisi) const
{
    // Counts only the checked rows the filter shows, against every table: 3 checked of 12 tables
    // reads "3 / 12 seçili".
    lblTabloSayac->setText(QStringLiteral("%1 / %2 seçili").arg(Isaretliler().size()).arg(tumSayisi));
}

void TabloGrubu::HepsiniIsaretle(bool isaretli) const
{
    // Only the rows the filter shows change. With signals blocked, no itemChanged fires, so the
    // caller updates the counter once.
    const QSignalBlocker sessiz(lstTablolar);
    for (int i = 0; i < lstTablolar->count(); ++i)
        lstTablolar->item(i)->setCheckState(isaretli ? Qt::Checked : Qt::Unchecked);
}

QStringList TabloGrubu::Isaretliler() const
{
    QStringList r;
    for (int i = 0; i < lstTablolar->count(); ++i)
        if (lstTablolar->item(i)->checkState() == Qt::Checked)
            r << lstTablolar->item(i)->text();
    return r;
}

TabloGrubu TabloGrubuYap(QWidget* ust, QBoxLayout* duzen, const QString& baslik, const QString& sayac,
                         const QString& yukleniyor)
{
    TabloGrubu g;
    g.lblTablolarBaslik = Etiket(ust, "lblTablolarBaslik", baslik, Yazi(12, true));
    g.lblTabloSayac = Etiket(ust, "lblTabloSayac", sayac, Yazi(12));
    YaziRengi(g.lblTabloSayac, kGri);
    auto* ust1 = new QHBoxLayout;
    ust1->addWidget(g.lblTablolarBaslik);
    ust1->addStretch(1);
    ust1->addWidget(g.lblTabloSayac);
    duzen->addLayout(ust1);

    g.edtAra = new QLineEdit(ust);
    g.edtAra->setObjectName(QStringLiteral("edtAra"));
    g.edtAra->setPlaceholderText(QStringLiteral("Tablo ara..."));
    g.btnTumu = Dugme(ust, "btnTumu", QStringLiteral("Tümü"));
    g.btnHicbiri = Dugme(ust, "btnHicbiri", QStringLiteral("Hiçbiri"));
    // These calls reset the least width that Dugme set to 70 pixels, or to the text's width when
    // that is more.
    Gorunum::EnAzGenislik(g.btnTumu, {g.btnTumu->text()}, 70);
    Gorunum::EnAzGenislik(g.btnHicbiri, {g.btnHicbiri->text()}, 70);
    auto* ust2 = new QHBoxLayout;
    ust2->addWidget(g.edtAra, 1);
    ust2->addWidget(g.btnTumu);
    ust2->addWidget(g.btnHicbiri);
    duzen->addLayout(ust2);

    g.lstTablolar = new QListWidget(ust);
    g.lstTablolar->setObjectName(QStringLiteral("lstTablolar"));
    g.lstTablolar->setFont(Yazi(19));
    // Keeps the order of the caller's list.
    g.lstTablolar->setSortingEnabled(false);
    duzen->addWidget(g.lstTablolar, 1);

    g.lblYukleniyor = Etiket(ust, "lblYukleniyor", yukleniyor, Yazi(12));
    YaziRengi(g.lblYukleniyor, kGri);
    g.lblYukleniyor->hide();
    duzen->addWidget(g.lblYukleniyor);
    // Takes the room the list leaves when it is hidden, so that the step's heading and
    // fields stay at the top instead of spreading over the page.
    duzen->addStretch(0);
    return g;
}

QPlainTextEdit* OzetKutusu(QWidget* ust)
{
    auto* m = new QPlainTextEdit(ust);
    m->setObjectName(QStringLiteral("memOzet"));
    m->setReadOnly(true);
    QPalette p = m->palette();
    // The Base role colours the memo's text area.
    p.setColor(QPalette::Base, kOzetZemin);
    m->setPalette(p);
    return m;
}

QPlainTextEdit* LogKutusu(QWidget* ust)
{
    auto* m = new QPlainTextEdit(ust);
    m->setObjectName(QStringLiteral("memLog"));
    m->setReadOnly(true);
    // The bar always shows, so the text width stays the same once the log outgrows the box.
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setFont(SabitYazi(16));
    QPalette p = m->palette();
    p.setColor(QPalette::Base, QColor(26, 26, 26));
    p.setColor(QPalette::Text, QColor(220, 240, 196));
    m->setPalette(p);
    return m;
}

void SatirEkle(QPlainTextEdit* mem, const QString& satir)
{
    mem->appendPlainText(satir);
    // Moving the cursor to the end and making it visible scrolls to the new line, whatever the
    // scroll position was.
    mem->moveCursor(QTextCursor::End);
    mem->ensureCursorVisible();
}

void PencereyiAyarla(QWidget* pencere, int en, int boy, const QString& baslik)
{
    // With the customise hint and only the title, system menu and close hints, the minimise and
    // maximise buttons are left out.
    pencere->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
    Gorunum::SabitPencere(pencere, en, boy, baslik);
    // Widgets without a font of their own take this 12 pixel font from the window.
    pencere->setFont(Yazi(12));
}

} // namespace Sihirbaz

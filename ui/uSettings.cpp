/*
 * The settings dialog's body. It builds a title band, a scrolling column of four group boxes
 * (connection, backup, security, notification) and a bottom row of buttons, then sizes the window
 * to its fonts and to the screen it opens on. Each time the dialog is opened, FormShow copies the
 * held record FAyar into the widgets. AyarlariFormdanAl reads the widgets back over a copy of
 * FAyar, so fields the form does not show pass through. The test buttons use that copy without
 * touching FAyar, and only btnKaydetClick stores it. The group builders must run before
 * BoyutuAyarla, which reads the finished layouts' size hints.
 */
#include "ui/uSettings.h"

#include "core/Metin.h"
#include "db/uDatabase.h"
#include "notify/Eposta.h"
#include "platform/AracYerleri.h"
#include "ui/BaglantiHatasi.h"
#include "ui/Diyaloglar.h"
#include "ui/Gorunum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSysInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A group box of the design: its height is the least it takes, more when its font needs more.
QGroupBox* Grup(QWidget* ust, const char* ad, const QString& baslik, int yukseklik)
{
    // The minimum height is only a floor: the layout can make the box taller when its contents
    // need more.
    auto* g = new QGroupBox(baslik, ust);
    g->setObjectName(QLatin1String(ad));
    g->setMinimumHeight(yukseklik);
    // The connection, backup and security groups hand this 16-point font to their labels through
    // font(). The notification group sets 12 on its own labels and fields instead.
    g->setFont(Gorunum::Font(16));
    Gorunum::ZeminRengi(g, Gorunum::kAcikMavi);
    return g;
}

// A group's grid, with the design's margin at the left.
QGridLayout* Izgara(QGroupBox* g)
{
    auto* izgara = new QGridLayout(g);
    // Margins are left 16, top 8, right 10, bottom 8.
    izgara->setContentsMargins(16, 8, 10, 8);
    return izgara;
}

// The notifications' group below the design's three.
constexpr int kBildirimYuksekligi = 220;
// If the screen leaves less room than this, the window is allowed to be taller than the screen
// rather than shrink the groups' view further.
constexpr int kEnAzGorunen = 200; // of the groups, however small the screen
// This and kAltYuksekligi are floors for the title band and the button row in BoyutuAyarla. Either
// band may take more if its own hint asks for it.
constexpr int kBaslikYuksekligi = 50;
constexpr int kAltYuksekligi = 60;

// The height a window may take on the screen it opens on, its frame and title bar
// (about 40 lines) left out.
int EkranYuksekligi(QWidget* owner)
{
    // Falls back to the primary screen when there is no owner, or when the owner is not yet on a
    // screen.
    QScreen* ekran = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, 10000 is large enough that the whole content is shown without
    // scrolling.
    return ekran ? ekran->availableGeometry().height() - 40 : 10000;
}

QLineEdit* Kutu(QWidget* ust, const char* ad, bool maskeli = false)
{
    auto* e = new QLineEdit(ust);
    e->setObjectName(QLatin1String(ad));
    if (maskeli) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
    }
    return e;
}

} // namespace

// Lays out four columns, label and field at columns 0–1 and again at 2–3. The heartbeat field
// spans the three columns from 1, and the test button takes all four columns in row 5, aligned
// right.
void TfrmSettings::BildirimGrubu(QWidget* ust, QBoxLayout* duzen)
{
    QGroupBox* grp =
        Grup(ust, "grpBildirim", QStringLiteral("Bildirim (başarısız yedekler için e-posta, nabız adresi)"),
             kBildirimYuksekligi);
    duzen->addWidget(grp);
    QGridLayout* izgara = Izgara(grp);
    izgara->setVerticalSpacing(3);
    // For example, satir(4, 0, label, field, 3) puts the label at (4, 0) and the field at (4, 1),
    // spanning columns 1 to 3.
    auto satir = [&](int r, int c, const QString& etiket, QWidget* w, int genislik = 1) {
        auto* l = new QLabel(etiket, grp);
        l->setFont(Gorunum::Font(12));
        izgara->addWidget(l, r, c);
        izgara->addWidget(w, r, c + 1, 1, genislik);
    };
    auto kutu = [&](const char* ad, bool maskeli = false) {
        QLineEdit* e = Kutu(grp, ad, maskeli);
        e->setFont(Gorunum::Font(12));
        return e;
    };
    edtSmtpSunucu = kutu("edtSmtpSunucu");
    edtSmtpPort = kutu("edtSmtpPort");
    edtSmtpPort->setPlaceholderText(QStringLiteral("varsayılan"));
    cbSmtpGuvenlik = new QComboBox(grp);
    cbSmtpGuvenlik->setObjectName(QStringLiteral("cbSmtpGuvenlik"));
    // The item text itself is what gets saved. AyarlariFormdanAl stores currentText, and FormShow
    // looks up the saved value lowercased, so these items must stay lowercase.
    cbSmtpGuvenlik->addItems({QStringLiteral("yok"), QStringLiteral("starttls"), QStringLiteral("ssl")});
    edtSmtpKullanici = kutu("edtSmtpKullanici");
    edtSmtpSifre = kutu("edtSmtpSifre", true);
    edtKimden = kutu("edtKimden");
    edtKime = kutu("edtKime");
    edtKime->setPlaceholderText(QStringLiteral("virgülle ayrılmış adresler"));
    cbGonder = new QComboBox(grp);
    cbGonder->setObjectName(QStringLiteral("cbGonder"));
    // The shown text is Turkish, but the item data ("hata" or "her") is what gets saved and
    // matched by findData.
    cbGonder->addItem(QStringLiteral("Yalnızca hatada"), QStringLiteral("hata"));
    cbGonder->addItem(QStringLiteral("Her çalışmada"), QStringLiteral("her"));
    edtNabizAdresi = kutu("edtNabizAdresi");
    edtNabizAdresi->setPlaceholderText(QStringLiteral("https://hc-ping.com/..."));
    satir(0, 0, QStringLiteral("SMTP sunucu:"), edtSmtpSunucu);
    satir(0, 2, QStringLiteral("Port:"), edtSmtpPort);
    satir(1, 0, QStringLiteral("Kullanıcı:"), edtSmtpKullanici);
    satir(1, 2, QStringLiteral("Şifre:"), edtSmtpSifre);
    satir(2, 0, QStringLiteral("Güvenlik:"), cbSmtpGuvenlik);
    satir(2, 2, QStringLiteral("Gönder:"), cbGonder);
    satir(3, 0, QStringLiteral("Kimden:"), edtKimden);
    satir(3, 2, QStringLiteral("Kime:"), edtKime);
    satir(4, 0, QStringLiteral("Nabız adresi:"), edtNabizAdresi, 3);
    QPushButton* btnDenemeEposta = Gorunum::Dugme(grp, "btnDenemeEposta", QStringLiteral("Deneme e-postası gönder"));
    btnDenemeEposta->setFont(Gorunum::Font(12));
    izgara->addWidget(btnDenemeEposta, 5, 0, 1, 4, Qt::AlignRight);
    // Columns 1 and 3 share the extra width equally, so the two field columns stay the same width.
    izgara->setColumnStretch(1, 3);
    izgara->setColumnStretch(3, 3);
    connect(btnDenemeEposta, &QPushButton::clicked, this, &TfrmSettings::btnDenemeEpostaClick);
}

void TfrmSettings::BaglantiGrubu(QWidget* ust, QBoxLayout* gruplar)
{
    QGroupBox* grpBaglanti = Grup(ust, "grpBaglanti", QStringLiteral("Veritabanı Bağlantısı"), 182);
    QGridLayout* baglanti = Izgara(grpBaglanti);
    baglanti->addWidget(Gorunum::Etiket(grpBaglanti, "lblHost", QStringLiteral("Sunucu:"), grpBaglanti->font()), 0, 0);
    edtHost = Kutu(grpBaglanti, "edtHost");
    baglanti->addWidget(edtHost, 0, 1);
    baglanti->addWidget(Gorunum::Etiket(grpBaglanti, "lblPort", QStringLiteral("Port:"), grpBaglanti->font()), 0, 2);
    edtPort = Kutu(grpBaglanti, "edtPort");
    // Spanning columns 3 and 4 makes the port and password fields reach the column of the Seç
    // button below them.
    baglanti->addWidget(edtPort, 0, 3, 1, 2);
    baglanti->addWidget(
        Gorunum::Etiket(grpBaglanti, "lblKullanici", QStringLiteral("Kullanıcı :"), grpBaglanti->font()), 1, 0);
    edtKullanici = Kutu(grpBaglanti, "edtKullanici");
    baglanti->addWidget(edtKullanici, 1, 1);
    baglanti->addWidget(Gorunum::Etiket(grpBaglanti, "lblSifre", QStringLiteral("Şifre :"), grpBaglanti->font()), 1, 2);
    edtSifre = Kutu(grpBaglanti, "edtSifre", true);
    baglanti->addWidget(edtSifre, 1, 3, 1, 2);
    baglanti->addWidget(Gorunum::Etiket(grpBaglanti, "lblBin", QStringLiteral("bin Klasörü :"), grpBaglanti->font()), 2,
                        0);
    edtBin = Kutu(grpBaglanti, "edtBin");
    baglanti->addWidget(edtBin, 2, 1, 1, 3);
    QPushButton* btnBinSec = Gorunum::Dugme(grpBaglanti, "btnBinSec", QStringLiteral("Seç..."));
    Gorunum::EnAzBoyut(btnBinSec, QSize(75, 30));
    baglanti->addWidget(btnBinSec, 2, 4);
    QPushButton* btnTest = Gorunum::Dugme(grpBaglanti, "btnTest", QStringLiteral("Baglantıyı Test Et"));
    btnTest->setFont(Gorunum::Font(13, true, QStringLiteral("Arial")));
    Gorunum::EnAzBoyut(btnTest, QSize(126, 36));
    baglanti->addWidget(btnTest, 3, 1, Qt::AlignLeft);
    // Offered only while the folder above holds no dump tool: the folders where one was
    // found on this machine, to pick from.
    cbBinAdaylari = new QComboBox(grpBaglanti);
    cbBinAdaylari->setObjectName(QStringLiteral("cbBinAdaylari"));
    cbBinAdaylari->setPlaceholderText(QStringLiteral("Bulunan MariaDB / MySQL klasörleri"));
    cbBinAdaylari->hide();
    baglanti->addWidget(cbBinAdaylari, 3, 2, 1, 3);
    baglanti->setColumnStretch(1, 2);
    baglanti->setColumnStretch(3, 1);
    // activated fires only on a user's pick. Setting the text fires textChanged, which runs
    // BinAdaylariniGoster and hides the list once the folder holds a tool.
    connect(cbBinAdaylari, &QComboBox::activated, this, [this](int i) { edtBin->setText(cbBinAdaylari->itemText(i)); });
    // Every edit of the folder, typed or set by FormShow, re-checks whether the list of found
    // folders should be shown.
    connect(edtBin, &QLineEdit::textChanged, this, &TfrmSettings::BinAdaylariniGoster);
    gruplar->addWidget(grpBaglanti);
    gruplar->addSpacing(10);
    connect(btnTest, &QPushButton::clicked, this, &TfrmSettings::btnTestClick);
    connect(btnBinSec, &QPushButton::clicked, this, &TfrmSettings::btnBinSecClick);
}

void TfrmSettings::YedekGrubu(QWidget* ust, QBoxLayout* gruplar)
{
    QGroupBox* grpYedek = Grup(ust, "grpYedek", QStringLiteral("  Yedek Ayarları"), 100);
    QGridLayout* yedek = Izgara(grpYedek);
    yedek->addWidget(Gorunum::Etiket(grpYedek, "lblKlasor", QStringLiteral("Yedek klasoru:"), grpYedek->font()), 0, 0);
    edtKlasor = Kutu(grpYedek, "edtKlasor");
    yedek->addWidget(edtKlasor, 0, 1, 1, 2);
    QPushButton* btnKlasorSec = Gorunum::Dugme(grpYedek, "btnKlasorSec", QStringLiteral("Seç..."));
    Gorunum::EnAzBoyut(btnKlasorSec, QSize(75, 31));
    yedek->addWidget(btnKlasorSec, 0, 3);
    chkZip = new QCheckBox(QStringLiteral("Yedekleri ZIP olarak sıkıştır (varsayılan)"), grpYedek);
    chkZip->setObjectName(QStringLiteral("chkZip"));
    yedek->addWidget(chkZip, 1, 0, 1, 2);
    // [Yedek] Dogrulama: the index is the level.
    cbDogrulama = new QComboBox(grpYedek);
    cbDogrulama->setObjectName(QStringLiteral("cbDogrulama"));
    cbDogrulama->setFont(Gorunum::Font(12)); // as the notifications' choices: beside the check box it fits the box
    cbDogrulama->addItems(
        {QStringLiteral("Doğrulama yok"), QStringLiteral("Arşiv denetimi"), QStringLiteral("Deneme geri yükleme")});
    cbDogrulama->setToolTip(QStringLiteral("Her yedekten sonra: arşiv denetimi sunucusuz okur; deneme geri yükleme "
                                           "geçici bir veritabanına yükleyip sayıları karşılaştırır"));
    yedek->addWidget(cbDogrulama, 1, 2, 1, 2);
    yedek->setColumnStretch(1, 1);
    gruplar->addWidget(grpYedek);
    gruplar->addSpacing(12);
    connect(btnKlasorSec, &QPushButton::clicked, this, &TfrmSettings::btnKlasorSecClick);
}

void TfrmSettings::GuvenlikGrubu(QWidget* ust, QBoxLayout* gruplar)
{
    QGroupBox* grpGuvenlik = Grup(ust, "grpGuvenlik", QStringLiteral("Güvenlik"), 116);
    QGridLayout* guvenlik = Izgara(grpGuvenlik);
    guvenlik->addWidget(
        Gorunum::Etiket(grpGuvenlik, "lblAyarSifre", QStringLiteral("Ayarlar şifresi :"), grpGuvenlik->font()), 0, 0);
    edtAyarSifre = Kutu(grpGuvenlik, "edtAyarSifre", true);
    // Keeps the masked field usable even though its column has no stretch; column 2 takes the
    // spare width instead.
    edtAyarSifre->setMinimumWidth(160);
    guvenlik->addWidget(edtAyarSifre, 0, 1);
    guvenlik->setColumnStretch(2, 1);
    QLabel* lblSifreIpucu = Gorunum::Etiket(
        grpGuvenlik, "lblSifreIpucu",
        QStringLiteral("Boş bırakırsan Ayarlar menüsüne girerken şifre sorulmaz. Bir şifre girersen, bundan "
                       "sonra sadece bu şifreyi bilen Ayarlar a girebilir."),
        grpGuvenlik->font());
    // The wrapped hint makes the content's height depend on its width, which is why BoyutuAyarla
    // asks heightForWidth.
    lblSifreIpucu->setWordWrap(true);
    lblSifreIpucu->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Gorunum::YaziRengi(lblSifreIpucu, Gorunum::kBordo);
    guvenlik->addWidget(lblSifreIpucu, 1, 0, 1, 3);
    gruplar->addWidget(grpGuvenlik);
    gruplar->addSpacing(8);
}

// The design's width, or what the groups (and the scroll bar beside them) need when their
// font needs more; all of the groups' height, or as much as the screen has room for.
void TfrmSettings::BoyutuAyarla(QWidget* owner, QWidget* pnlBaslik, QScrollArea* scrIcerik, QWidget* pnlIcerik,
                                QWidget* pnlAlt)
{
    ensurePolished(); // the fonts and style sheets in place, the sizes below are the ones shown
    const int ust = std::max(kBaslikYuksekligi, pnlBaslik->minimumSizeHint().height());
    const int alt = std::max(kAltYuksekligi, pnlAlt->minimumSizeHint().height());
    const int enAzIcerik = pnlIcerik->minimumSizeHint().width();
    // 536 is the design's width. The window is wider only when the content, the title band or the
    // buttons need more.
    int genislik = std::max({536, enAzIcerik, pnlBaslik->minimumSizeHint().width(), pnlAlt->minimumSizeHint().width()});
    // Where nothing's height depends on width, heightForWidth gives -1 and the minimum hint wins.
    const int icerikYuksekligi = std::max(pnlIcerik->minimumSizeHint().height(), pnlIcerik->heightForWidth(genislik));
    // Example: 728 available lines give 688 after the frame. Less 50 and 60 for the bands leaves
    // 578, so content 700 tall shows 578 and scrolls. On a tiny screen the view never drops below
    // 200.
    const int gorunen = std::min(icerikYuksekligi, std::max(kEnAzGorunen, EkranYuksekligi(owner) - ust - alt));
    if (gorunen < icerikYuksekligi)
        genislik = std::max(genislik, enAzIcerik + scrIcerik->verticalScrollBar()->sizeHint().width());
    // Fixed size: the content does not reflow after this, and the window flags mark the dialog as
    // not resizable.
    setFixedSize(genislik, ust + gorunen + alt);
}

TfrmSettings::TfrmSettings(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSettings"));
    // Has a title bar, system menu and close button, but no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(Gorunum::Font(12));
    setWindowTitle(QStringLiteral("Ayarlar - Kelmor"));

    QWidget* pnlBaslik = Gorunum::Panel(this, "pnlBaslik", QSize(0, kBaslikYuksekligi), QColor(129, 197, 139));
    auto* baslikSira = new QHBoxLayout(pnlBaslik);
    baslikSira->setContentsMargins(20, 6, 20, 6);
    baslikSira->addWidget(Gorunum::Etiket(pnlBaslik, "lblBaslik", QStringLiteral("Ayarlar"), Gorunum::Font(19, true)));

    // The groups are laid out by the font: each takes the room its labels, fields and
    // buttons need, at least the design's height. A screen of 768 lines (many a small
    // office's laptop) is shorter than all of them: they then scroll between the title band
    // and the buttons, which stay in sight.
    auto* scrIcerik = new QScrollArea(this);
    scrIcerik->setObjectName(QStringLiteral("scrIcerik"));
    scrIcerik->setFrameShape(QFrame::NoFrame);
    // The width is computed in BoyutuAyarla to fit the groups, so a horizontal bar is never
    // needed.
    scrIcerik->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content panel is stretched to the viewport's width. The stretch added last keeps the
    // groups at the top when the view is taller than they are.
    scrIcerik->setWidgetResizable(true);
    QWidget* pnlIcerik = Gorunum::Panel(scrIcerik, "pnlIcerik", QSize(0, 0), QColor(83, 159, 196));
    auto* gruplar = new QVBoxLayout(pnlIcerik);
    gruplar->setContentsMargins(9, 9, 11, 9);
    gruplar->setSpacing(0);

    // The call order is the top-to-bottom order of the groups. Each builder adds its own spacing
    // after itself.
    BaglantiGrubu(pnlIcerik, gruplar);
    YedekGrubu(pnlIcerik, gruplar);
    GuvenlikGrubu(pnlIcerik, gruplar);
    BildirimGrubu(pnlIcerik, gruplar);
    gruplar->addStretch(1);
    scrIcerik->setWidget(pnlIcerik);

    QWidget* pnlAlt = AltDugmeler();

    auto* dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(0, 0, 0, 0);
    dikey->setSpacing(0);
    dikey->addWidget(pnlBaslik);
    // Only the scroll area takes a stretch factor, so the title band and the buttons keep their
    // hinted heights.
    dikey->addWidget(scrIcerik, 1);
    dikey->addWidget(pnlAlt);

    // Must follow setting the layout on the dialog, so the size hints it reads are final.
    BoyutuAyarla(owner, pnlBaslik, scrIcerik, pnlIcerik, pnlAlt);

    // Centres the window only after its size is fixed, so the position matches the size shown.
    Gorunum::EkranOrtala(this);
}

// The two buttons keep the design's size and grow with their text, from the right edge.
QWidget* TfrmSettings::AltDugmeler()
{
    QWidget* pnlAlt = Gorunum::Panel(this, "pnlAlt", QSize(0, kAltYuksekligi), Gorunum::kAcikMavi);
    QPushButton* btnIptal = Gorunum::Dugme(pnlAlt, "btnIptal", QStringLiteral("İptal"));
    QPushButton* btnKaydet = Gorunum::Dugme(pnlAlt, "btnKaydet", QStringLiteral("Kaydet"));
    auto* altSira = new QHBoxLayout(pnlAlt);
    altSira->setContentsMargins(0, 12, 11, 11);
    altSira->setSpacing(5);
    // The leading stretch pushes both buttons to the right edge, with an 11-pixel right margin.
    altSira->addStretch(1);
    for (QPushButton* b : {btnIptal, btnKaydet}) {
        b->setFont(Gorunum::Font(16));
        Gorunum::EnAzBoyut(b, QSize(100, 37));
        altSira->addWidget(b);
    }
    // As the default button, Kaydet is the one Return presses in the dialog.
    btnKaydet->setDefault(true);
    connect(btnKaydet, &QPushButton::clicked, this, &TfrmSettings::btnKaydetClick);
    connect(btnIptal, &QPushButton::clicked, this, &TfrmSettings::btnIptalClick);
    return pnlAlt;
}

void TfrmSettings::showEvent(QShowEvent* e)
{
    // Filled every time the dialog is opened, not when it comes back from being minimised.
    if (!e->spontaneous())
        FormShow();
    // The base handler runs on every show, spontaneous or not.
    QDialog::showEvent(e);
}

void TfrmSettings::keyPressEvent(QKeyEvent* e)
{
    // No button answers Escape: a stray key press must not throw the edits away.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    // Escape with a modifier, and every other key, gets the dialog's usual handling.
    QDialog::keyPressEvent(e);
}

void TfrmSettings::FormShow()
{
    edtHost->setText(FAyar.Host);
    edtPort->setText(QString::number(FAyar.Port));
    edtKullanici->setText(FAyar.Kullanici);
    edtSifre->setText(FAyar.Sifre);
    // The list is refilled before edtBin is set, because setting edtBin fires BinAdaylariniGoster,
    // which reads the list's count.
    cbBinAdaylari->clear();
    cbBinAdaylari->addItems(DumpAraciOlanKlasorler());
    edtBin->setText(FAyar.BinYolu);
    // Called again because setText emits no textChanged when the text is unchanged from the last
    // opening.
    BinAdaylariniGoster();
    edtKlasor->setText(FAyar.YedekKlasoru);
    chkZip->setChecked(FAyar.ZipYap);
    // Levels outside the three choices are pulled to the nearest one: 5 shows as 2 and -1 as 0.
    cbDogrulama->setCurrentIndex(std::clamp(FAyar.Dogrulama, 0, 2));
    edtAyarSifre->setText(FAyar.AyarSifresi);
    const TBildirimAyar& b = FAyar.Bildirim;
    edtSmtpSunucu->setText(b.SmtpSunucu);
    // A port of 0 or less shows as empty, so the "varsayılan" placeholder appears.
    edtSmtpPort->setText(b.SmtpPort > 0 ? QString::number(b.SmtpPort) : QString());
    // An unknown value gives -1 from findText, which qMax turns into item 0, "yok". A saved "SSL"
    // matches "ssl" after toLower.
    cbSmtpGuvenlik->setCurrentIndex(qMax(0, cbSmtpGuvenlik->findText(b.SmtpGuvenlik.toLower())));
    edtSmtpKullanici->setText(b.SmtpKullanici);
    edtSmtpSifre->setText(b.SmtpSifre);
    edtKimden->setText(b.Kimden);
    edtKime->setText(b.Kime);
    // As with security, an unknown value falls to item 0, "hata".
    cbGonder->setCurrentIndex(qMax(0, cbGonder->findData(b.Gonder.toLower())));
    edtNabizAdresi->setText(b.NabizAdresi);
}

TKelmorAyar TfrmSettings::AyarlariFormdanAl() const
{
    // SonYedek and SonYedekDosya pass through from the record the dialog was given.
    TKelmorAyar a = FAyar;
    a.Host = KirpAscii(edtHost->text());
    // 3306 is the fallback given to PortOku here. The SMTP port below gets 0 instead, which
    // FormShow shows as empty.
    a.Port = PortOku(edtPort->text(), 3306);
    a.Kullanici = KirpAscii(edtKullanici->text());
    // Passwords are kept as typed, spaces included. The other text fields go through KirpAscii.
    a.Sifre = edtSifre->text();
    a.BinYolu = KirpAscii(edtBin->text());
    a.YedekKlasoru = KirpAscii(edtKlasor->text());
    a.ZipYap = chkZip->isChecked();
    // The combo's index is stored directly as the level, 0 to 2.
    a.Dogrulama = cbDogrulama->currentIndex();
    a.AyarSifresi = edtAyarSifre->text();
    TBildirimAyar& b = a.Bildirim;
    b.SmtpSunucu = KirpAscii(edtSmtpSunucu->text());
    b.SmtpPort = PortOku(edtSmtpPort->text(), 0);
    b.SmtpGuvenlik = cbSmtpGuvenlik->currentText();
    b.SmtpKullanici = KirpAscii(edtSmtpKullanici->text());
    b.SmtpSifre = edtSmtpSifre->text();
    b.Kimden = KirpAscii(edtKimden->text());
    b.Kime = KirpAscii(edtKime->text());
    b.Gonder = cbGonder->currentData().toString();
    b.NabizAdresi = KirpAscii(edtNabizAdresi->text());
    // Left empty, the choices' defaults are no settings: a file without [Bildirim] stays without.
    if (b.SmtpSunucu.isEmpty() && b.Kime.isEmpty() && b.NabizAdresi.isEmpty() && FAyar.Bildirim == TBildirimAyar())
        b = TBildirimAyar();
    return a;
}

void TfrmSettings::btnDenemeEpostaClick()
{
    // Uses the unsaved form, so a mail can be tried before Kaydet. FAyar is left unchanged.
    const TBildirimAyar b = AyarlariFormdanAl().Bildirim;
    if (!b.EpostaVar()) {
        Diyaloglar::Mesaj(this, Diyaloglar::Tur::Uyari, QString(),
                          QStringLiteral("Önce SMTP sunucusunu ve alıcıları girin."));
        return;
    }
    QString hata;
    bool ok = false;
    {
        // The block limits k to the send, so it ends before any message box opens.
        Gorunum::KumSaati k;
        ok = EpostaGonder(b, QStringLiteral("KelmorBackup %1: deneme e-postası").arg(QSysInfo::machineHostName()),
                          QStringLiteral("Bu bir deneme e-postasıdır. Bildirim ayarları çalışıyor: başarısız bir "
                                         "yedekten sonra bu adrese e-posta gelecek.\n"),
                          hata);
    }
    if (ok)
        Diyaloglar::Bilgi(this, QStringLiteral("Deneme e-postası gönderildi: ") + b.Kime);
    else
        Diyaloglar::Hata(this, QStringLiteral("E-posta gönderilemedi:\r\n\r\n") + hata);
}

void TfrmSettings::btnTestClick()
{
    // Tests what is typed now, not the saved record.
    const TKelmorAyar a = AyarlariFormdanAl();
    QString hata, versiyon;
    bool ok = false;
    {
        // The connect timeout of the database service bounds this wait.
        Gorunum::KumSaati k;
        ok = TDB::Test(a, hata, versiyon);
    }
    if (ok)
        Diyaloglar::Bilgi(this, QStringLiteral("Baglantı başarılı.\r\n\r\nMariaDB / MySQL surumu: ") + versiyon);
    else
        Diyaloglar::Hata(this, QStringLiteral("Baglantı başarısız:\r\n\r\n") + BaglantiHatasi(hata, a));
}

void TfrmSettings::KlasorSec(QLineEdit* edit, const QString& baslik, bool yeniKlasor)
{
    // The browser starts in the typed folder only when that folder exists.
    const QString yazili = edit->text();
    // A typed path that is not an existing folder gives an empty start folder, the picker's own
    // default.
    const QString baslangic = !yazili.isEmpty() && QFileInfo(yazili).isDir() ? yazili : QString();
    QString secilen;
    // The field changes only when the picker reports a choice. Cancelling leaves the text as it
    // was.
    if (Diyaloglar::KlasorSec(this, baslik, baslangic, secilen, yeniKlasor))
        edit->setText(secilen);
}

void TfrmSettings::BinAdaylariniGoster()
{
    // Shown only when the typed folder holds no dump tool and at least one found folder exists to
    // offer.
    cbBinAdaylari->setVisible(!DumpAraciVar(KirpAscii(edtBin->text())) && cbBinAdaylari->count() > 0);
    // Clearing the selection shows the placeholder rather than an entry that may no longer match
    // the field.
    cbBinAdaylari->setCurrentIndex(-1);
}

// false is passed for yeniKlasor here; the backup folder's picker below passes true.
void TfrmSettings::btnBinSecClick() { KlasorSec(edtBin, QStringLiteral("MariaDB bin klasörü"), false); }

void TfrmSettings::btnKlasorSecClick() { KlasorSec(edtKlasor, QStringLiteral("Yedek klasörü"), true); }

void TfrmSettings::btnKaydetClick()
{
    // The only place FAyar changes. Cancel, Escape being ignored, and closing the window all leave
    // the record as SetAyar gave it.
    FAyar = AyarlariFormdanAl();
    accept();
}

void TfrmSettings::btnIptalClick() { reject(); }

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
#include <QSysInfo>

#include <algorithm>

namespace {

QGroupBox* Grup(QWidget* ust, const char* ad, const QString& baslik, int ust_, int yukseklik)
{
    auto* g = new QGroupBox(baslik, ust);
    g->setObjectName(QLatin1String(ad));
    g->setGeometry(9, ust_, 516, yukseklik);
    g->setFont(Gorunum::Font(16));
    Gorunum::ZeminRengi(g, Gorunum::kAcikMavi);
    return g;
}

// The notifications' group below the design's three: laid out by a grid, so it follows the font.
constexpr int kBildirimYuksekligi = 226;
constexpr int kEnAzGorunen = 200; // of the groups, however small the screen

// The height a window may take on the screen it opens on, its frame and title bar
// (about 40 lines) left out.
int EkranYuksekligi(QWidget* owner)
{
    QScreen* ekran = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    return ekran ? ekran->availableGeometry().height() - 40 : 10000;
}

QLineEdit* Kutu(QWidget* ust, const char* ad, int x, int y, int genislik, bool maskeli = false)
{
    auto* e = new QLineEdit(ust);
    e->setObjectName(QLatin1String(ad));
    if (maskeli) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
    }
    e->setGeometry(x, y, genislik, e->sizeHint().height());
    return e;
}

} // namespace

void TfrmSettings::BildirimGrubu(QWidget* ust, int y)
{
    QGroupBox* grp =
        Grup(ust, "grpBildirim", QStringLiteral("Bildirim (başarısız yedekler için e-posta, nabız adresi)"), y,
             kBildirimYuksekligi - 6);
    auto* izgara = new QGridLayout(grp);
    izgara->setContentsMargins(16, 24, 16, 8);
    izgara->setVerticalSpacing(3);
    auto satir = [&](int r, int c, const QString& etiket, QWidget* w, int genislik = 1) {
        auto* l = new QLabel(etiket, grp);
        l->setFont(Gorunum::Font(12));
        izgara->addWidget(l, r, c);
        izgara->addWidget(w, r, c + 1, 1, genislik);
    };
    auto kutu = [&](const char* ad, bool maskeli = false) {
        QLineEdit* e = Kutu(grp, ad, 0, 0, 100, maskeli);
        e->setFont(Gorunum::Font(12));
        return e;
    };
    edtSmtpSunucu = kutu("edtSmtpSunucu");
    edtSmtpPort = kutu("edtSmtpPort");
    edtSmtpPort->setPlaceholderText(QStringLiteral("varsayılan"));
    cbSmtpGuvenlik = new QComboBox(grp);
    cbSmtpGuvenlik->setObjectName(QStringLiteral("cbSmtpGuvenlik"));
    cbSmtpGuvenlik->addItems({QStringLiteral("yok"), QStringLiteral("starttls"), QStringLiteral("ssl")});
    edtSmtpKullanici = kutu("edtSmtpKullanici");
    edtSmtpSifre = kutu("edtSmtpSifre", true);
    edtKimden = kutu("edtKimden");
    edtKime = kutu("edtKime");
    edtKime->setPlaceholderText(QStringLiteral("virgülle ayrılmış adresler"));
    cbGonder = new QComboBox(grp);
    cbGonder->setObjectName(QStringLiteral("cbGonder"));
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
    QPushButton* btnDenemeEposta =
        Gorunum::Dugme(grp, "btnDenemeEposta", QStringLiteral("Deneme e-postası gönder"), QRect(0, 0, 180, 26));
    btnDenemeEposta->setFont(Gorunum::Font(12));
    btnDenemeEposta->setMinimumSize(btnDenemeEposta->sizeHint()); // its text whole, whatever the font
    izgara->addWidget(btnDenemeEposta, 5, 0, 1, 4, Qt::AlignRight);
    izgara->setColumnStretch(1, 3);
    izgara->setColumnStretch(3, 3);
    connect(btnDenemeEposta, &QPushButton::clicked, this, &TfrmSettings::btnDenemeEpostaClick);
}

TfrmSettings::TfrmSettings(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(Gorunum::Font(12));
    // A screen of 768 lines (many a small office's laptop) is shorter than the whole
    // dialog: the groups then scroll between the title band and the buttons, which stay
    // in sight.
    const int icerikYuksekligi = 440 + kBildirimYuksekligi;
    const int gorunen = std::min(icerikYuksekligi, std::max(kEnAzGorunen, EkranYuksekligi(owner) - 50 - 60));
    Gorunum::SabitPencere(this, 536, 50 + gorunen + 60, QStringLiteral("Ayarlar - Kelmor"));

    QWidget* pnlBaslik = Gorunum::Panel(this, "pnlBaslik", QRect(0, 0, 536, 50), QColor(129, 197, 139));
    Gorunum::Etiket(pnlBaslik, "lblBaslik", QStringLiteral("Ayarlar"), 20, 14, Gorunum::Font(19, true));

    auto* scrIcerik = new QScrollArea(this);
    scrIcerik->setObjectName(QStringLiteral("scrIcerik"));
    scrIcerik->setGeometry(0, 50, 536, gorunen);
    scrIcerik->setFrameShape(QFrame::NoFrame);
    scrIcerik->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* pnlIcerik =
        Gorunum::Panel(scrIcerik, "pnlIcerik", QRect(0, 0, 536, icerikYuksekligi), QColor(83, 159, 196));
    scrIcerik->setWidget(pnlIcerik);

    QGroupBox* grpBaglanti = Grup(pnlIcerik, "grpBaglanti", QStringLiteral("Veritabanı Bağlantısı"), 9, 182);
    Gorunum::Sigdir(Gorunum::Etiket(grpBaglanti, "lblHost", QStringLiteral("Sunucu:"), 16, 30), QSize(87, 40));
    edtHost = Kutu(grpBaglanti, "edtHost", 107, 27, 200);
    Gorunum::Sigdir(Gorunum::Etiket(grpBaglanti, "lblPort", QStringLiteral("Port:"), 366, 30), QSize(38, 40));
    edtPort = Kutu(grpBaglanti, "edtPort", 406, 27, 90);
    Gorunum::Sigdir(Gorunum::Etiket(grpBaglanti, "lblKullanici", QStringLiteral("Kullanıcı :"), 16, 64), QSize(89, 40));
    edtKullanici = Kutu(grpBaglanti, "edtKullanici", 107, 61, 140);
    Gorunum::Sigdir(Gorunum::Etiket(grpBaglanti, "lblSifre", QStringLiteral("Şifre :"), 290, 64), QSize(43, 40));
    edtSifre = Kutu(grpBaglanti, "edtSifre", 335, 62, 161, true);
    Gorunum::Sigdir(Gorunum::Etiket(grpBaglanti, "lblBin", QStringLiteral("bin Klasörü :"), 16, 103), QSize(89, 40));
    edtBin = Kutu(grpBaglanti, "edtBin", 107, 100, 304);
    QPushButton* btnBinSec = Gorunum::Dugme(grpBaglanti, "btnBinSec", QStringLiteral("Seç..."), QRect(422, 99, 75, 30));
    QPushButton* btnTest =
        Gorunum::Dugme(grpBaglanti, "btnTest", QStringLiteral("Baglantıyı Test Et"), QRect(107, 136, 126, 36));
    btnTest->setFont(Gorunum::Font(13, true, QStringLiteral("Arial")));
    Gorunum::MetneGoreBuyut(btnTest);
    Gorunum::MetneGoreBuyut(btnBinSec);
    // Offered only while the folder above holds no dump tool: the folders where one was
    // found on this machine, to pick from.
    cbBinAdaylari = new QComboBox(grpBaglanti);
    cbBinAdaylari->setObjectName(QStringLiteral("cbBinAdaylari"));
    cbBinAdaylari->setPlaceholderText(QStringLiteral("Bulunan MariaDB / MySQL klasörleri"));
    cbBinAdaylari->setGeometry(QRect(260, 140, 237, 28));
    cbBinAdaylari->hide();
    connect(cbBinAdaylari, &QComboBox::activated, this, [this](int i) { edtBin->setText(cbBinAdaylari->itemText(i)); });
    connect(edtBin, &QLineEdit::textChanged, this, &TfrmSettings::BinAdaylariniGoster);

    QGroupBox* grpYedek = Grup(pnlIcerik, "grpYedek", QStringLiteral("  Yedek Ayarları"), 201, 100);
    Gorunum::Sigdir(Gorunum::Etiket(grpYedek, "lblKlasor", QStringLiteral("Yedek klasoru:"), 16, 28), QSize(104, 40));
    edtKlasor = Kutu(grpYedek, "edtKlasor", 122, 25, 285);
    QPushButton* btnKlasorSec =
        Gorunum::Dugme(grpYedek, "btnKlasorSec", QStringLiteral("Seç..."), QRect(422, 24, 75, 31));
    Gorunum::MetneGoreBuyut(btnKlasorSec);
    chkZip = new QCheckBox(QStringLiteral("Yedekleri ZIP olarak sıkıştır (varsayılan)"), grpYedek);
    chkZip->setObjectName(QStringLiteral("chkZip"));
    chkZip->move(16, 67);
    chkZip->adjustSize();
    // [Yedek] Dogrulama: the index is the level.
    cbDogrulama = new QComboBox(grpYedek);
    cbDogrulama->setObjectName(QStringLiteral("cbDogrulama"));
    cbDogrulama->addItems(
        {QStringLiteral("Doğrulama yok"), QStringLiteral("Arşiv denetimi"), QStringLiteral("Deneme geri yükleme")});
    cbDogrulama->setToolTip(QStringLiteral("Her yedekten sonra: arşiv denetimi sunucusuz okur; deneme geri yükleme "
                                           "geçici bir veritabanına yükleyip sayıları karşılaştırır"));
    cbDogrulama->setGeometry(std::max(330, chkZip->x() + chkZip->width() + 8), 64, 167, 28);

    QGroupBox* grpGuvenlik = Grup(pnlIcerik, "grpGuvenlik", QStringLiteral("Güvenlik"), 313, 116);
    Gorunum::Sigdir(Gorunum::Etiket(grpGuvenlik, "lblAyarSifre", QStringLiteral("Ayarlar şifresi :"), 16, 28),
                    QSize(102, 40));
    edtAyarSifre = Kutu(grpGuvenlik, "edtAyarSifre", 120, 25, 250, true);
    QLabel* lblSifreIpucu = Gorunum::Etiket(
        grpGuvenlik, "lblSifreIpucu",
        QStringLiteral("Boş bırakırsan Ayarlar menüsüne girerken şifre sorulmaz. Bir şifre girersen, bundan "
                       "sonra sadece bu şifreyi bilen Ayarlar a girebilir."),
        15, 63);
    lblSifreIpucu->setWordWrap(true);
    lblSifreIpucu->setGeometry(15, 63, 457, 42);
    Gorunum::Sigdir(lblSifreIpucu, QSize(457, 42));
    lblSifreIpucu->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Gorunum::YaziRengi(lblSifreIpucu, Gorunum::kBordo);

    BildirimGrubu(pnlIcerik, 437);

    AltDugmeler(50 + gorunen);

    connect(btnTest, &QPushButton::clicked, this, &TfrmSettings::btnTestClick);
    connect(btnBinSec, &QPushButton::clicked, this, &TfrmSettings::btnBinSecClick);
    connect(btnKlasorSec, &QPushButton::clicked, this, &TfrmSettings::btnKlasorSecClick);

    Gorunum::EkranOrtala(this);
}

// The two buttons keep the design's size and grow with their text, from the right edge.
void TfrmSettings::AltDugmeler(int y)
{
    QWidget* pnlAlt = Gorunum::Panel(this, "pnlAlt", QRect(0, y, 536, 60), Gorunum::kAcikMavi);
    QPushButton* btnIptal = Gorunum::Dugme(pnlAlt, "btnIptal", QStringLiteral("İptal"));
    QPushButton* btnKaydet = Gorunum::Dugme(pnlAlt, "btnKaydet", QStringLiteral("Kaydet"));
    auto* altSira = new QHBoxLayout(pnlAlt);
    altSira->setContentsMargins(0, 12, 11, 11);
    altSira->setSpacing(5);
    altSira->addStretch(1);
    for (QPushButton* b : {btnIptal, btnKaydet}) {
        b->setFont(Gorunum::Font(16));
        b->setMinimumSize(100, 37);
        altSira->addWidget(b);
    }
    btnKaydet->setDefault(true);
    connect(btnKaydet, &QPushButton::clicked, this, &TfrmSettings::btnKaydetClick);
    connect(btnIptal, &QPushButton::clicked, this, &TfrmSettings::btnIptalClick);
}

void TfrmSettings::showEvent(QShowEvent* e)
{
    // Filled every time the dialog is opened, not when it comes back from being minimised.
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

void TfrmSettings::keyPressEvent(QKeyEvent* e)
{
    // No button answers Escape: a stray key press must not throw the edits away.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmSettings::FormShow()
{
    edtHost->setText(FAyar.Host);
    edtPort->setText(QString::number(FAyar.Port));
    edtKullanici->setText(FAyar.Kullanici);
    edtSifre->setText(FAyar.Sifre);
    cbBinAdaylari->clear();
    cbBinAdaylari->addItems(DumpAraciOlanKlasorler());
    edtBin->setText(FAyar.BinYolu);
    BinAdaylariniGoster();
    edtKlasor->setText(FAyar.YedekKlasoru);
    chkZip->setChecked(FAyar.ZipYap);
    cbDogrulama->setCurrentIndex(std::clamp(FAyar.Dogrulama, 0, 2));
    edtAyarSifre->setText(FAyar.AyarSifresi);
    const TBildirimAyar& b = FAyar.Bildirim;
    edtSmtpSunucu->setText(b.SmtpSunucu);
    edtSmtpPort->setText(b.SmtpPort > 0 ? QString::number(b.SmtpPort) : QString());
    cbSmtpGuvenlik->setCurrentIndex(qMax(0, cbSmtpGuvenlik->findText(b.SmtpGuvenlik.toLower())));
    edtSmtpKullanici->setText(b.SmtpKullanici);
    edtSmtpSifre->setText(b.SmtpSifre);
    edtKimden->setText(b.Kimden);
    edtKime->setText(b.Kime);
    cbGonder->setCurrentIndex(qMax(0, cbGonder->findData(b.Gonder.toLower())));
    edtNabizAdresi->setText(b.NabizAdresi);
}

TKelmorAyar TfrmSettings::AyarlariFormdanAl() const
{
    // SonYedek and SonYedekDosya pass through from the record the dialog was given.
    TKelmorAyar a = FAyar;
    a.Host = KirpAscii(edtHost->text());
    a.Port = PortOku(edtPort->text(), 3306);
    a.Kullanici = KirpAscii(edtKullanici->text());
    a.Sifre = edtSifre->text();
    a.BinYolu = KirpAscii(edtBin->text());
    a.YedekKlasoru = KirpAscii(edtKlasor->text());
    a.ZipYap = chkZip->isChecked();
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
    const TBildirimAyar b = AyarlariFormdanAl().Bildirim;
    if (!b.EpostaVar()) {
        Diyaloglar::Mesaj(this, Diyaloglar::Tur::Uyari, QString(),
                          QStringLiteral("Önce SMTP sunucusunu ve alıcıları girin."));
        return;
    }
    QString hata;
    bool ok = false;
    {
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
    const QString baslangic = !yazili.isEmpty() && QFileInfo(yazili).isDir() ? yazili : QString();
    QString secilen;
    if (Diyaloglar::KlasorSec(this, baslik, baslangic, secilen, yeniKlasor))
        edit->setText(secilen);
}

void TfrmSettings::BinAdaylariniGoster()
{
    cbBinAdaylari->setVisible(!DumpAraciVar(KirpAscii(edtBin->text())) && cbBinAdaylari->count() > 0);
    cbBinAdaylari->setCurrentIndex(-1);
}

void TfrmSettings::btnBinSecClick() { KlasorSec(edtBin, QStringLiteral("MariaDB bin klasörü"), false); }

void TfrmSettings::btnKlasorSecClick() { KlasorSec(edtKlasor, QStringLiteral("Yedek klasörü"), true); }

void TfrmSettings::btnKaydetClick()
{
    FAyar = AyarlariFormdanAl();
    accept();
}

void TfrmSettings::btnIptalClick() { reject(); }

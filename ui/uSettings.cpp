#include "ui/uSettings.h"

#include "core/Metin.h"
#include "db/uDatabase.h"
#include "ui/BaglantiHatasi.h"
#include "ui/Diyaloglar.h"
#include "ui/Gorunum.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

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

TfrmSettings::TfrmSettings(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(Gorunum::Font(12));
    Gorunum::SabitPencere(this, 536, 550, QStringLiteral("Ayarlar - Kelmor"));

    QWidget* pnlBaslik = Gorunum::Panel(this, "pnlBaslik", QRect(0, 0, 536, 50), QColor(129, 197, 139));
    Gorunum::Etiket(pnlBaslik, "lblBaslik", QStringLiteral("Ayarlar"), 20, 14, Gorunum::Font(19, true));

    QWidget* pnlIcerik = Gorunum::Panel(this, "pnlIcerik", QRect(0, 50, 536, 440), QColor(83, 159, 196));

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

    // The two buttons keep the design's size and grow with their text, from the right edge.
    QWidget* pnlAlt = Gorunum::Panel(this, "pnlAlt", QRect(0, 490, 536, 60), Gorunum::kAcikMavi);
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

    connect(btnTest, &QPushButton::clicked, this, &TfrmSettings::btnTestClick);
    connect(btnBinSec, &QPushButton::clicked, this, &TfrmSettings::btnBinSecClick);
    connect(btnKlasorSec, &QPushButton::clicked, this, &TfrmSettings::btnKlasorSecClick);
    connect(btnKaydet, &QPushButton::clicked, this, &TfrmSettings::btnKaydetClick);
    connect(btnIptal, &QPushButton::clicked, this, &TfrmSettings::btnIptalClick);

    Gorunum::EkranOrtala(this);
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
    edtBin->setText(FAyar.BinYolu);
    edtKlasor->setText(FAyar.YedekKlasoru);
    chkZip->setChecked(FAyar.ZipYap);
    edtAyarSifre->setText(FAyar.AyarSifresi);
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
    a.AyarSifresi = edtAyarSifre->text();
    return a;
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

void TfrmSettings::btnBinSecClick() { KlasorSec(edtBin, QStringLiteral("MariaDB bin klasörü"), false); }

void TfrmSettings::btnKlasorSecClick() { KlasorSec(edtKlasor, QStringLiteral("Yedek klasörü"), true); }

void TfrmSettings::btnKaydetClick()
{
    FAyar = AyarlariFormdanAl();
    accept();
}

void TfrmSettings::btnIptalClick() { reject(); }

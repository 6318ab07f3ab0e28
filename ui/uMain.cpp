#include "ui/uMain.h"

#include "core/Ortak.h"
#include "core/uLog.h"
#include "ui/Diyaloglar.h"
#include "ui/Gorunum.h"
#include "ui/uBackupWizard.h"
#include "ui/uRestoreWizard.h"
#include "ui/uSettings.h"
#include "ui/uZamanlama.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <functional>

namespace {

// What the user sees of an error no handler expected: the error box with its
// text and the program's name as caption. The window stays usable.
void Korumali(QWidget* w, const std::function<void()>& is)
{
    try {
        is();
    } catch (const std::exception& e) {
        Diyaloglar::Hata(w && w->isVisible() ? w : nullptr, HataMesaji(e), QStringLiteral("Kelmor Yedekleme"));
    }
}

QPushButton* BuyukDugme(QWidget* ust, const char* ad, const QString& metin)
{
    QPushButton* b = Gorunum::Dugme(ust, ad, metin);
    b->setFont(Gorunum::Font(19, true));
    Gorunum::EnAzBoyut(b, QSize(300, 59));
    return b;
}

TLinkEtiket* Link(QWidget* ust, const char* ad, const QString& metin)
{
    auto* l = new TLinkEtiket(metin, ust);
    l->setObjectName(QLatin1String(ad));
    l->setFont(Gorunum::Font(19, false, QStringLiteral("Verdana")));
    Gorunum::YaziRengi(l, Gorunum::kBordo);
    return l;
}

// A band of the window: the design's size at least, and its own layout with `kenar` margins.
template <class Duzen>
Duzen* Bant(QWidget* ust, const char* ad, int yukseklik, const QColor& renk, const QMargins& kenar)
{
    QWidget* p = Gorunum::Panel(ust, ad, QSize(420, yukseklik), renk);
    auto* d = new Duzen(p);
    d->setContentsMargins(kenar);
    d->setSpacing(0);
    ust->layout()->addWidget(p);
    return d;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(Gorunum::Font(12));
    setWindowTitle(QStringLiteral("Kelmor Yedekleme"));
    // Fixed at what the bands need: the design's 420 x 343 pixels, more where the font needs
    // more room (a status line that does not fit widens the window instead of being cut).
    auto* dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(0, 0, 0, 0);
    dikey->setSpacing(0);
    dikey->setSizeConstraint(QLayout::SetFixedSize);

    auto* baslik = Bant<QVBoxLayout>(this, "pnlBaslik", 63, Gorunum::kYesil, QMargins(24, 3, 12, 4));
    QWidget* pnlBaslik = baslik->parentWidget();
    baslik->addWidget(Gorunum::Etiket(pnlBaslik, "lblBaslik", QStringLiteral("KELMOR"), Gorunum::Font(23, true)));
    QLabel* lblAltBaslik = Gorunum::Etiket(pnlBaslik, "lblAltBaslik",
                                           QStringLiteral("MariaDB Yedekleme ve Geri Yükleme"), Gorunum::Font(16));
    Gorunum::YaziRengi(lblAltBaslik, Gorunum::kBordo);
    baslik->addWidget(lblAltBaslik);
    baslik->addStretch(1);

    auto* orta = Bant<QVBoxLayout>(this, "pnlButonlar", 234, QColor(96, 146, 183), QMargins(24, 22, 12, 6));
    QWidget* pnlButonlar = orta->parentWidget();
    QPushButton* btnYedekAl = BuyukDugme(pnlButonlar, "btnYedekAl", QStringLiteral(" YEDEK AL"));
    QPushButton* btnGeriYukle = BuyukDugme(pnlButonlar, "btnGeriYukle", QStringLiteral("GERİ YÜKLE"));
    for (QPushButton* b : {btnYedekAl, btnGeriYukle}) {
        auto* sira = new QHBoxLayout;
        sira->addSpacing(34); // the buttons stand further in than the lines below them
        sira->addWidget(b);
        sira->addStretch(1);
        orta->addLayout(sira);
        orta->addSpacing(b == btnYedekAl ? 26 : 11);
    }
    lblDurum = Gorunum::Etiket(pnlButonlar, "lblDurum", QStringLiteral("Bağlantı Durumu"), Gorunum::Font(16));
    Gorunum::YaziRengi(lblDurum, Gorunum::kYesil);
    orta->addWidget(lblDurum);
    orta->addSpacing(6);
    lblSonYedek = Gorunum::Etiket(pnlButonlar, "lblSonYedek", QStringLiteral("Son yedek: -"),
                                  Gorunum::Font(16, false, QStringLiteral("Verdana")));
    Gorunum::YaziRengi(lblSonYedek, Gorunum::kSari);
    orta->addWidget(lblSonYedek);
    orta->addStretch(1);

    auto* alt = Bant<QHBoxLayout>(this, "pnlAlt", 46, Gorunum::kAcikMavi, QMargins(24, 8, 10, 8));
    QWidget* pnlAlt = alt->parentWidget();
    TLinkEtiket* lblLogAc = Link(pnlAlt, "lblLogAc", QStringLiteral("Log"));
    TLinkEtiket* lblZamanlama = Link(pnlAlt, "lblZamanlama", QStringLiteral("Zamanlama"));
    TLinkEtiket* lblAyarlar = Link(pnlAlt, "lblAyarlar", QStringLiteral(" Ayarlar"));
    alt->addWidget(lblLogAc);
    alt->addStretch(1);
    alt->addWidget(lblZamanlama);
    alt->addStretch(1);
    alt->addWidget(lblAyarlar);
    dikey->activate();

    connect(btnYedekAl, &QPushButton::clicked, this, [this] { Korumali(this, [this] { btnYedekAlClick(); }); });
    connect(btnGeriYukle, &QPushButton::clicked, this, [this] { Korumali(this, [this] { btnGeriYukleClick(); }); });
    connect(lblLogAc, &TLinkEtiket::tiklandi, this, [this] { Korumali(this, [this] { lblLogAcClick(); }); });
    connect(lblAyarlar, &TLinkEtiket::tiklandi, this, &TfrmMain::lblAyarlarClick);
    connect(lblZamanlama, &TLinkEtiket::tiklandi, this, &TfrmMain::lblZamanlamaClick);
    for (TLinkEtiket* link : {lblLogAc, lblZamanlama, lblAyarlar}) {
        connect(link, &TLinkEtiket::fareGirdi, this, [this, link] { LinkGirdi(link); });
        connect(link, &TLinkEtiket::fareCikti, this, [this, link] { LinkCikti(link); });
    }

    Gorunum::EkranOrtala(this);
    Korumali(this, [this] { FormCreate(); });
}

void TfrmMain::FormCreate()
{
    const bool ilkKez = !AyarDosyasiVarMi();
    if (ilkKez) {
        // Written at once, so the file exists with the defaults even when the
        // settings dialog that follows is cancelled. An error here ends the
        // creation steps: no welcome, no settings dialog, the window opens all the same.
        VarsayilanAyar(FAyar);
        AyarlariKaydet(FAyar);
    } else {
        AyarlariYukle(FAyar);
    }
    DurumuGuncelle();
    if (!ilkKez)
        return;
    // Before the main window appears.
    Diyaloglar::Bilgi(nullptr,
                      QStringLiteral("Kelmor ilk defa çalıştırılıyor.\r\n"
                                     "Varsayılan ayarlar oluşturuldu (ayarlar.ini).\r\n"
                                     "Şimdi Ayarlar penceresinden bağlantı bilgilerini ve yolları kontrol et."),
                      QStringLiteral("Hoş Geldin"));
    FAyarlariAc = true;
}

void TfrmMain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The settings dialog of the first start opens after the window has appeared.
    if (FAyarlariAc && !e->spontaneous()) {
        FAyarlariAc = false;
        QMetaObject::invokeMethod(this, &TfrmMain::lblAyarlarClick, Qt::QueuedConnection);
    }
}

void TfrmMain::DurumuGuncelle()
{
    // Says what is configured; whether the server can be reached is not tried here.
    if (AyarDosyasiVarMi())
        lblDurum->setText(QStringLiteral("Hazır - ") + FAyar.Kullanici + QLatin1Char('@') + FAyar.Host);
    else
        lblDurum->setText(QStringLiteral("ilk kullanım - lütfen Ayarlar'dan baglantı bilgilerini girin"));
    lblSonYedek->setText(FAyar.SonYedek.isEmpty()
                             ? QStringLiteral("Henüz yedek alınmadı")
                             : QStringLiteral("Son yedek: ") + FAyar.SonYedek +
                                   (FAyar.SonYedekDogrulandi ? QStringLiteral(" (doğrulandı)") : QString()));
}

bool TfrmMain::Kaydet()
{
    try {
        AyarlariKaydet(FAyar);
        return true;
    } catch (const std::exception& e) {
        Diyaloglar::Hata(this, HataMesaji(e), QStringLiteral("Kelmor Yedekleme"));
        return false;
    }
}

bool TfrmMain::AyarGerekli(const QString& metin)
{
    // The file may have been deleted while the program runs.
    if (AyarDosyasiVarMi())
        return false;
    Diyaloglar::Bilgi(this, metin, QStringLiteral("Ayar gerekli"));
    lblAyarlarClick();
    return true;
}

void TfrmMain::btnYedekAlClick()
{
    if (AyarGerekli(QStringLiteral("Once Ayarlar menüsunden bağlantı bilgilerini girip kaydet.")))
        return;
    TfrmBackupWizard sihirbaz(this);
    sihirbaz.SetAyar(FAyar);
    if (sihirbaz.exec() == QDialog::Accepted) {
        // After a successful run the wizard has stored folder, ZIP choice and last backup.
        AyarlariYukle(FAyar);
        DurumuGuncelle();
    }
}

void TfrmMain::btnGeriYukleClick()
{
    if (AyarGerekli(QStringLiteral("Önce Ayarlar menüsünden bağlantı bilgilerini girip kaydet.")))
        return;
    TfrmRestoreWizard sihirbaz(this);
    sihirbaz.SetAyar(FAyar);
    sihirbaz.exec();
}

bool TfrmMain::AyarSifresiDogru(const QString& baslik)
{
    // Asked anew every time; a correct answer is not remembered.
    if (FAyar.AyarSifresi.isEmpty())
        return true;
    QString girilen;
    if (!Diyaloglar::Girdi(this, baslik, QStringLiteral("Yönetici şifresi:"), girilen, true))
        return false;
    if (girilen != FAyar.AyarSifresi) {
        Diyaloglar::Hata(this, QStringLiteral("Hatalı şifre."));
        return false;
    }
    return true;
}

void TfrmMain::lblZamanlamaClick()
{
    Korumali(this, [this] {
        if (!AyarSifresiDogru(QStringLiteral("Zamanlama")))
            return;
        TfrmZamanlama dlg(this);
        dlg.SetAyar(FAyar);
        dlg.exec();
    });
}

void TfrmMain::lblAyarlarClick()
{
    Korumali(this, [this] {
        if (!AyarSifresiDogru(QStringLiteral("Ayarlar")))
            return;
        TfrmSettings dlg(this);
        dlg.SetAyar(FAyar);
        if (dlg.exec() != QDialog::Accepted)
            return;
        // When saving fails, FAyar holds the new record all the same; the status stays.
        FAyar = dlg.Ayar();
        if (Kaydet())
            DurumuGuncelle();
    });
}

void TfrmMain::lblLogAcClick()
{
    const QString log = LogDosyasi();
    if (QFileInfo::exists(log))
        Diyaloglar::DosyayiAc(log);
    else
        Diyaloglar::Bilgi(this, QStringLiteral("Log dosyası henüz oluşturulmamış."));
}

void TfrmMain::LinkGirdi(QLabel* link)
{
    QFont f = link->font();
    f.setUnderline(true);
    link->setFont(f);
    Gorunum::YaziRengi(link, Gorunum::kMavi);
}

void TfrmMain::LinkCikti(QLabel* link)
{
    // Grey once the mouse has passed, with every style removed.
    QFont f = link->font();
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    link->setFont(f);
    Gorunum::YaziRengi(link, Gorunum::kGri);
}

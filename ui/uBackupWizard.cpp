/*
 * Builds a three-step backup wizard on the shared wizard base. Step one picks the mode. Step two
 * lists the server's databases and, in table mode, their tables. Step three takes the target
 * folder, the ZIP and proof choices, and shows a summary. btnIleriClick drives the steps, checks
 * each step before moving on, and loads the server lists as a step is entered. The last click
 * builds a request and hands it to CalismayiBaslat, which runs the backup and then any proof in
 * the same run; YedeklemeBitti then shows the outcome and, only on success, saves the run's
 * folder, ZIP choice and last-backup data into the settings.
 */
#include "ui/uBackupWizard.h"

#include "core/Metin.h"
#include "db/uDatabase.h"
#include "ui/BaglantiHatasi.h"
#include "ui/Diyaloglar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

using namespace Sihirbaz;

// The three titles match, in order, the three pages handed to FormuKur below.
TfrmBackupWizard::TfrmBackupWizard(QWidget* owner)
    : TSihirbazPenceresi(owner,
                         {QStringLiteral("Adım 1 / 3 — Yedek modu"),
                          QStringLiteral("Adım 2 / 3 — Veritabanı ve tablolar"),
                          QStringLiteral("Adım 3 / 3 — Hedef ve onay")},
                         QStringLiteral("✓ YEDEK AL"))
{
    setObjectName(QStringLiteral("frmBackupWizard"));
    PencereyiAyarla(this, 560, 494, QStringLiteral("Yedek Al - Kelmor"));
    // The page order matters: btnIleriClick treats index 0, 1 and 2 as mode, database and target.
    FormuKur(Gorunum::kYesil, 54, {Adim1Kur(), Adim2Kur(), Adim3Kur()});
}

// ---------------------------------------------------------------- the form

QWidget* TfrmBackupWizard::Adim1Kur()
{
    // Keep the three choices in the order SeciliMod expects, which maps them to bmTam, bmSadeceDB
    // and bmTablolar.
    return ModSayfasiYap(
        FMod, QStringLiteral("Ne yedeklemek istiyorsun?"),
        {QStringLiteral("Tam yedek (önerilir)"),
         QStringLiteral("Procedure, trigger, event ve view dahil her sey yedeklenir")},
        {QStringLiteral("Sadece veritabanı"), QStringLiteral("Sadece tablo yapilari ve veriler yedeklenir")},
        {QStringLiteral("Seçili tablolar"), QStringLiteral("Sadece sectigin tablolar yedeklenir")});
}

QWidget* TfrmBackupWizard::Adim2Kur()
{
    QWidget* s = Sayfa("tsAdim2");
    auto* d = new QVBoxLayout(s);
    d->setContentsMargins(24, 12, 24, 8);
    d->addWidget(Etiket(s, "lblAdim2Baslik", QStringLiteral("Veritabanı ve (varsa) tablo seç"), Yazi(21, true)));
    auto* satir = new QHBoxLayout;
    satir->addWidget(Etiket(s, "lblDBLabel", QStringLiteral("Veritabanı :"), Yazi(12)));
    // Not editable, so only a name from the server's list can be chosen; the text is empty only
    // when that list is empty, and btnIleriClick refuses that case.
    cbVeritabani = new QComboBox(s);
    cbVeritabani->setObjectName(QStringLiteral("cbVeritabani"));
    cbVeritabani->setEditable(false);
    satir->addWidget(cbVeritabani, 1);
    d->addLayout(satir);
    // This table group is FTablo: TablolariYukle fills it, and VeritabanlariniYukle shows it only
    // in table mode.
    TabloGrubuKur(s, d, QStringLiteral("Tablolar:"), QStringLiteral("0 / 0 seçili"),
                  QStringLiteral("Tablolar yukleniyor..."));

    // Only a person's pick runs the change handler; code that selects calls it itself.
    connect(cbVeritabani, &QComboBox::activated, this, &TfrmBackupWizard::cbVeritabaniChange);
    return s;
}

QWidget* TfrmBackupWizard::Adim3Kur()
{
    QWidget* s = Sayfa("tsAdim3");
    auto* d = new QVBoxLayout(s);
    d->setContentsMargins(24, 12, 24, 12);
    d->addWidget(Etiket(s, "lblAdim3Baslik", QStringLiteral("Hedef klasör ve onay"), Yazi(21, true)));
    d->addSpacing(6);
    d->addWidget(Etiket(s, "lblKlasorLabel", QStringLiteral("Yedek klasörü"), Yazi(12)));
    auto* satir = new QHBoxLayout;
    edtKlasor = new QLineEdit(s);
    edtKlasor->setObjectName(QStringLiteral("edtKlasor"));
    auto* btnKlasorSec = Dugme(s, "btnKlasorSec", QStringLiteral("Gözat..."));
    satir->addWidget(edtKlasor, 1);
    satir->addWidget(btnKlasorSec);
    d->addLayout(satir);
    chkZip = new QCheckBox(QStringLiteral("ZIP olarak sıkıştır"), s);
    chkZip->setObjectName(QStringLiteral("chkZip"));
    chkZip->setFont(Yazi(12, true));
    // FormShow overwrites this default from the settings each time the wizard is shown.
    chkZip->setChecked(true);
    d->addWidget(chkZip);
    chkDogrula = new QCheckBox(QStringLiteral("Yedeği deneme geri yüklemesiyle doğrula"), s);
    chkDogrula->setObjectName(QStringLiteral("chkDogrula"));
    chkDogrula->setFont(Yazi(12, true));
    d->addWidget(chkDogrula);
    d->addSpacing(6);
    d->addWidget(Etiket(s, "lblOzetBaslik", QStringLiteral("Özet:"), Yazi(12, true)));
    memOzet = OzetKutusu(s);
    d->addWidget(memOzet, 1);
    connect(btnKlasorSec, &QPushButton::clicked, this, &TfrmBackupWizard::btnKlasorSecClick);
    return s;
}

void TfrmBackupWizard::SonucDugmeleriKur(QWidget* sayfa, QHBoxLayout* satir)
{
    // The open-folder button sits in the result row and stays hidden until a run succeeds.
    btnKlasorAc = Dugme(sayfa, "btnKlasorAc", QStringLiteral("Klasorü Aç"));
    btnKlasorAc->hide();
    satir->addWidget(btnKlasorAc);
    connect(btnKlasorAc, &QPushButton::clicked, this, &TfrmBackupWizard::btnKlasorAcClick);
}

// ---------------------------------------------------------------- steps

void TfrmBackupWizard::FormShow()
{
    // Each showing starts in full mode and takes the folder, ZIP and proof choices from the
    // settings copy. Only a level of dzDeneme or above ticks the box; with a lower non-zero level
    // the box stays clear, and DogrulamaDuzeyi still gives dzArsiv. The table list is cleared so
    // tables from an earlier showing do not linger.
    FMod.rbTam->setChecked(true);
    edtKlasor->setText(FAyar.YedekKlasoru);
    chkZip->setChecked(FAyar.ZipYap);
    chkDogrula->setChecked(FAyar.Dogrulama >= dzDeneme);
    FTablo.lstTablolar->clear();
}

void TfrmBackupWizard::AdimGuncelle()
{
    // Index 3 and beyond lies past the three steps, so İleri is not made the default there.
    TSihirbazPenceresi::AdimGuncelle();
    // This wizard names İleri the default button again on every step.
    if (pcAdimlar->currentIndex() < 3)
        FAlt.btnIleri->setDefault(true);
}

void TfrmBackupWizard::btnIleriClick()
{
    switch (pcAdimlar->currentIndex()) {
    case 0:
        // The page is switched before loading, so a failed load can send the wizard back to step
        // 1. Databases are reloaded each time step 2 is entered, which also applies a changed mode
        // to the table group.
        pcAdimlar->setCurrentIndex(1);
        VeritabanlariniYukle();
        AdimGuncelle();
        break;
    case 1:
        // Empty only when the server returned no databases.
        if (cbVeritabani->currentText().isEmpty()) {
            Diyaloglar::Bilgi(this, QStringLiteral("Lutfen bir veritabanı seçin."));
            return;
        }
        if (SeciliMod() == bmTablolar && IsaretliTablolar().isEmpty()) {
            Diyaloglar::Bilgi(this, QStringLiteral("En az bir tablo işaretleyin."));
            return;
        }
        pcAdimlar->setCurrentIndex(2);
        // The summary is built as step 3 is entered, from the values on the first two steps.
        OzetiHazirla();
        AdimGuncelle();
        break;
    case 2:
        // The folder need not exist: the run creates it.
        if (KirpAscii(edtKlasor->text()).isEmpty()) {
            Diyaloglar::Bilgi(this, QStringLiteral("Yedek klasoru belirtin."));
            return;
        }
        // The folder is set; from here the run is started.
        YedeklemeyiBaslat();
        break;
    default:
        break;
    }
}

TYedekMod TfrmBackupWizard::SeciliMod() const { return FMod.Secili(bmTam, bmSadeceDB, bmTablolar); }

// ---------------------------------------------------------------- databases and tables

void TfrmBackupWizard::VeritabanlariniYukle()
{
    // Cleared first, so a failed query leaves the combo empty rather than showing an old list.
    cbVeritabani->clear();
    QString hata;
    QStringList adlar;
    {
        // kum lives only for the block around the blocking server call.
        KumSaati kum;
        adlar = TDB::Veritabanlari(FAyar, hata);
    }
    if (!hata.isEmpty()) {
        // After the error the wizard returns to step 1, so the user is not left on an empty step
        // 2.
        Diyaloglar::Hata(this, QStringLiteral("Veritabanları alinamadı:\r\n") + BaglantiHatasi(hata, FAyar));
        pcAdimlar->setCurrentIndex(0);
        AdimGuncelle();
        return;
    }
    cbVeritabani->addItems(adlar);
    if (cbVeritabani->count() > 0) {
        // Setting the index in code does not emit activated, so the change handler is called
        // directly to load the first database's tables in table mode.
        cbVeritabani->setCurrentIndex(0);
        cbVeritabaniChange();
    }
    FTablo.Goster(SeciliMod() == bmTablolar);
}

void TfrmBackupWizard::cbVeritabaniChange()
{
    // The other modes need no table list, so the server is not asked.
    if (SeciliMod() == bmTablolar)
        TablolariYukle();
}

void TfrmBackupWizard::TablolariYukle()
{
    const QString db = cbVeritabani->currentText();
    if (db.isEmpty())
        return;
    FTablo.lblYukleniyor->show();
    FTablo.lstTablolar->clear();
    // Paint the label before the call blocks.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QString hata;
    {
        KumSaati kum;
        // FTumTablolar keeps the full list; TablolariFiltrele builds the visible list from it. On
        // error the visible list stays cleared.
        FTumTablolar = TDB::Tablolar(FAyar, db, hata);
    }
    FTablo.lblYukleniyor->hide();
    if (!hata.isEmpty())
        Diyaloglar::Hata(this, QStringLiteral("Tablolar alınamadı:\r\n") + BaglantiHatasi(hata, FAyar));
    else
        TablolariFiltrele();
}

void TfrmBackupWizard::OzetiHazirla()
{
    memOzet->clear();
    SatirEkle(memOzet, QStringLiteral("Veritabanı: ") + cbVeritabani->currentText());
    switch (SeciliMod()) {
    case bmTam:
        SatirEkle(memOzet, QStringLiteral("Mod: Tam yedek (her şey dahil)"));
        break;
    case bmSadeceDB:
        SatirEkle(memOzet, QStringLiteral("Mod: Sadece sema + veri"));
        break;
    case bmTablolar:
        SatirEkle(memOzet, QStringLiteral("Mod: %1 tablo seçili").arg(IsaretliTablolar().size()));
        break;
    }
    SatirEkle(memOzet, QStringLiteral("Hedef klasör: ") + edtKlasor->text());
    SatirEkle(memOzet, chkZip->isChecked() ? QStringLiteral("ZIP olarak sıkıştırılacak")
                                           : QStringLiteral("SQL dosyası olarak kaydedilecek"));
    // Example: box ticked gives dzDeneme and the two-part line; box clear with a settings level
    // above dzYok gives dzArsiv and archive check only; otherwise the line reads none.
    const int duzey = DogrulamaDuzeyi();
    SatirEkle(memOzet, duzey >= dzDeneme ? QStringLiteral("Doğrulama: arşiv denetimi ve deneme geri yüklemesi")
                       : duzey > dzYok   ? QStringLiteral("Doğrulama: arşiv denetimi")
                                         : QStringLiteral("Doğrulama: yok"));
    // Moves the cursor to the start so the first line shows, not the last one added.
    memOzet->moveCursor(QTextCursor::Start);
}

void TfrmBackupWizard::btnKlasorSecClick()
{
    QString klasor;
    // A cancelled dialog leaves the typed folder unchanged.
    if (Diyaloglar::KlasorSec(this, QStringLiteral("Yedek klasörü"), edtKlasor->text(), klasor))
        edtKlasor->setText(klasor);
}

void TfrmBackupWizard::btnKlasorAcClick()
{
    // FSonDosya is set only by a successful run and cleared by a failed one.
    if (!FSonDosya.isEmpty())
        Diyaloglar::KlasordeGoster(FSonDosya);
}

// ---------------------------------------------------------------- the run

void TfrmBackupWizard::YedeklemeyiBaslat()
{
    // If the base does not switch to the result page, no run starts.
    if (!SonucSayfasinaGec())
        return;
    // Hides the button left visible by an earlier successful run.
    btnKlasorAc->hide();

    // The request is filled now and captured by value, so the worker reads no widgets while it
    // runs.
    TYedekIstegi istek;
    istek.Ayar = FAyar;
    istek.Veritabani = cbVeritabani->currentText();
    istek.YedekMod = SeciliMod();
    if (istek.YedekMod == bmTablolar)
        istek.Tablolar = IsaretliTablolar();
    istek.HedefKlasor = KirpAscii(edtKlasor->text());
    istek.ZipYap = chkZip->isChecked();
    // True for both the archive level and the test-restore level.
    istek.Dogrulanacak = DogrulamaDuzeyi() > dzYok;

    // The proof runs on the same worker, its lines in the same log: a backup that fails
    // it is a failed backup.
    auto sonuc = std::make_shared<TYedekSonuc>();
    // Both lambdas share these results: the worker writes them and the finish handler reads them,
    // and they stay alive until both are done.
    auto dogrulama = std::make_shared<TDogrulamaSonucu>();
    CalismayiBaslat(
        istek.HedefKlasor,
        [istek, sonuc, dogrulama, duzey = DogrulamaDuzeyi()](const TLogProc& log, const TIlerlemeProc& ilerleme) {
            *sonuc = YedekAl(istek, log, ilerleme);
            // A proof runs only after a successful backup, at the level taken when the run
            // started.
            if (sonuc->Basarili && duzey > dzYok) {
                *dogrulama =
                    YedegiDogrula(sonuc->DosyaYolu, duzey, istek.Ayar, log, ilerleme, sonuc->AkanDogrulama.get());
                if (!dogrulama->Basarili) {
                    // A failed proof makes the whole backup fail, so YedeklemeBitti shows failure
                    // and saves nothing.
                    sonuc->Basarili = false;
                    sonuc->Hata = QStringLiteral("Yedek dogrulanamadi: ") + dogrulama->TamHata();
                }
            }
        },
        [this, sonuc, dogrulama, klasor = istek.HedefKlasor, zip = istek.ZipYap](const QString& h) {
            // Folder and ZIP choice come from the request, so the saved settings match what ran,
            // not what the fields show now.
            YedeklemeBitti(*sonuc, *dogrulama, h, klasor, zip);
        });
}

int TfrmBackupWizard::DogrulamaDuzeyi() const
{
    // The box asks for the test restore; without it the archive check stays unless the
    // settings turned the proof off.
    if (chkDogrula->isChecked())
        return dzDeneme;
    // Box clear: a settings level above dzYok falls back to the archive check, and anything else
    // means no proof.
    return FAyar.Dogrulama > dzYok ? dzArsiv : dzYok;
}

void TfrmBackupWizard::YedeklemeBitti(const TYedekSonuc& sonuc, const TDogrulamaSonucu& dogrulama,
                                      const QString& kacanHata, const QString& klasor, bool zip)
{
    // An error that escaped the worker fails the run even when the result says success.
    const bool basarili = kacanHata.isEmpty() && sonuc.Basarili;
    SonucBasligi(basarili, QStringLiteral("✓  Yedekleme başarılı"), QStringLiteral("✗  Yedekleme başarısız"));
    btnKlasorAc->setVisible(basarili);
    if (!basarili) {
        // Cleared, so the open-folder handler has no stale file.
        FSonDosya.clear();
        return;
    }
    FSonDosya = sonuc.DosyaYolu;
    FAyar.YedekKlasoru = klasor;
    FAyar.ZipYap = zip;
    // Stored as plain text in this format, and the main window shows it as it stands.
    FAyar.SonYedek = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    FAyar.SonYedekDosya = sonuc.DosyaYolu;
    FAyar.SonYedekDogrulandi = dogrulama.Basarili;
    try {
        // A failed save goes to the log only; the result stays marked as successful.
        AyarlariKaydet(FAyar);
    } catch (const std::exception& e) {
        LogSatiriEkle(QStringLiteral("HATA: ") + HataMesaji(e));
    }
}

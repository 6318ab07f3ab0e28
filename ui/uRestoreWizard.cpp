/*
 * Builds a three-step restore wizard on the same wizard base. The steps are mode, source file and
 * target database with a summary. The source step can read the file's tables and verify the file.
 * Both jobs run through IsiBaslat, with the window's controls locked until the finish handler
 * unlocks them. The final step asks before overwriting an existing database, then hands a request
 * to CalismayiBaslat, whose result RestoreBitti shows. Unlike the backup wizard, it keeps the
 * file, tables and target between showings and saves no settings.
 */
#include "ui/uRestoreWizard.h"

#include "core/Metin.h"
#include "db/uDatabase.h"
#include "ui/Diyaloglar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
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

namespace {
// Title and filter for the open dialog in btnDosyaSecClick; the filter's first entry accepts both
// .sql and .zip.
const QString kDosyaBasligi = QStringLiteral("Geri yuklenecek dosyayi sec");
const QString kDosyaFiltresi = QStringLiteral("SQL veya ZIP (*.sql *.zip);;SQL (*.sql);;ZIP (*.zip);;Tum dosyalar (*)");
} // namespace

TfrmRestoreWizard::TfrmRestoreWizard(QWidget* owner)
    : TSihirbazPenceresi(owner,
                         {QStringLiteral("Adım 1 / 3 — Geri yükleme modu"), QStringLiteral("Adım 2 / 3 — Kaynak dosya"),
                          QStringLiteral("Adım 3 / 3 — Hedef ve onay")},
                         QStringLiteral("✓ GERI YUKLE"))
{
    setObjectName(QStringLiteral("frmRestoreWizard"));
    PencereyiAyarla(this, 560, 534, QStringLiteral("Geri Yukle - Kelmor"));
    // The step label's font and background are set after FormuKur has created it, and
    // BoyutuSabitle runs once all the widgets exist.
    FormuKur(kBordo, 60, {Adim1Kur(), Adim2Kur(), Adim3Kur()});
    FAlt.lblAdimEtiket->setFont(Gorunum::Font(13, false, QStringLiteral("Verdana")));
    ZeminRengi(FAlt.lblAdimEtiket, QColor(216, 216, 216));
    BoyutuSabitle();
}

// ---------------------------------------------------------------- the form

QWidget* TfrmRestoreWizard::Adim1Kur()
{
    return ModSayfasiYap(
        FMod, QStringLiteral("Geri yükleme modunu seç"),
        {QStringLiteral("Tam yükleme (önerilir)"), QStringLiteral("Dosyadaki her şey olduğu gibi yüklenir")},
        {QStringLiteral("Sadece veritabanı"), QStringLiteral("Sema ve veri (DROP komutları dahil)")},
        {QStringLiteral("Seçili tablolar"), QStringLiteral("Sadece seçtigin tablolar dosyadan yuklenir")});
}

QWidget* TfrmRestoreWizard::Adim2Kur()
{
    QWidget* s = Sayfa("tsAdim2");
    auto* d = new QVBoxLayout(s);
    d->setContentsMargins(24, 12, 24, 8);
    d->addWidget(Etiket(s, "lblAdim2Baslik", QStringLiteral("Kaynak dosyayı seç"), Yazi(19, true)));
    d->addWidget(Etiket(s, "lblDosyaLabel", QStringLiteral("Yedek dosyası:"), Yazi(12)));
    auto* satir = new QHBoxLayout;
    edtDosya = new QLineEdit(s);
    edtDosya->setObjectName(QStringLiteral("edtDosya"));
    edtDosya->setReadOnly(true); // the path comes only from the open dialog
    // Both buttons are also disabled by OkurkenKilitle while a file is being read or verified.
    btnDosyaSec = Dugme(s, "btnDosyaSec", QStringLiteral("Seç..."));
    btnDogrula = Dugme(s, "btnDogrula", QStringLiteral("Doğrula"));
    satir->addWidget(edtDosya, 1);
    satir->addWidget(btnDosyaSec);
    satir->addWidget(btnDogrula);
    d->addLayout(satir);
    // This table group is FTablo; step 2 shows it only in table mode.
    TabloGrubuKur(s, d, QStringLiteral("Dosyadaki tablolar:"), QStringLiteral("0 / 0 Seçili"),
                  QStringLiteral("Dosya okunuyor..."));

    connect(btnDosyaSec, &QPushButton::clicked, this, &TfrmRestoreWizard::btnDosyaSecClick);
    connect(btnDogrula, &QPushButton::clicked, this, &TfrmRestoreWizard::btnDogrulaClick);
    return s;
}

QWidget* TfrmRestoreWizard::Adim3Kur()
{
    QWidget* s = Sayfa("tsAdim3");
    auto* d = new QVBoxLayout(s);
    d->setContentsMargins(24, 12, 24, 12);
    d->addWidget(Etiket(s, "lblAdim3Baslik", QStringLiteral("Hedef ve onay"), Yazi(16, true)));
    d->addSpacing(6);
    d->addWidget(Etiket(s, "lblHedefLabel", QStringLiteral("Hedef veritabanı:"), Yazi(12)));
    cbHedef = new QComboBox(s);
    cbHedef->setObjectName(QStringLiteral("cbHedef"));
    // Editable, so a database that does not exist yet can be named as the target.
    cbHedef->setEditable(true);
    cbHedef->setInsertPolicy(QComboBox::NoInsert); // a typed name is a target, not a new entry
    d->addWidget(cbHedef);
    QLabel* ipucu = Etiket(s, "lblHedefIpucu", QStringLiteral("Mevcut DB sec veya yeni ad yaz"), Yazi(12));
    YaziRengi(ipucu, kGri);
    d->addWidget(ipucu);
    chkOlustur = new QCheckBox(QStringLiteral("Hedef DB yoksa otomatik oluştur"), s);
    chkOlustur->setObjectName(QStringLiteral("chkOlustur"));
    chkOlustur->setChecked(true);
    d->addWidget(chkOlustur);
    d->addSpacing(6);
    d->addWidget(Etiket(s, "lblOzetBaslik", QStringLiteral("Özet:"), Yazi(12, true)));
    memOzet = OzetKutusu(s);
    d->addWidget(memOzet, 1);
    // The summary is what the overwrite question and the run will use: it follows every
    // change of the target and of the check box on this step.
    const auto ozetTazele = [this] {
        // The null check covers changes that fire while pages are still built, before pcAdimlar is
        // set; on other steps the summary is not touched.
        if (pcAdimlar && pcAdimlar->currentIndex() == 2)
            OzetiHazirla();
    };
    connect(cbHedef, &QComboBox::editTextChanged, this, ozetTazele);
    connect(chkOlustur, &QCheckBox::toggled, this, ozetTazele);
    return s;
}

// ---------------------------------------------------------------- steps

void TfrmRestoreWizard::FormShow()
{
    // The file, its tables and the target stay as an earlier showing left them.
    FMod.rbTam->setChecked(true);
    // Only the mode and the create box are reset; the target combo keeps its text.
    chkOlustur->setChecked(true);
}

void TfrmRestoreWizard::btnIleriClick()
{
    switch (pcAdimlar->currentIndex()) {
    case 0:
        // Tables are read when a file is chosen, not here.
        pcAdimlar->setCurrentIndex(1);
        // Only shows or hides the group. Tables are read by btnDosyaSecClick in table mode, so a
        // file chosen under another mode leaves the list empty until it is chosen again.
        FTablo.Goster(SeciliMod() == rmTablolar);
        AdimGuncelle();
        break;
    case 1:
        if (KirpAscii(edtDosya->text()).isEmpty()) {
            Diyaloglar::Bilgi(this, QStringLiteral("Geri yüklenecek dosyayı seç."));
            return;
        }
        // The file may have been moved or deleted since it was chosen.
        if (!QFileInfo(edtDosya->text()).isFile()) {
            Diyaloglar::Hata(this, QStringLiteral("Dosya bulunamadı."));
            return;
        }
        // Table mode needs at least one ticked table.
        if (SeciliMod() == rmTablolar && IsaretliTablolar().isEmpty()) {
            Diyaloglar::Bilgi(this, QStringLiteral("En az bir tablo işaretleyin."));
            return;
        }
        // The page is set before the refill, so the summary handler's step-3 check already holds
        // while HedefleriDoldur changes the combo; OzetiHazirla then builds it once more.
        pcAdimlar->setCurrentIndex(2);
        HedefleriDoldur();
        OzetiHazirla();
        AdimGuncelle();
        break;
    case 2: {
        // The trimmed name is what is checked here and sent to the run.
        const QString hedef = KirpAscii(cbHedef->currentText());
        if (hedef.isEmpty()) {
            Diyaloglar::Bilgi(this, QStringLiteral("Hedef veritabanı belirt."));
            return;
        }
        bool var;
        {
            KumSaati kum;
            // A blocking server call, wrapped in kum for its length.
            var = TDB::VeritabaniVarMi(FAyar, hedef);
        }
        // A missing database is the run's business (it creates it when asked).
        if (var && !Diyaloglar::UyariSorusu(
                       this, QStringLiteral("\"%1\" veritabanı zaten var.\r\n\r\nMevcut tabloların uzerine "
                                            "yazılacak. Devam edilsin mi?")
                                 .arg(hedef)))
            return;
        // Reached for a new database, or for an existing one once the overwrite is confirmed.
        RestoreYap();
        break;
    }
    default:
        break;
    }
}

// Maps the ticked choice to rmTam, rmSadeceDB or rmTablolar, in the order the mode page lists
// them.
TRestoreMod TfrmRestoreWizard::SeciliMod() const { return FMod.Secili(rmTam, rmSadeceDB, rmTablolar); }

// ---------------------------------------------------------------- file and tables

void TfrmRestoreWizard::btnDosyaSecClick()
{
    // dosya goes in as the start folder and comes back as the chosen path.
    QString dosya = FAyar.YedekKlasoru; // where the dialog starts
    if (!Diyaloglar::DosyaAc(this, kDosyaBasligi, kDosyaFiltresi, dosya))
        return;
    edtDosya->setText(dosya);
    // Tables are read only in table mode; other modes need no list.
    if (SeciliMod() == rmTablolar)
        DosyadanTablolariYukle();
}

void TfrmRestoreWizard::DosyadanTablolariYukle()
{
    const QString dosya = edtDosya->text();
    // Nothing starts for a missing file or while a worker is already busy.
    if (!QFileInfo(dosya).isFile() || Calisiyor())
        return;
    FTablo.lblYukleniyor->show();
    FTablo.lstTablolar->clear();
    // Locked until DosyaOkundu unlocks it in either outcome.
    OkurkenKilitle(true);
    // A big backup takes a while to read: the worker reads it and the window stays
    // alive meanwhile.
    auto tablolar = std::make_shared<QStringList>();
    // The worker's log is swapped for one that drops every line. The list is shared, so the finish
    // handler reads what the worker wrote, and an escaped error arrives as h.
    IsiBaslat(
        [dosya, tablolar](const TLogProc&) {
            // A file without recognisable tables, or a ZIP that cannot be opened, gives an empty list.
            *tablolar = DosyadakiTablolar(dosya, TLogProc([](const QString&) {}));
        },
        [this, tablolar](const QString& h) { DosyaOkundu(*tablolar, h); });
}

void TfrmRestoreWizard::btnDogrulaClick()
{
    const QString dosya = edtDosya->text();
    // Same guards as reading tables: an existing file and no busy worker.
    if (!QFileInfo(dosya).isFile() || Calisiyor())
        return;
    // The archive check touches no database; the test restore only when asked for.
    const bool deneme = Diyaloglar::Soru(
        this, QStringLiteral("Doğrula"),
        QStringLiteral("Arşiv denetimine ek olarak deneme geri yüklemesi de yapılsın mı?\r\n(Yedek geçici bir "
                       "veritabanına yüklenir, sayılar karşılaştırılır ve veritabanı silinir.)"));
    // The finish handler below unlocks first, before any message box.
    OkurkenKilitle(true);
    auto sonuc = std::make_shared<TDogrulamaSonucu>();
    // The worker gets its own copy of the settings, captured when verifying starts.
    IsiBaslat([dosya, deneme, sonuc, ayar = FAyar](
                  const TLogProc&) { *sonuc = YedekDogrula(dosya, deneme, ayar, TLogProc([](const QString&) {})); },
              [this, sonuc](const QString& h) {
                  OkurkenKilitle(false);
                  // Three outcomes: an escaped error, a passed check with its summary (plus a line
                  // when the test restore ran), or the check's full error.
                  if (!h.isEmpty())
                      Diyaloglar::Hata(this, h);
                  else if (sonuc->Basarili)
                      Diyaloglar::Bilgi(
                          this, QStringLiteral("Yedek doğrulandı.\r\n") + sonuc->Ozet() +
                                    (sonuc->Denendi ? QStringLiteral("\r\nDeneme geri yüklemesi tamam.") : QString()));
                  else
                      Diyaloglar::Hata(this, QStringLiteral("Yedek doğrulanamadı:\r\n") + sonuc->TamHata());
              });
}

void TfrmRestoreWizard::DosyaOkundu(const QStringList& tablolar, const QString& kacanHata)
{
    // Unlocked in both branches, so a failed read never leaves the window locked.
    OkurkenKilitle(false);
    FTablo.lblYukleniyor->hide();
    if (kacanHata.isEmpty()) {
        // The full list is replaced only on a clean read; TablolariFiltrele then builds the
        // visible list from it.
        FTumTablolar = tablolar;
        TablolariFiltrele();
    } else {
        // A script that cannot be read at all: the list stays empty.
        Diyaloglar::Hata(this, kacanHata);
    }
}

void TfrmRestoreWizard::OkurkenKilitle(bool kilitli)
{
    // Back, next, file, verify and the table search and select buttons are all disabled together,
    // so nothing can start a second job or change the selection mid-read.
    for (QWidget* w : std::initializer_list<QWidget*>{FAlt.btnGeri, FAlt.btnIleri, btnDosyaSec, btnDogrula,
                                                      FTablo.edtAra, FTablo.btnTumu, FTablo.btnHicbiri})
        w->setEnabled(!kilitli);
    if (kilitli)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void TfrmRestoreWizard::HedefleriDoldur()
{
    // A name typed on an earlier visit survives the refill.
    const QString yazilan = cbHedef->currentText();
    // The typed name was saved above, because clearing the combo also clears its edit text.
    cbHedef->clear();
    QString hata;
    QStringList adlar;
    {
        KumSaati kum;
        adlar = TDB::Veritabanlari(FAyar, hata);
    }
    // A failed list is silent: a target can still be typed.
    if (hata.isEmpty())
        cbHedef->addItems(adlar);
    // A typed name wins; otherwise the first database on the server is preselected.
    if (!yazilan.isEmpty())
        cbHedef->setEditText(yazilan);
    else if (cbHedef->count() > 0)
        cbHedef->setCurrentIndex(0);
}

void TfrmRestoreWizard::OzetiHazirla()
{
    memOzet->clear();
    // Only the file's name is shown, not its folder.
    SatirEkle(memOzet, QStringLiteral("Kaynak dosya: ") + QFileInfo(edtDosya->text()).fileName());
    switch (SeciliMod()) {
    case rmTam:
        SatirEkle(memOzet, QStringLiteral("Mod: Tam yükleme"));
        break;
    case rmSadeceDB:
        SatirEkle(memOzet, QStringLiteral("Mod: Sema + veri"));
        break;
    case rmTablolar:
        SatirEkle(memOzet, QStringLiteral("Mod: %1 tablo seçili").arg(IsaretliTablolar().size()));
        break;
    }
    SatirEkle(memOzet, QStringLiteral("Hedef veritabanı: ") + cbHedef->currentText());
    if (chkOlustur->isChecked())
        SatirEkle(memOzet, QStringLiteral("Hedef DB yoksa otomatik oluşturulacak"));
    memOzet->moveCursor(QTextCursor::Start);
}

// ---------------------------------------------------------------- the run

void TfrmRestoreWizard::RestoreYap()
{
    // If the base does not switch to the result page, no restore starts.
    if (!SonucSayfasinaGec())
        return;

    TRestoreIstegi istek;
    istek.Ayar = FAyar;
    istek.KaynakDosya = edtDosya->text();
    // Trimmed the same way as on the overwrite check, so the run targets the name that was asked
    // about.
    istek.HedefVeritabani = KirpAscii(cbHedef->currentText());
    istek.RestoreMod = SeciliMod();
    istek.DBOlustur = chkOlustur->isChecked();
    // Tables are sent only in table mode.
    if (istek.RestoreMod == rmTablolar)
        istek.SeciliTablolar = IsaretliTablolar();

    auto sonuc = std::make_shared<TRestoreSonuc>();
    // An empty string goes where the backup wizard passes its target folder.
    CalismayiBaslat(
        QString(),
        [istek, sonuc](const TLogProc& log, const TIlerlemeProc& ilerleme) {
            *sonuc = GeriYukle(istek, log, ilerleme);
        },
        [this, sonuc](const QString& h) { RestoreBitti(*sonuc, h); });
}

void TfrmRestoreWizard::RestoreBitti(const TRestoreSonuc& sonuc, const QString& kacanHata)
{
    // The engine has told its failure through the log already, as the backup's does.
    const bool basarili = kacanHata.isEmpty() && sonuc.Basarili;
    // Only the result header is set: a restore stores no settings and has no open-folder button.
    SonucBasligi(basarili, QStringLiteral("✓  Geri yükleme başarılı"), QStringLiteral("✗  Geri yükleme başarısız"));
}

/*
 * Runs a wizard dialog: the subclass supplies three step pages and the forward logic, while this
 * base adds the result page, the bottom bar, going back, and one job at a time on a TCalismaIsi
 * with its log shown live. The constructor makes the worker and routes its log lines to the memo.
 * The subclass's constructor then calls FormuKur, which builds the result page and fixes the size.
 * Each non-spontaneous showing returns to step 1 and calls FormShow. A run goes through
 * SonucSayfasinaGec, then CalismayiBaslat; a close asked for during the job is carried out after
 * the job's callback.
 */
#include "ui/SihirbazPenceresi.h"

#include "ui/CalismaGostergesi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

using namespace Sihirbaz;

TSihirbazPenceresi::TSihirbazPenceresi(QWidget* owner, const QStringList& adimEtiketleri, const QString& sonDugme)
    : QDialog(owner), FAdimEtiketleri(adimEtiketleri + QStringList{QStringLiteral("Tamamlandı")}), FSonDugme(sonDugme),
      FIs(new TCalismaIsi(this))
{
    connect(FIs, &TCalismaIsi::Satir, this, &TSihirbazPenceresi::LogSatiriEkle);
}

void TSihirbazPenceresi::IlerlemeBaglantisi()
{
    // Called from SonucKur only after FGosterge exists.
    connect(FIs, &TCalismaIsi::Ilerleme, FGosterge, &TCalismaGostergesi::IlerlemeGoster);
}

void TSihirbazPenceresi::SetAyar(const TKelmorAyar& ayar) { FAyar = ayar; }
TKelmorAyar TSihirbazPenceresi::Ayar() const { return FAyar; }

// ---------------------------------------------------------------- the form

void TSihirbazPenceresi::FormuKur(const QColor& bantRengi, int altYukseklik, const QList<QWidget*>& adimlar)
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    ZeminRengi(Panel1, bantRengi);

    pcAdimlar = new QStackedWidget(this);
    pcAdimlar->setObjectName(QStringLiteral("pcAdimlar"));
    for (QWidget* adim : adimlar)
        pcAdimlar->addWidget(adim);
    // The result page follows the subclass's pages. AdimGuncelle, btnGeriClick and
    // SonucSayfasinaGec treat index 3 as the result page, so `adimlar` must hold three pages.
    pcAdimlar->addWidget(SonucKur());

    FAlt = AltCubukYap(this, altYukseklik);

    auto* d = new QVBoxLayout(this);
    d->setContentsMargins(0, 0, 0, 0);
    d->setSpacing(0);
    d->addWidget(Panel1);
    d->addWidget(pcAdimlar, 1);
    d->addWidget(FAlt.pnlAlt);

    connect(FAlt.btnIleri, &QPushButton::clicked, this, &TSihirbazPenceresi::btnIleriClick);
    connect(FAlt.btnGeri, &QPushButton::clicked, this, &TSihirbazPenceresi::btnGeriClick);
    // İptal goes through the reject override, so during a job it only marks the window for
    // closing.
    connect(FAlt.btnIptal, &QPushButton::clicked, this, &TSihirbazPenceresi::reject);
    // Runs once every page is in the layout, so minimumSizeHint covers all of them.
    BoyutuSabitle();
}

void TSihirbazPenceresi::BoyutuSabitle()
{
    // The bottom bar shows each step's label and the last step's caption in turn, with all
    // three buttons at once: the size is fixed for the widest of them.
    Gorunum::EnAzGenislik(FAlt.lblAdimEtiket, FAdimEtiketleri);
    // AdimGuncelle swaps btnIleri's caption between "İleri >" and FSonDugme, so its width must
    // hold both.
    Gorunum::EnAzGenislik(FAlt.btnIleri, {FAlt.btnIleri->text(), FSonDugme}, 80);
    // The design's size, or what the steps need when their font needs more room.
    setFixedSize(size().expandedTo(minimumSizeHint()));
}

QWidget* TSihirbazPenceresi::SonucKur()
{
    QWidget* s = Sayfa("tsSonuc");
    auto* d = new QVBoxLayout(s);
    d->setContentsMargins(16, 10, 16, 10);
    lblSonucBaslik = Etiket(s, "lblSonucBaslik", QStringLiteral("Sonuç..."), Yazi(16, true));
    d->addWidget(lblSonucBaslik);
    memLog = LogKutusu(s);
    d->addWidget(memLog, 1);
    auto* satir = new QHBoxLayout;
    FGosterge = new TCalismaGostergesi(s);
    IlerlemeBaglantisi();
    satir->addWidget(FGosterge, 1);
    satir->addStretch(0); // keeps the buttons at the right while the bar is hidden
    SonucDugmeleriKur(s, satir);
    btnKapat = Dugme(s, "btnKapat", QStringLiteral("Kapat"));
    btnKapat->hide();
    satir->addWidget(btnKapat);
    d->addLayout(satir);
    // Kapat is the only way to an Accepted result.
    connect(btnKapat, &QPushButton::clicked, this, &TSihirbazPenceresi::accept);
    return s;
}

void TSihirbazPenceresi::SonucDugmeleriKur(QWidget*, QHBoxLayout*) {}

void TSihirbazPenceresi::TabloGrubuKur(QWidget* sayfa, QBoxLayout* duzen, const QString& baslik, const QString& sayac,
                                       const QString& yukleniyor)
{
    FTablo = TabloGrubuYap(sayfa, duzen, baslik, sayac, yukleniyor);
    connect(FTablo.edtAra, &QLineEdit::textChanged, this, &TSihirbazPenceresi::TablolariFiltrele);
    connect(FTablo.btnTumu, &QPushButton::clicked, this, [this] {
        FTablo.HepsiniIsaretle(true);
        SayaciGuncelle();
    });
    connect(FTablo.btnHicbiri, &QPushButton::clicked, this, [this] {
        FTablo.HepsiniIsaretle(false);
        SayaciGuncelle();
    });
    // itemChanged counts a user's own check; Filtrele and HepsiniIsaretle block that signal, so
    // the code that calls them updates the counter itself.
    connect(FTablo.lstTablolar, &QListWidget::itemChanged, this, &TSihirbazPenceresi::SayaciGuncelle);
}

void TSihirbazPenceresi::TablolariFiltrele()
{
    // Rebuilding drops every check mark, so the counter falls to 0 checked.
    FTablo.Filtrele(FTumTablolar);
    SayaciGuncelle();
}

void TSihirbazPenceresi::SayaciGuncelle() { FTablo.SayaciGuncelle(int(FTumTablolar.size())); }

QStringList TSihirbazPenceresi::IsaretliTablolar() const { return FTablo.Isaretliler(); }

// ---------------------------------------------------------------- window events

void TSihirbazPenceresi::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show, coming from the window system, keeps the current page and the controls
    // as they are.
    if (e->spontaneous())
        return;
    // Centred on the first showing only, so a later showing keeps the window where it was.
    if (!FOrtalandi) {
        Gorunum::EkranOrtala(this);
        FOrtalandi = true;
    }
    pcAdimlar->setCurrentIndex(0);
    FormShow();
    AdimGuncelle();
}

void TSihirbazPenceresi::reject()
{
    // The close box during a job: the window goes once the job has returned.
    if (FIs->Calisiyor()) {
        // Read when the job's Bitti arrives; that handler then closes the window.
        FKapatIstendi = true;
        return;
    }
    QDialog::reject();
}

// ---------------------------------------------------------------- steps

void TSihirbazPenceresi::AdimGuncelle()
{
    const int sayfa = pcAdimlar->currentIndex();
    // qBound keeps the index within the four labels: page 3 shows "Tamamlandı".
    FAlt.lblAdimEtiket->setText(FAdimEtiketleri.value(qBound(0, sayfa, 3)));
    // On the result page, all three bar buttons go; Kapat on the page itself is the way out.
    if (sayfa == 3) {
        FAlt.btnGeri->hide();
        FAlt.btnIleri->hide();
        FAlt.btnIptal->hide();
        return;
    }
    FAlt.btnGeri->setVisible(sayfa > 0);
    FAlt.btnIleri->setVisible(true);
    // Index 2 is the last step, where btnIleri carries FSonDugme.
    FAlt.btnIleri->setText(sayfa == 2 ? FSonDugme : QStringLiteral("İleri >"));
    FAlt.btnIptal->setVisible(true);
}

void TSihirbazPenceresi::btnGeriClick()
{
    const int sayfa = pcAdimlar->currentIndex();
    // There is no going back from step 1 or from the result page.
    if (sayfa > 0 && sayfa < 3) {
        pcAdimlar->setCurrentIndex(sayfa - 1);
        AdimGuncelle();
    }
}

// ---------------------------------------------------------------- the run

bool TSihirbazPenceresi::Calisiyor() const { return FIs->Calisiyor(); }

void TSihirbazPenceresi::IsiBaslat(TCalismaIsi::Is is, std::function<void(const QString& kacanHata)> bitti)
{
    // Adapts a job that only logs to the progress form by ignoring its progress procedure.
    IsiBaslat(TCalismaIsi::IlerlemeliIs([is = std::move(is)](const TLogProc& log, const TIlerlemeProc&) { is(log); }),
              std::move(bitti));
}

void TSihirbazPenceresi::IsiBaslat(TCalismaIsi::IlerlemeliIs is, std::function<void(const QString& kacanHata)> bitti)
{
    auto baglanti = std::make_shared<QMetaObject::Connection>();
    *baglanti = connect(FIs, &TCalismaIsi::Bitti, this, [this, baglanti, bitti = std::move(bitti)](const QString& h) {
        disconnect(*baglanti);
        bitti(h);
        if (FKapatIstendi)
            QDialog::reject();
    });
    // When the worker does not start the job, the handler is dropped so that a later job's end
    // won't run this `bitti`.
    if (!FIs->Baslat(std::move(is)))
        disconnect(*baglanti);
}

bool TSihirbazPenceresi::SonucSayfasinaGec()
{
    if (FIs->Calisiyor())
        return false;
    pcAdimlar->setCurrentIndex(3);
    AdimGuncelle();
    memLog->clear();
    btnKapat->hide();
    lblSonucBaslik->setText(QStringLiteral("Sonuç..."));
    // Clears the green or red left on the headline by an earlier run.
    YaziRengi(lblSonucBaslik, palette().color(QPalette::WindowText));
    return true;
}

void TSihirbazPenceresi::CalismayiBaslat(const QString& izlenenKlasor, TCalismaIsi::IlerlemeliIs is,
                                         std::function<void(const QString& kacanHata)> bitti)
{
    // The gauge starts before the job and stops in the completion handler, before `bitti` runs.
    FGosterge->Baslat(izlenenKlasor);
    IsiBaslat(std::move(is), [this, bitti = std::move(bitti)](const QString& kacanHata) {
        FGosterge->Durdur();
        // An error that escaped the run is a failed run with its message in the log.
        if (!kacanHata.isEmpty())
            LogSatiriEkle(QStringLiteral("HATA: ") + kacanHata);
        bitti(kacanHata);
        // Kapat appears only once the job has returned, so the window can't be accepted mid-run.
        btnKapat->show();
        btnKapat->setDefault(true);
        btnKapat->setFocus();
    });
}

void TSihirbazPenceresi::SonucBasligi(bool basarili, const QString& basariMetni, const QString& hataMetni)
{
    lblSonucBaslik->setText(basarili ? basariMetni : hataMetni);
    YaziRengi(lblSonucBaslik, basarili ? kBasariYesil : kHataKirmizi);
}

// Virtual, so a subclass can see or change each line; the worker's Satir signal arrives here.
void TSihirbazPenceresi::LogSatiriEkle(const QString& satir) { SatirEkle(memLog, satir); }

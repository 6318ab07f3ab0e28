/*
 * A dialog that shows the stored schedule, its next run and the last scheduled run, and lets the
 * user set or remove that schedule. FormShow fills the time editor and a checkable list of
 * databases, and DurumuGoster refreshes the three status labels. The two button handlers call
 * ZamanlamaKur or ZamanlamaKaldir and then run DurumuGoster, so the labels always show the
 * schedule as read back after the change.
 */
#include "ui/uZamanlama.h"

#include "core/SonYedekCalismasi.h"
#include "db/uDatabase.h"
#include "platform/Yollar.h"
#include "platform/Zamanlayici.h"
#include "ui/Diyaloglar.h"
#include "ui/Gorunum.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Creates a word-wrapped label owned by `ust`, so the dialog deletes it, and gives it the object
// name `ad`.
QLabel* Satir(QWidget* ust, const char* ad)
{
    auto* l = new QLabel(ust);
    l->setObjectName(QLatin1String(ad));
    l->setWordWrap(true);
    return l;
}

// Pads the hour and the minute to two digits, so Saat 2 and Dakika 5 give "02:05". The databases
// follow, joined with ", ", and the method comes last in parentheses.
QString Tanim(const TZamanlama& z)
{
    return QStringLiteral("Her gece %1:%2 — %3 (%4)")
        .arg(z.Saat, 2, 10, QLatin1Char('0'))
        .arg(z.Dakika, 2, 10, QLatin1Char('0'))
        .arg(z.Veritabanlari.join(QStringLiteral(", ")), z.Yontem);
}

// Has three outcomes: no run recorded, a run that started but has no result (Bitti false), or a
// finished run. A finished run shows a success word, or c.Satir as the failure text.
QString SonCalismaMetni()
{
    const TSonYedekCalismasi c = SonYedekCalismasi();
    if (!c.Var)
        return QStringLiteral("Son zamanlanmış çalışma: henüz yok");
    const QString zaman = c.Baslangic.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    if (!c.Bitti)
        return QStringLiteral("Son zamanlanmış çalışma: %1 — sonucu yok (yarıda kesildi veya sürüyor)").arg(zaman);
    return QStringLiteral("Son zamanlanmış çalışma: %1 — %2")
        .arg(zaman, c.Basarili ? QStringLiteral("başarılı") : c.Satir);
}

} // namespace

// The time editor starts at 02:30, and FormShow replaces it only when a schedule exists.
TfrmZamanlama::TfrmZamanlama(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmZamanlama"));
    setWindowTitle(QStringLiteral("Zamanlama"));
    auto* dikey = new QVBoxLayout(this);
    lblZamanlama = Satir(this, "lblZamanlama");
    lblSonraki = Satir(this, "lblSonraki");
    lblSonCalisma = Satir(this, "lblSonCalisma");
    for (QLabel* l : {lblZamanlama, lblSonraki, lblSonCalisma})
        dikey->addWidget(l);

    auto* form = new QFormLayout();
    edtSaat = new QTimeEdit(QTime(2, 30), this);
    edtSaat->setObjectName(QStringLiteral("edtSaat"));
    edtSaat->setDisplayFormat(QStringLiteral("HH:mm"));
    form->addRow(QStringLiteral("Saat:"), edtSaat);
    lstVeritabanlari = new QListWidget(this);
    lstVeritabanlari->setObjectName(QStringLiteral("lstVeritabanlari"));
    form->addRow(QStringLiteral("Veritabanları:"), lstVeritabanlari);
    dikey->addLayout(form);
    lblListeHatasi = Satir(this, "lblListeHatasi");
    lblListeHatasi->hide();
    dikey->addWidget(lblListeHatasi);

    auto* butonlar = new QDialogButtonBox(this);
    QPushButton* btnKur = butonlar->addButton(QStringLiteral("Zamanla"), QDialogButtonBox::AcceptRole);
    btnKur->setObjectName(QStringLiteral("btnKur"));
    QPushButton* btnKaldir =
        butonlar->addButton(QStringLiteral("Zamanlamayı Kaldır"), QDialogButtonBox::DestructiveRole);
    btnKaldir->setObjectName(QStringLiteral("btnKaldir"));
    QPushButton* btnKapat = butonlar->addButton(QStringLiteral("Kapat"), QDialogButtonBox::RejectRole);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    dikey->addWidget(butonlar);
    // The buttons do their work and leave the dialog open: the new state shows at once.
    disconnect(butonlar, nullptr, this, nullptr);
    connect(btnKur, &QPushButton::clicked, this, &TfrmZamanlama::btnKurClick);
    connect(btnKaldir, &QPushButton::clicked, this, &TfrmZamanlama::btnKaldirClick);
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored. Reloading only on shows the program triggers keeps the user's unsaved ticks and time.
void TfrmZamanlama::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

// Without a stored schedule, the time editor keeps whatever time it already shows.
void TfrmZamanlama::FormShow()
{
    const TZamanlama z = ZamanlamaOku().Zamanlama;
    if (z.Var())
        edtSaat->setTime(QTime(z.Saat, z.Dakika));
    QString hata;
    QStringList adlar;
    {
        Gorunum::KumSaati kum;
        adlar = TDB::Veritabanlari(FAyar, hata);
    }
    // The error label appears only when the listing set `hata`. Its text is set every time but
    // stays hidden otherwise.
    lblListeHatasi->setVisible(!hata.isEmpty());
    lblListeHatasi->setText(QStringLiteral("Veritabanları listelenemedi: ") + hata);
    // A scheduled name the server no longer lists stays choosable: it is still in the schedule.
    for (const QString& ad : z.Veritabanlari)
        if (!adlar.contains(ad))
            adlar << ad;
    // Each name becomes a checkable item, ticked only when it is in the schedule. For example, if
    // the server lists A and B and the schedule holds B and C, the list shows A, B and C with B
    // and C ticked.
    lstVeritabanlari->clear();
    for (const QString& ad : adlar) {
        auto* oge = new QListWidgetItem(ad, lstVeritabanlari);
        oge->setFlags(oge->flags() | Qt::ItemIsUserCheckable);
        oge->setCheckState(z.Veritabanlari.contains(ad) ? Qt::Checked : Qt::Unchecked);
    }
    DurumuGoster();
}

// Reads the schedule afresh on each call instead of keeping a copy, so the labels follow whatever
// the last change left behind. The next-run label is empty when there is no schedule.
void TfrmZamanlama::DurumuGoster()
{
    const TZamanlama z = ZamanlamaOku().Zamanlama;
    lblZamanlama->setText(z.Var() ? QStringLiteral("Zamanlama: ") + Tanim(z) : QStringLiteral("Zamanlama yok"));
    lblSonraki->setText(
        z.Var() ? QStringLiteral("Sonraki çalışma: ") +
                      SonrakiCalisma(z, QDateTime::currentDateTime()).toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                : QString());
    lblSonCalisma->setText(SonCalismaMetni());
}

// Collects the ticked names in list order and refuses to schedule an empty selection. The
// executable's path goes in with native separators, along with the editor's hour and minute.
void TfrmZamanlama::btnKurClick()
{
    QStringList secili;
    for (int i = 0; i < lstVeritabanlari->count(); ++i)
        if (lstVeritabanlari->item(i)->checkState() == Qt::Checked)
            secili << lstVeritabanlari->item(i)->text();
    if (secili.isEmpty()) {
        Diyaloglar::Mesaj(this, Diyaloglar::Tur::Uyari, QString(), QStringLiteral("En az bir veritabanı seçin."));
        return;
    }
    const QTime t = edtSaat->time();
    TZamanlamaSonucu s;
    {
        Gorunum::KumSaati kum;
        s = ZamanlamaKur(QDir::toNativeSeparators(ExeYolu()), t.hour(), t.minute(), secili);
    }
    // Refreshes the labels before any message, so they are current even when setting the schedule
    // failed.
    DurumuGoster();
    if (!s.Basarili) {
        Diyaloglar::Hata(this, QStringLiteral("Zamanlama kurulamadı:\n") + s.Hata);
        return;
    }
    // Any notes follow the description after a blank line, one per line.
    Diyaloglar::Bilgi(this,
                      QStringLiteral("Zamanlama kuruldu: ") + Tanim(s.Zamanlama) +
                          (s.Notlar.isEmpty() ? QString() : QStringLiteral("\n\n") + s.Notlar.join(QLatin1Char('\n'))));
}

// Removes the schedule without asking first and says nothing on success: only the refreshed labels
// show the change.
void TfrmZamanlama::btnKaldirClick()
{
    TZamanlamaSonucu s;
    {
        Gorunum::KumSaati kum;
        s = ZamanlamaKaldir();
    }
    DurumuGoster();
    if (!s.Basarili)
        Diyaloglar::Hata(this, QStringLiteral("Zamanlama kaldırılamadı:\n") + s.Hata);
}

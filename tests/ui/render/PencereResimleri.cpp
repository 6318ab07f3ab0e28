// Renders every window and every wizard page to PNG files so a reviewer can look
// at them: kelmor_render <folder>. With a test server (KELMOR_TEST_* set) the
// wizards are driven through a real backup and restore of a small sample
// database; without one their pages are only turned to.
#include "platform/Yollar.h"
#include "tests/common/TestSunucu.h"
#include "ui/Diyaloglar.h"
#include "ui/uBackupWizard.h"
#include "ui/uMain.h"
#include "ui/uRestoreWizard.h"
#include "ui/uSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Output folder, set from argv[1] before the first Resim call; every PNG is written inside it.
QString g_klasor;
// Shot counter: Resim increments it before use and pads it to two digits, so the first shot of the
// main window becomes "01-anapencere.png" and files sort in the order taken.
int g_sayi = 0;
// Set by any missing widget, failed save or wizard that never finished; the run carries on and
// main returns 1 at the end.
bool g_hata = false;

void Yaz(const QString& s) { std::fprintf(stderr, "%s\n", qPrintable(s)); }

// Keeps the event loop running for at least ms milliseconds, in slices of at most 10 ms with 2 ms
// sleeps between them, so layouts, repaints, timers and queued signals settle before the next
// step.
void Bekle(int ms = 30)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

void Resim(QWidget* w, const QString& ad)
{
    // Waits first so the pending layout and paint are in the grabbed image.
    Bekle();
    const QString yol =
        QDir(g_klasor).filePath(QStringLiteral("%1-%2.png").arg(++g_sayi, 2, 10, QLatin1Char('0')).arg(ad));
    // A failed save is printed and flagged, and its path is not listed as a written file.
    if (!w->grab().save(yol)) {
        Yaz(QStringLiteral("yazılamadı: ") + yol);
        g_hata = true;
        return;
    }
    Yaz(yol);
}

template <class T>
T* Bul(QWidget* ust, const char* ad)
{
    // findChild searches all descendants by object name; a null result is printed and flagged, so
    // every caller must check for null.
    T* w = ust->findChild<T*>(QLatin1String(ad));
    if (!w) {
        Yaz(QStringLiteral("bulunamadı: ") + QLatin1String(ad));
        g_hata = true;
    }
    return w;
}

void Tikla(QWidget* ust, const char* ad)
{
    // A missing button is skipped, but the wait still runs so the next step starts from a settled
    // window.
    if (auto* b = Bul<QAbstractButton>(ust, ad))
        b->click();
    Bekle();
}

// The close button becoming visible is taken as the wizard's end; it is polled every 50 ms for up
// to 120000 ms, and false means timeout or no such button.
bool SonucuBekle(QWidget* sihirbaz)
{
    auto* kapat = Bul<QPushButton>(sihirbaz, "btnKapat");
    QElapsedTimer t;
    t.start();
    while (kapat && !kapat->isVisible() && t.elapsed() < 120000)
        Bekle(50);
    return kapat && kapat->isVisible();
}

// Without a server: each page as it is, turned to by its index.
void SayfalariCevir(QWidget* sihirbaz, const QString& onek)
{
    // Each file is named after the page's object name, e.g. "yedek-" followed by it, rather than
    // by index.
    auto* pc = Bul<QStackedWidget>(sihirbaz, "pcAdimlar");
    if (!pc)
        return;
    for (int i = 0; i < pc->count(); ++i) {
        pc->setCurrentIndex(i);
        Resim(sihirbaz, onek + QLatin1Char('-') + pc->widget(i)->objectName());
    }
}

void IlkTablolariIsaretle(QWidget* sihirbaz, int kac)
{
    // Checks the first kac items, or all of them when the list is shorter.
    if (auto* l = Bul<QListWidget>(sihirbaz, "lstTablolar"))
        for (int i = 0; i < l->count() && i < kac; ++i)
            l->item(i)->setCheckState(Qt::Checked);
    Bekle();
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication must exist before any widget, so it comes before the argument check.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmor Yedekleme"));
    if (argc < 2) {
        Yaz(QStringLiteral("kullanım: kelmor_render <klasör>"));
        return 2;
    }
    g_klasor = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_klasor);
    // The temporary folder is deleted when main returns; the executable folder and the backup
    // folder both point into it.
    QTemporaryDir exe;
    ExeKlasoruAyarla(exe.path());

    const bool sunucu = TestSunucu::Var();
    TKelmorAyar ayar;
    VarsayilanAyar(ayar);
    // With a server, its settings replace the defaults, but the backup folder and the last-backup
    // text below are still overridden.
    if (sunucu)
        ayar = TestSunucu::Ayar();
    ayar.YedekKlasoru = QDir(exe.path()).filePath(QStringLiteral("KelmorYedek"));
    // A fixed last-backup text, so the shots do not depend on when the run happens.
    ayar.SonYedek = QStringLiteral("11.12.2026 09:30");
    AyarlariKaydet(ayar);

    // The seam answers every dialog: messages are printed, questions get Yes,
    // the file dialog gets the backup just taken.
    QString sonYedek;
    // sonYedek is captured by reference: the file dialog is answered with whatever it holds at
    // that moment, which is empty until the backup wizard has finished.
    Diyaloglar::CevaplayiciAyarla([&](const Diyaloglar::Istek& i) {
        if (i.Cesit == Diyaloglar::Istek::Ne::Mesaj)
            Yaz(QStringLiteral("[%1] %2").arg(i.Baslik, i.Metin));
        Diyaloglar::Cevap c;
        if (i.Cesit == Diyaloglar::Istek::Ne::DosyaAc)
            c.Metin = sonYedek;
        if (i.Cesit == Diyaloglar::Istek::Ne::Klasor)
            c.Metin = i.Metin;
        return c;
    });

    {
        // Each window lives in its own block, so it is destroyed before the next one is shown.
        TfrmMain w;
        w.show();
        Resim(&w, QStringLiteral("anapencere"));
    }
    {
        TfrmSettings d;
        d.SetAyar(ayar);
        d.show();
        Resim(&d, QStringLiteral("ayarlar"));
    }

    const QString db = QStringLiteral("kelmor_ornek");
    QString cikti, hata;
    if (sunucu) {
        // Both databases are dropped first so leftovers from an earlier run cannot make CREATE
        // fail; a failure ends the run with 1 before any wizard is opened.
        if (!TestSunucu::SqlDene(
                QStringLiteral("DROP DATABASE IF EXISTS %1; DROP DATABASE IF EXISTS %1_geri; CREATE DATABASE %1;"
                               "CREATE TABLE %1.musteriler (id INT PRIMARY KEY, ad VARCHAR(40));"
                               "CREATE TABLE %1.siparisler (id INT PRIMARY KEY, musteri INT);"
                               "CREATE TABLE %1.urunler (id INT PRIMARY KEY, ad VARCHAR(40));"
                               "CREATE TABLE %1.stok (urun INT, adet INT);"
                               "INSERT INTO %1.musteriler VALUES (1,'Ayşe'),(2,'Çağrı');")
                    .arg(db),
                QString(), cikti, hata)) {
            Yaz(QStringLiteral("örnek veritabanı kurulamadı: ") + hata);
            return 1;
        }
    }

    {
        TfrmBackupWizard b;
        b.SetAyar(ayar);
        b.show();
        if (!sunucu) {
            SayfalariCevir(&b, QStringLiteral("yedek"));
        } else {
            Resim(&b, QStringLiteral("yedek-adim1"));
            Tikla(&b, "rbTablolar");
            Tikla(&b, "btnIleri");
            if (auto* cb = Bul<QComboBox>(&b, "cbVeritabani")) {
                // setCurrentIndex does not emit activated, which Qt only sends for user choices,
                // so it is emitted by hand; if the database is not listed, findText gives -1 and
                // the selection is cleared.
                cb->setCurrentIndex(cb->findText(db));
                Q_EMIT cb->activated(cb->currentIndex());
            }
            // Two of the four sample tables are selected.
            IlkTablolariIsaretle(&b, 2);
            Resim(&b, QStringLiteral("yedek-adim2-tablolar"));
            Tikla(&b, "btnIleri");
            Resim(&b, QStringLiteral("yedek-adim3"));
            Tikla(&b, "btnIleri");
            // A timeout is flagged, but the result page is still captured.
            if (!SonucuBekle(&b))
                g_hata = true;
            Resim(&b, QStringLiteral("yedek-sonuc"));
            // Read after the wizard ends; the restore wizard's file dialog below is answered with
            // this path.
            sonYedek = b.Ayar().SonYedekDosya;
        }
    }
    {
        TfrmRestoreWizard r;
        r.SetAyar(ayar);
        r.show();
        if (!sunucu) {
            SayfalariCevir(&r, QStringLiteral("geriyukle"));
        } else {
            Resim(&r, QStringLiteral("geriyukle-adim1"));
            Tikla(&r, "rbTablolar");
            Tikla(&r, "btnIleri");
            // This click raises the file-open request that the answerer fills with sonYedek.
            Tikla(&r, "btnDosyaSec");
            IlkTablolariIsaretle(&r, 2);
            Resim(&r, QStringLiteral("geriyukle-adim2-tablolar"));
            Tikla(&r, "btnIleri");
            if (auto* cb = Bul<QComboBox>(&r, "cbHedef"))
                cb->setEditText(db + QStringLiteral("_geri"));
            Resim(&r, QStringLiteral("geriyukle-adim3"));
            Tikla(&r, "btnIleri");
            if (!SonucuBekle(&r))
                g_hata = true;
            Resim(&r, QStringLiteral("geriyukle-sonuc"));
        }
    }
    // Cleanup; its result is ignored and does not affect the exit code.
    if (sunucu)
        TestSunucu::SqlDene(QStringLiteral("DROP DATABASE IF EXISTS %1; DROP DATABASE IF EXISTS %1_geri;").arg(db),
                            QString(), cikti, hata);
    // The answerer is cleared before sonYedek, which it captures, goes out of scope.
    Diyaloglar::CevaplayiciAyarla({});
    return g_hata ? 1 : 0;
}

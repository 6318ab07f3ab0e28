/*
 * Routes every dialog and shell call through one Istek. When a test has installed an answerer,
 * each function fills the request, hands it over and takes the answer without showing anything;
 * otherwise the matching Qt dialog or desktop service runs. Caller-owned text and paths change
 * only when the request is accepted, and chosen paths come back with the platform's separators.
 */
#include "ui/Diyaloglar.h"

#include "platform/Kabuk.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace {
// Empty unless a test installs one; each call then shows the real dialog.
Diyaloglar::Cevaplayici g_cevaplayici;

bool TestVarsa(const Diyaloglar::Istek& istek, Diyaloglar::Cevap& cevap)
{
    if (!g_cevaplayici)
        return false;
    // The answer replaces whatever cevap held; true tells the caller to skip the real dialog.
    cevap = g_cevaplayici(istek);
    return true;
}

QString Baslik(Diyaloglar::Tur tur, const QString& baslik)
{
    // A given caption wins over the kind's own.
    if (!baslik.isEmpty())
        return baslik;
    switch (tur) {
    case Diyaloglar::Tur::Uyari:
        return QStringLiteral("Uyarı");
    case Diyaloglar::Tur::Hata:
        return QStringLiteral("Hata");
    case Diyaloglar::Tur::Soru:
        return QStringLiteral("Onay");
    default:
        return QStringLiteral("Bilgi");
    }
}

// Qt breaks lines at LF only; a CR would show as a stray character.
QString Satirlar(QString metin)
{
    metin.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return metin;
}
} // namespace

void Diyaloglar::CevaplayiciAyarla(Cevaplayici c) { g_cevaplayici = std::move(c); }

void Diyaloglar::Mesaj(QWidget* ust, Tur tur, const QString& baslik, const QString& metin)
{
    Istek i;
    i.Cesit = Istek::Ne::Mesaj;
    i.Ikon = tur;
    i.Baslik = Baslik(tur, baslik);
    i.Metin = metin;
    Cevap c;
    // Under a test a message is only reported; the answer's fields are not used.
    if (TestVarsa(i, c))
        return;
    switch (tur) {
    case Tur::Uyari:
        QMessageBox::warning(ust, i.Baslik, Satirlar(metin));
        break;
    case Tur::Hata:
        QMessageBox::critical(ust, i.Baslik, Satirlar(metin));
        break;
    default:
        QMessageBox::information(ust, i.Baslik, Satirlar(metin));
        break;
    }
}

bool Diyaloglar::Soru(QWidget* ust, const QString& baslik, const QString& metin, Tur ikon)
{
    Istek i;
    i.Cesit = Istek::Ne::Mesaj;
    // Any ikon but Uyari becomes Soru, so Bilgi or Hata still asks with a question icon.
    i.Ikon = ikon == Tur::Uyari ? Tur::Uyari : Tur::Soru;
    i.Baslik = Baslik(i.Ikon, baslik);
    i.Metin = metin;
    i.Soru = true;
    Cevap c;
    if (TestVarsa(i, c))
        return c.Kabul;
    QMessageBox kutu(i.Ikon == Tur::Uyari ? QMessageBox::Warning : QMessageBox::Question, i.Baslik, Satirlar(metin),
                     QMessageBox::Yes | QMessageBox::No, ust);
    // Enter answers No.
    kutu.setDefaultButton(QMessageBox::No);
    return kutu.exec() == QMessageBox::Yes;
}

bool Diyaloglar::Girdi(QWidget* ust, const QString& baslik, const QString& istem, QString& metin, bool maskeli)
{
    Istek i;
    i.Cesit = Istek::Ne::Girdi;
    i.Baslik = baslik;
    i.Metin = istem;
    i.Maskeli = maskeli;
    Cevap c;
    if (TestVarsa(i, c)) {
        if (c.Kabul)
            metin = c.Metin;
        return c.Kabul;
    }
    bool ok = false;
    // The current text is the box's starting value; on cancel ok stays false and metin is kept.
    const QString s =
        QInputDialog::getText(ust, baslik, istem, maskeli ? QLineEdit::Password : QLineEdit::Normal, metin, &ok);
    if (ok)
        metin = s;
    return ok;
}

bool Diyaloglar::KlasorSec(QWidget* ust, const QString& baslik, const QString& baslangic, QString& klasor,
                           bool yeniKlasor)
{
    Istek i;
    i.Cesit = Istek::Ne::Klasor;
    i.Baslik = baslik;
    // The start folder travels to a test in Metin.
    i.Metin = baslangic;
    i.YeniKlasor = yeniKlasor;
    Cevap c;
    if (TestVarsa(i, c)) {
        if (c.Kabul)
            klasor = c.Metin;
        return c.Kabul;
    }
    // A read-only view offers no way to create a folder.
    QFileDialog::Options secenek = QFileDialog::ShowDirsOnly;
    if (!yeniKlasor)
        secenek |= QFileDialog::ReadOnly;
    const QString s = QFileDialog::getExistingDirectory(ust, baslik, baslangic, secenek);
    // An empty result means the dialog was cancelled.
    if (s.isEmpty())
        return false;
    // Qt returns "/" separators; on Windows the caller gets "C:\yedek" rather than "C:/yedek".
    klasor = QDir::toNativeSeparators(s);
    return true;
}

bool Diyaloglar::DosyaAc(QWidget* ust, const QString& baslik, const QString& filtre, QString& dosya)
{
    Istek i;
    i.Cesit = Istek::Ne::DosyaAc;
    i.Baslik = baslik;
    // The start location travels to a test in Metin, as the caller passed it.
    i.Metin = dosya;
    i.Filtre = filtre;
    Cevap c;
    if (TestVarsa(i, c)) {
        if (c.Kabul)
            dosya = c.Metin;
        return c.Kabul;
    }
    // dosya serves as the starting folder or file.
    const QString s = QFileDialog::getOpenFileName(ust, baslik, dosya, filtre);
    if (s.isEmpty())
        return false;
    dosya = QDir::toNativeSeparators(s);
    return true;
}

void Diyaloglar::DosyayiAc(const QString& yol)
{
    Istek i;
    i.Cesit = Istek::Ne::Ac;
    i.Metin = yol;
    Cevap c;
    if (TestVarsa(i, c))
        return;
    // A failure to open is not reported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(yol));
}

void Diyaloglar::KlasordeGoster(const QString& yol)
{
    Istek i;
    i.Cesit = Istek::Ne::Goster;
    i.Metin = yol;
    Cevap c;
    // A test sees the path, but nothing is shown or opened.
    if (TestVarsa(i, c))
        return;
    // Without a file manager that selects it, the file's folder is opened.
    if (!KlasordeSecerekGoster(yol))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(yol).absolutePath()));
}

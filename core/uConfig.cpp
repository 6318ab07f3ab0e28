#include "core/uConfig.h"

#include "core/IniDosyasi.h"
#include "core/Metin.h"
#include "core/Ortak.h"
#include "platform/DiskeIsle.h"
#include "platform/GuvenliDosya.h"
#include "platform/Yollar.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThread>

namespace {

// The key that masks the stored password. It must never change: every settings file
// written so far (and by the program's earlier versions) holds passwords masked with
// it, and another key would turn them into garbage. It hides the password from a
// glance, it does not protect it.
const QByteArray kAnahtar = QByteArrayLiteral("MervoQuantil4817^&*");

QByteArray Karistir(QByteArray b)
{
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char(b[i] ^ kAnahtar[i % kAnahtar.size()]);
    return b;
}

} // namespace

void VarsayilanAyar(TKelmorAyar& ayar)
{
    ayar.Host = QStringLiteral("localhost");
    ayar.Port = 3307;
    ayar.Kullanici = QStringLiteral("root");
    ayar.Sifre = QStringLiteral("vabnek407");
    ayar.BinYolu = VarsayilanBinYolu();
    ayar.YedekKlasoru = VarsayilanYedekKlasoru();
    ayar.ZipYap = true;
    ayar.AyarSifresi.clear();
    ayar.SonYedek.clear();
    ayar.SonYedekDosya.clear();
    ayar.SonYedekDogrulandi = false;
    ayar.BeklemeSiniri = 900;
    ayar.Dogrulama = 1;
    ayar.GeriYuklemeParalel = VarsayilanParalellik();
    ayar.Bildirim = TBildirimAyar();
}

qint32 VarsayilanParalellik() { return qBound(1, QThread::idealThreadCount(), 4); }

QString AyarDosyasi() { return QDir(AyarKlasoru()).filePath(QStringLiteral("ayarlar.ini")); }

bool AyarDosyasiVarMi() { return QFileInfo::exists(AyarDosyasi()); }

namespace {

const QString kBildirim = QStringLiteral("Bildirim");

void BildirimOku(const IniDosyasi& ini, TBildirimAyar& b)
{
    QString d;
    auto metin = [&](const char* anahtar, QString& alan) {
        if (ini.Oku(kBildirim, QLatin1String(anahtar), d))
            alan = d.trimmed();
    };
    metin("SmtpSunucu", b.SmtpSunucu);
    if (ini.Oku(kBildirim, QStringLiteral("SmtpPort"), d))
        b.SmtpPort = PortOku(d, 0);
    metin("SmtpGuvenlik", b.SmtpGuvenlik);
    metin("SmtpKullanici", b.SmtpKullanici);
    b.SmtpSifre = ini.Oku(kBildirim, QStringLiteral("SmtpSifre"), d) ? SifreCoz(d) : QString();
    metin("Kimden", b.Kimden);
    metin("Kime", b.Kime);
    metin("Gonder", b.Gonder);
    metin("NabizAdresi", b.NabizAdresi);
}

// The section is written once it means something (a file without it stays as it was).
void BildirimYaz(IniDosyasi& ini, const TBildirimAyar& b)
{
    QString d;
    if (b == TBildirimAyar() && !ini.Oku(kBildirim, QStringLiteral("SmtpSunucu"), d) &&
        !ini.Oku(kBildirim, QStringLiteral("NabizAdresi"), d))
        return;
    ini.Yaz(kBildirim, QStringLiteral("SmtpSunucu"), b.SmtpSunucu);
    ini.Yaz(kBildirim, QStringLiteral("SmtpPort"), b.SmtpPort > 0 ? QString::number(b.SmtpPort) : QString());
    ini.Yaz(kBildirim, QStringLiteral("SmtpGuvenlik"), b.SmtpGuvenlik);
    ini.Yaz(kBildirim, QStringLiteral("SmtpKullanici"), b.SmtpKullanici);
    ini.Yaz(kBildirim, QStringLiteral("SmtpSifre"), b.SmtpSifre.isEmpty() ? QString() : SifreKodla(b.SmtpSifre));
    ini.Yaz(kBildirim, QStringLiteral("Kimden"), b.Kimden);
    ini.Yaz(kBildirim, QStringLiteral("Kime"), b.Kime);
    ini.Yaz(kBildirim, QStringLiteral("Gonder"), b.Gonder);
    ini.Yaz(kBildirim, QStringLiteral("NabizAdresi"), b.NabizAdresi);
}

} // namespace

void AyarlariYukle(TKelmorAyar& ayar)
{
    VarsayilanAyar(ayar);
    const QString yol = AyarDosyasi();
    if (!QFileInfo::exists(yol))
        return;
    // A file that is there but cannot be read reads as one without any key: the
    // passwords then are empty, never the default one.
    IniDosyasi ini;
    ini.Yukle(yol);
    QString d;
    auto metin = [&](const char* bolum, const char* anahtar, QString& alan) {
        if (ini.Oku(QLatin1String(bolum), QLatin1String(anahtar), d))
            alan = d;
    };
    metin("Baglanti", "Host", ayar.Host);
    if (ini.Oku(QStringLiteral("Baglanti"), QStringLiteral("Port"), d)) {
        ayar.Port = PortOku(d, 3307);
    }
    metin("Baglanti", "Kullanici", ayar.Kullanici);
    ayar.Sifre = ini.Oku(QStringLiteral("Baglanti"), QStringLiteral("Sifre"), d) ? SifreCoz(d) : QString();
    metin("Baglanti", "BinYolu", ayar.BinYolu);
    metin("Yedek", "Klasor", ayar.YedekKlasoru);
    if (ini.Oku(QStringLiteral("Yedek"), QStringLiteral("ZipYap"), d)) {
        qint32 z = 1;
        ayar.ZipYap = TamsayiOku(d, z) ? z != 0 : true;
    }
    if (ini.Oku(QStringLiteral("Yedek"), QStringLiteral("BeklemeSiniri"), d)) {
        qint32 sn = 0;
        if (TamsayiOku(d, sn) && sn > 0)
            ayar.BeklemeSiniri = sn;
    }
    if (ini.Oku(QStringLiteral("Yedek"), QStringLiteral("Dogrulama"), d)) {
        // A value out of range proves as much as the default, never less.
        qint32 duzey = 1;
        ayar.Dogrulama = TamsayiOku(d, duzey) && duzey >= 0 && duzey <= 2 ? duzey : 1;
    }
    if (ini.Oku(QStringLiteral("Yedek"), QStringLiteral("GeriYuklemeParalel"), d)) {
        // More clients than this crowd the server and hold more of the script at once
        // (a piece of a cut table each).
        static constexpr qint32 kEnCokIstemci = 8;
        qint32 n = 0;
        if (TamsayiOku(d, n) && n >= 1)
            ayar.GeriYuklemeParalel = std::min(n, kEnCokIstemci);
    }
    ayar.AyarSifresi = ini.Oku(QStringLiteral("Guvenlik"), QStringLiteral("AyarSifresi"), d) ? SifreCoz(d) : QString();
    metin("Durum", "SonYedek", ayar.SonYedek);
    metin("Durum", "SonYedekDosya", ayar.SonYedekDosya);
    if (ini.Oku(QStringLiteral("Durum"), QStringLiteral("SonYedekDogrulandi"), d)) {
        qint32 d1 = 0;
        ayar.SonYedekDogrulandi = TamsayiOku(d, d1) && d1 == 1;
    }
    BildirimOku(ini, ayar.Bildirim);
}

void AyarlariKaydet(const TKelmorAyar& ayar)
{
    const QString yol = AyarDosyasi();
    IniDosyasi ini;
    if (!ini.Yukle(yol))
        throw KelmorHata(QStringLiteral("Ayar dosyası okunamadı: ") + QDir::toNativeSeparators(yol));
    ini.Yaz(QStringLiteral("Baglanti"), QStringLiteral("Host"), ayar.Host);
    ini.Yaz(QStringLiteral("Baglanti"), QStringLiteral("Port"), QString::number(ayar.Port));
    ini.Yaz(QStringLiteral("Baglanti"), QStringLiteral("Kullanici"), ayar.Kullanici);
    ini.Yaz(QStringLiteral("Baglanti"), QStringLiteral("Sifre"), SifreKodla(ayar.Sifre));
    ini.Yaz(QStringLiteral("Baglanti"), QStringLiteral("BinYolu"), ayar.BinYolu);
    ini.Yaz(QStringLiteral("Yedek"), QStringLiteral("Klasor"), ayar.YedekKlasoru);
    ini.Yaz(QStringLiteral("Yedek"), QStringLiteral("ZipYap"), ayar.ZipYap ? QStringLiteral("1") : QStringLiteral("0"));
    ini.Yaz(QStringLiteral("Yedek"), QStringLiteral("Dogrulama"), QString::number(ayar.Dogrulama));
    ini.Yaz(QStringLiteral("Guvenlik"), QStringLiteral("AyarSifresi"), SifreKodla(ayar.AyarSifresi));
    ini.Yaz(QStringLiteral("Durum"), QStringLiteral("SonYedek"), ayar.SonYedek);
    ini.Yaz(QStringLiteral("Durum"), QStringLiteral("SonYedekDosya"), ayar.SonYedekDosya);
    ini.Yaz(QStringLiteral("Durum"), QStringLiteral("SonYedekDogrulandi"),
            ayar.SonYedekDogrulandi ? QStringLiteral("1") : QStringLiteral("0"));
    BildirimYaz(ini, ayar.Bildirim);

    // The user's own settings folder is made at the first save, owner only; a failure
    // shows as the file that cannot be written.
    QString yok;
    OzelKlasorOlustur(QFileInfo(yol).absolutePath(), yok);

    // Written aside and renamed over the old file: a crash or a full disk never
    // leaves half a file. The file holds passwords, so only its owner may read it.
    QSaveFile f(yol);
    const QByteArray veri = ini.Metin();
    bool ok = f.open(QIODevice::WriteOnly) && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
              f.write(veri) == veri.size();
    QString neden = f.errorString();
    if (ok) {
        // Qt flushes the new content to disk before the rename; the folder's entry is
        // flushed here, so the new name survives a power cut too. (The content is safe
        // either way: a failure here only leaves the old or the new file.)
        ok = f.commit();
        neden = f.errorString();
        QString yok;
        if (ok)
            KlasorDiskeIsle(QFileInfo(yol).absolutePath(), yok);
    } else {
        f.cancelWriting();
    }
    if (!ok)
        throw KelmorHata(QStringLiteral("Ayar dosyası yazılamadı: ") + QDir::toNativeSeparators(yol) +
                         QStringLiteral(" (") + neden + QLatin1Char(')'));
}

QString SifreKodla(const QString& duz)
{
    if (duz.isEmpty())
        return QString();
    // One line always: a longer text keeps no line breaks, so one INI line holds it whole.
    return QString::fromLatin1(Karistir(duz.toUtf8()).toBase64());
}

QString SifreCoz(const QString& kodlu)
{
    if (kodlu.isEmpty())
        return QString();
    try {
        QByteArray temiz;
        for (QChar c : kodlu) {
            const char16_t u = c.unicode();
            if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/')
                temiz.append(char(u));
        }
        const QByteArray b = Karistir(QByteArray::fromBase64(temiz));
        // A leading U+FEFF is part of the password, not a byte-order mark.
        QStringDecoder dec(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString s = dec.decode(b);
        if (dec.hasError())
            return QString();
        return s;
    } catch (...) {
        return QString();
    }
}

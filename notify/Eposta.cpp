/*
 * Builds a plain-text UTF-8 mail and sends it over SMTP with libcurl. EpostaGonder first requires
 * a server and at least one recipient. It then opens a handle with a 60-second total limit and
 * takes the URL and port from SunucuAdresi. The message from EpostaMetni reaches libcurl through
 * the Oku callback, which reads from an Okuma cursor. Alicilar parses the comma-separated Kime
 * field the same way for the To header and the envelope recipients.
 */
#include "notify/Eposta.h"

#include "notify/Curl.h"

#include <QDateTime>
#include <QStringList>

#include <cstring>

namespace {

// Blank entries are dropped and each address is trimmed: "a@x, , b@y" gives two addresses.
QStringList Alicilar(const QString& kime)
{
    QStringList s;
    for (const QString& a : kime.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            s << a.trimmed();
    return s;
}

QByteArray KodluBaslik(const QString& metin) { return "=?UTF-8?B?" + metin.toUtf8().toBase64() + "?="; }

struct Okuma {
    QByteArray Veri;
    qsizetype Konum = 0;
};

// libcurl's read callback copies at most boyut*adet bytes from Konum and advances it. Once Konum
// reaches the end it returns 0, which tells libcurl the upload is complete.
size_t Oku(char* hedef, size_t boyut, size_t adet, void* v)
{
    auto* o = static_cast<Okuma*>(v);
    const size_t n = qMin<size_t>(boyut * adet, size_t(o->Veri.size() - o->Konum));
    std::memcpy(hedef, o->Veri.constData() + o->Konum, n);
    o->Konum += qsizetype(n);
    return n;
}

QByteArray SunucuAdresi(const TBildirimAyar& a)
{
    const QString guvenlik = a.SmtpGuvenlik.trimmed().toLower();
    const bool ssl = guvenlik == QLatin1String("ssl");
    const int port = a.SmtpPort > 0 ? a.SmtpPort : ssl ? 465 : guvenlik == QLatin1String("starttls") ? 587 : 25;
    return (ssl ? "smtps://" : "smtp://") + a.SmtpSunucu.trimmed().toUtf8() + ':' + QByteArray::number(port);
}

} // namespace

QByteArray EpostaMetni(const TBildirimAyar& a, const QString& konu, const QString& govde)
{
    QByteArray m;
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8() + "\r\n";
    m += "From: " + a.Kimden.trimmed().toUtf8() + "\r\n";
    m += "To: " + Alicilar(a.Kime).join(QStringLiteral(", ")).toUtf8() + "\r\n";
    m += "Subject: " + KodluBaslik(konu) + "\r\n";
    m += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    QString metin = govde;
    // CR LF is first turned into LF so that the second replace cannot make an existing CR LF into
    // CR CR LF.
    metin.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray b64 = metin.toUtf8().toBase64();
    // The Base64 body is cut into lines of 76 characters, each ended by CR LF.
    for (qsizetype i = 0; i < b64.size(); i += 76)
        m += b64.mid(i, 76) + "\r\n";
    return m;
}

bool EpostaGonder(const TBildirimAyar& a, const QString& konu, const QString& govde, QString& hata)
{
    const QStringList alicilar = Alicilar(a.Kime);
    if (a.SmtpSunucu.trimmed().isEmpty() || alicilar.isEmpty()) {
        hata = QStringLiteral("SMTP sunucusu veya alici yok");
        return false;
    }
    char tampon[CURL_ERROR_SIZE];
    CurlTutamagi c = CurlAc(tampon, 60L);
    if (!c) {
        hata = QStringLiteral("curl baslatilamadi");
        return false;
    }
    const QByteArray url = SunucuAdresi(a);
    const QByteArray kimden = '<' + a.Kimden.trimmed().toUtf8() + '>';
    const QByteArray kullanici = a.SmtpKullanici.toUtf8(), sifre = a.SmtpSifre.toUtf8();
    curl_slist* liste = nullptr;
    for (const QString& alici : alicilar)
        liste = curl_slist_append(liste, ('<' + alici.toUtf8() + '>').constData());
    const CurlListesi rcpt(liste);
    Okuma okuma{EpostaMetni(a, konu, govde)};
    curl_easy_setopt(c.get(), CURLOPT_URL, url.constData());
    if (a.SmtpGuvenlik.trimmed().compare(QLatin1String("starttls"), Qt::CaseInsensitive) == 0)
        curl_easy_setopt(c.get(), CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!kullanici.isEmpty()) {
        curl_easy_setopt(c.get(), CURLOPT_USERNAME, kullanici.constData());
        curl_easy_setopt(c.get(), CURLOPT_PASSWORD, sifre.constData());
    }
    curl_easy_setopt(c.get(), CURLOPT_MAIL_FROM, kimden.constData());
    curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, Oku);
    curl_easy_setopt(c.get(), CURLOPT_READDATA, &okuma);
    curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
    const CURLcode kod = curl_easy_perform(c.get());
    if (kod != CURLE_OK) {
        hata = CurlHatasi(kod, tampon);
        return false;
    }
    return true;
}

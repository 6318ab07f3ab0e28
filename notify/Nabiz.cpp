/*
 * Sends a heartbeat as an HTTP GET through libcurl with a 20-second total limit, following up to
 * five redirects. NabizAdresi builds the URL for each kind of ping from a base URL.
 */
#include "notify/Nabiz.h"

#include "notify/Curl.h"

namespace {
size_t Yut(char*, size_t boyut, size_t adet, void*) { return boyut * adet; } // the answer's body is not needed
} // namespace

QString NabizAdresi(const QString& taban, const QString& tur)
{
    QString t = taban.trimmed();
    if (tur.isEmpty())
        return t;
    while (t.endsWith(QLatin1Char('/')))
        t.chop(1);
    return t + QLatin1Char('/') + tur;
}

bool NabizGonder(const QString& adres, QString& hata)
{
    char tampon[CURL_ERROR_SIZE];
    CurlTutamagi c = CurlAc(tampon, 20L);
    if (!c) {
        hata = QStringLiteral("curl baslatilamadi");
        return false;
    }
    const QByteArray url = adres.toUtf8();
    curl_easy_setopt(c.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c.get(), CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, Yut);
    curl_easy_setopt(c.get(), CURLOPT_USERAGENT, "KelmorBackup");
    const CURLcode kod = curl_easy_perform(c.get());
    if (kod != CURLE_OK) {
        hata = CurlHatasi(kod, tampon);
        return false;
    }
    return true;
}

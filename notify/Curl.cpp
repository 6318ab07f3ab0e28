/*
 * Creates each libcurl easy handle with the shared timeouts after a library init that runs once
 * per process, and turns a failed transfer's code plus the handle's error buffer into one line of
 * text. The buffer given to CurlAc must stay valid for the whole transfer.
 */
#include "notify/Curl.h"

#include <mutex>

CurlTutamagi CurlAc(char* hataTamponu, long toplamSaniye)
{
    static std::once_flag bir;
    std::call_once(bir, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CurlTutamagi c(curl_easy_init());
    if (!c)
        return c;
    hataTamponu[0] = '\0';
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, hataTamponu);
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, toplamSaniye);
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L); // timeouts without SIGALRM: the program's signals are its own
    return c;
}

QString CurlHatasi(CURLcode kod, const char* hataTamponu)
{
    QString t = QString::fromUtf8(curl_easy_strerror(kod));
    if (hataTamponu && hataTamponu[0])
        t += QStringLiteral(": ") + QString::fromUtf8(hataTamponu).trimmed();
    return t;
}

#pragma once
#include <QString>

#include <curl/curl.h>

#include <memory>

// libcurl for this folder: initialised once for the process, one easy handle per transfer,
// and the errors as one line of text.
struct CurlSil {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using CurlTutamagi = std::unique_ptr<CURL, CurlSil>;
using CurlListesi = std::unique_ptr<curl_slist, CurlSil>;

// A new handle with the limits every transfer of ours has: a connect timeout and a total
// one, so that a server that does not answer never holds a backup's verdict back.
CurlTutamagi CurlAc(char* hataTamponu, long toplamSaniye);
// "curl: <the library's text>[: <detail>]" for a transfer that failed.
QString CurlHatasi(CURLcode kod, const char* hataTamponu);

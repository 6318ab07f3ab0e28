#pragma once
#include "core/uConfig.h"

#include <QString>

// One mail through the configured SMTP server (plain, STARTTLS or SSL; AUTH when a user
// is set), in UTF-8, to every address of `Kime`. False with the reason when the server
// could not be reached or did not take it; it never takes longer than about a minute.
bool EpostaGonder(const TBildirimAyar& ayar, const QString& konu, const QString& govde, QString& hata);

// The message as it goes to the server: headers (the subject encoded for any letters) and
// the body in Base64, with CR LF line ends.
QByteArray EpostaMetni(const TBildirimAyar& ayar, const QString& konu, const QString& govde);

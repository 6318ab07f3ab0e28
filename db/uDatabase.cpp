/*
 * Serves the program's database questions and changes with one-shot server operations. Each TDB
 * method opens its own TMariaBaglanti, runs one or two statements, and lets the connection close
 * at the end of its scope. Failures are caught inside each method and turned into a false or empty
 * result, with the error text in Hata where the method has one; VeritabaniVarMi and
 * BosVeritabaniniSil only answer false. Names reach SQL in two ways: as string literals through
 * the connection's escaping, and as identifiers through TanimlayiciTirnakla.
 */
#include "db/uDatabase.h"

#include "core/Metin.h"
#include "core/uLog.h"
#include "db/MariaBaglanti.h"

#include <algorithm>
#include <exception>

namespace {

// The kind of error for the connection test's log line.
QString HataTuru(const std::exception& e)
{
    // Only the client library's errors get their own name; any other exception is logged as
    // Exception.
    if (dynamic_cast<const EMariaDBHata*>(&e))
        return QStringLiteral("EMariaDBHata");
    return QStringLiteral("Exception");
}

// The comparison ignores the case of A-Z only.
bool SistemVeritabani(const QString& ad)
{
    // The server's own schemas, which are left out of Veritabanlari's list.
    static const char16_t* const sistem[] = {u"information_schema", u"mysql", u"performance_schema", u"sys"};
    for (const char16_t* s : sistem)
        if (AsciiEsit(ad, QStringView(s)))
            return true;
    return false;
}

// The server reads the value of SHOW DATABASES LIKE as a pattern; escaping its
// wildcards (and the escape character itself) makes only the exact name match.
QString LikeDesenKacisla(const QString& ad)
{
    QString desen;
    desen.reserve(ad.size() + 8);
    for (const QChar c : ad) {
        // For example, my_db becomes my\_db, so the pattern no longer also matches a name such as
        // myXdb.
        if (c == u'\\' || c == u'_' || c == u'%')
            desen += u'\\';
        desen += c;
    }
    return desen;
}

} // namespace

QString TanimlayiciTirnakla(const QString& ad)
{
    QString t = ad;
    // Doubling each backtick keeps a backtick inside the identifier; for example, a`b becomes
    // `a``b`.
    t.replace(u'`', QStringLiteral("``"));
    return u'`' + t + u'`';
}

bool TDB::Test(const TKelmorAyar& Ayar, QString& Hata, QString& Versiyon)
{
    // Host, port and user are logged; the password is not.
    LogYazF("TDB.Test -> %s:%d kullanici=%s", Ayar.Host, Ayar.Port, Ayar.Kullanici);
    Hata.clear();
    Versiyon.clear();
    bool sonuc = false;
    try {
        TMariaBaglanti b(Ayar);
        LogYaz(QStringLiteral("  BaglantiKur tamam, Connect deniyoruz..."));
        b.Baglan();
        LogYaz(QStringLiteral("  Connect basarili"));
        // An empty result leaves Versiyon empty but still counts as success.
        const QStringList satirlar = b.IlkSutun(QStringLiteral("SELECT VERSION()"));
        if (!satirlar.isEmpty())
            Versiyon = satirlar.first();
        LogYaz(QStringLiteral("  Versiyon: ") + Versiyon);
        sonuc = true;
    } catch (const std::exception& e) {
        Hata = HataMesaji(e);
        LogYaz(QStringLiteral("  HATA: ") + HataTuru(e) + QStringLiteral(": ") + Hata);
    }
    LogYazF("TDB.Test sonuc: %s", sonuc ? "True" : "False");
    return sonuc;
}

QStringList TDB::Veritabanlari(const TKelmorAyar& Ayar, QString& Hata)
{
    Hata.clear();
    try {
        TMariaBaglanti b(Ayar);
        b.Baglan();
        QStringList liste;
        for (const QString& ad : b.IlkSutun(QStringLiteral("SHOW DATABASES")))
            if (!SistemVeritabani(ad))
                liste << ad;
        return liste;
    } catch (const std::exception& e) {
        Hata = HataMesaji(e);
    }
    return {};
}

QStringList TDB::Tablolar(const TKelmorAyar& Ayar, const QString& DB, QString& Hata)
{
    Hata.clear();
    try {
        TMariaBaglanti b(Ayar);
        b.Baglan(DB);
        // With SHOW FULL TABLES, the first column is the name and the second its type, so views
        // are left out and only base tables are listed.
        QStringList liste = b.IlkSutun(QStringLiteral("SHOW FULL TABLES WHERE Table_type = 'BASE TABLE'"));
        // QString's operator< compares UTF-16 code units: "A" < "Z" < "a".
        std::sort(liste.begin(), liste.end());
        return liste;
    } catch (const std::exception& e) {
        Hata = HataMesaji(e);
    }
    return {};
}

bool TDB::VeritabaniVarMi(const TKelmorAyar& Ayar, const QString& DB)
{
    // No database has an empty name, but the server reads an empty LIKE value as "no filter".
    if (DB.isEmpty())
        return false;
    try {
        TMariaBaglanti b(Ayar);
        b.Baglan();
        // DizeSabiti escapes the backslashes added by LikeDesenKacisla, so the server's string
        // parsing hands the LIKE pattern single ones again.
        const QString sql = QStringLiteral("SHOW DATABASES LIKE ") + b.DizeSabiti(LikeDesenKacisla(DB));
        return !b.IlkSutun(sql).isEmpty();
    } catch (const std::exception&) {
        // A failure reads as "not there": the caller then tries to create it and reports that error.
    }
    return false;
}

bool TDB::VeritabaniOlustur(const TKelmorAyar& Ayar, const QString& DB, QString& Hata)
{
    Hata.clear();
    try {
        TMariaBaglanti b(Ayar);
        b.Baglan();
        // IF NOT EXISTS leaves an existing database, with whatever character set it has, unchanged
        // and still reports success.
        b.Calistir(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + TanimlayiciTirnakla(DB) +
                   QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"));
        return true;
    } catch (const std::exception& e) {
        Hata = HataMesaji(e);
    }
    return false;
}

bool TDB::BosVeritabaniniSil(const TKelmorAyar& Ayar, const QString& DB)
{
    try {
        TMariaBaglanti b(Ayar);
        b.Baglan();
        const QString ad = b.DizeSabiti(DB);
        // %1 is the escaped name in all three subqueries; the sum counts tables and views, stored
        // routines, and events in the database.
        const QStringList sayi =
            b.IlkSutun(QStringLiteral("SELECT (SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=%1) + "
                                      "(SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema=%1) + "
                                      "(SELECT COUNT(*) FROM information_schema.events WHERE event_schema=%1)")
                           .arg(ad));
        // Anything but a single "0" row, including any count above zero, leaves the database in
        // place and answers false.
        if (sayi != QStringList{QStringLiteral("0")})
            return false;
        // There is no IF EXISTS here, so a database that is gone between the count and the drop
        // raises an error, which is logged and answered false.
        b.Calistir(QStringLiteral("DROP DATABASE ") + TanimlayiciTirnakla(DB));
        return true;
    } catch (const std::exception&) {
        // The error is only logged; the caller gets false whether the drop failed or the database
        // was not empty.
        LogYaz(QStringLiteral("Bos veritabani silinemedi: ") + DB);
    }
    return false;
}

bool TDB::VeritabaniSil(const TKelmorAyar& Ayar, const QString& DB, QString& Hata)
{
    try {
        TMariaBaglanti b(Ayar);
        b.Baglan();
        // With IF EXISTS, a missing database counts as a success.
        b.Calistir(QStringLiteral("DROP DATABASE IF EXISTS ") + TanimlayiciTirnakla(DB));
        return true;
    } catch (const std::exception& e) {
        Hata = HataMesaji(e);
        LogYaz(QStringLiteral("Veritabani silinemedi: ") + DB + QStringLiteral(": ") + Hata);
    }
    return false;
}

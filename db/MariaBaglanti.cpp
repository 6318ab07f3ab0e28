/*
 * Wraps one client-library connection handle. The constructor initialises the library once per
 * process, allocates the handle and sets the protocol, character set and timeouts; Baglan then
 * logs in with the UTF-8 copies of host, user and password kept in the object. Every statement
 * goes through SorguGonder, and IlkSutun and Calistir each fetch and free whatever result the
 * statement produced, so the next statement can run on the same connection. Each library failure
 * becomes an EMariaDBHata carrying mysql_error's text through HataFirlat, which reads that text
 * from m_db.
 */
#include "db/MariaBaglanti.h"

#include <mysql.h>

#include <mutex>

namespace {

// How long a login may wait for an unreachable host before giving up.
constexpr unsigned int kBaglantiZamanAsimiSn = 10;

// mysql_init would initialise the library lazily, but not thread-safely; the
// restore engine may reach us from a worker thread, so do it exactly once here.
// Per-thread state needs no call of ours: Connector/C 3 sets it up by itself.
void KutuphaneyiHazirla()
{
    // The result is kept static, so every later call throws when the one initialisation failed,
    // not only the first call.
    static std::once_flag bayrak;
    static int sonuc = 0;
    std::call_once(bayrak, [] { sonuc = mysql_library_init(0, nullptr, nullptr); });
    if (sonuc != 0)
        throw EMariaDBHata(QStringLiteral("MariaDB istemci kütüphanesi başlatılamadı"));
}

} // namespace

// The byte arrays live as long as the object because mysql_real_connect reads them later, in
// Baglan.
TMariaBaglanti::TMariaBaglanti(const TKelmorAyar& ayar, unsigned int zamanAsimiSn)
    : m_host(ayar.Host.toUtf8()), m_kullanici(ayar.Kullanici.toUtf8()), m_sifre(ayar.Sifre.toUtf8()),
      m_port(static_cast<unsigned int>(ayar.Port))
{
    KutuphaneyiHazirla();
    m_db = mysql_init(nullptr);
    if (!m_db)
        throw EMariaDBHata(QStringLiteral("MariaDB bağlantısı oluşturulamadı (bellek yetersiz)"));
    const unsigned int protokol = MYSQL_PROTOCOL_TCP;
    // With zero, only the login is bounded, by kBaglantiZamanAsimiSn (10 s); a value of 5 bounds
    // the login, each read and each write to 5 s.
    const unsigned int zamanAsimi = zamanAsimiSn != 0 ? zamanAsimiSn : kBaglantiZamanAsimiSn;
    if (mysql_options(m_db, MYSQL_OPT_PROTOCOL, &protokol) != 0 ||
        mysql_options(m_db, MYSQL_SET_CHARSET_NAME, "utf8mb4") != 0 ||
        mysql_options(m_db, MYSQL_OPT_CONNECT_TIMEOUT, &zamanAsimi) != 0 ||
        (zamanAsimiSn != 0 && (mysql_options(m_db, MYSQL_OPT_READ_TIMEOUT, &zamanAsimi) != 0 ||
                               mysql_options(m_db, MYSQL_OPT_WRITE_TIMEOUT, &zamanAsimi) != 0))) {
        // The text is read before mysql_close frees the handle that holds it.
        const QString mesaj = QString::fromUtf8(mysql_error(m_db));
        mysql_close(m_db);
        m_db = nullptr;
        throw EMariaDBHata(mesaj);
    }
}

TMariaBaglanti::~TMariaBaglanti()
{
    if (m_db)
        mysql_close(m_db);
}

void TMariaBaglanti::HataFirlat() { throw EMariaDBHata(QString::fromUtf8(mysql_error(m_db))); }

void TMariaBaglanti::Baglan(const QString& varsayilanDb)
{
    const QByteArray db = varsayilanDb.toUtf8();
    if (!mysql_real_connect(m_db, m_host.constData(), m_kullanici.constData(), m_sifre.constData(),
                            db.isEmpty() ? nullptr : db.constData(), m_port, nullptr, 0))
        HataFirlat();
}

void TMariaBaglanti::SorguGonder(const QString& sql)
{
    const QByteArray metin = sql.toUtf8();
    if (mysql_real_query(m_db, metin.constData(), static_cast<unsigned long>(metin.size())) != 0)
        HataFirlat();
}

QStringList TMariaBaglanti::IlkSutun(const QString& sql)
{
    SorguGonder(sql);
    MYSQL_RES* sonuc = mysql_store_result(m_db);
    if (!sonuc) {
        // A null result with no fields means the statement has no rows at all, such as an UPDATE,
        // and gives an empty list; with fields, it means fetching the rows failed.
        if (mysql_field_count(m_db) != 0)
            HataFirlat();
        return {};
    }
    QStringList satirlar;
    while (MYSQL_ROW satir = mysql_fetch_row(sonuc)) {
        const unsigned long* uzunluk = mysql_fetch_lengths(sonuc);
        // The lengths keep a value that holds a zero byte from being cut short; a null pointer is
        // SQL NULL.
        satirlar << (satir[0] ? QString::fromUtf8(satir[0], static_cast<qsizetype>(uzunluk[0])) : QString());
    }
    mysql_free_result(sonuc);
    return satirlar;
}

void TMariaBaglanti::Calistir(const QString& sql)
{
    SorguGonder(sql);
    // The result is fetched and freed even though it is unused, because the connection takes no
    // further statement while one is still pending.
    if (MYSQL_RES* sonuc = mysql_store_result(m_db))
        mysql_free_result(sonuc);
    else if (mysql_field_count(m_db) != 0)
        HataFirlat();
}

QString TMariaBaglanti::DizeSabiti(const QString& deger)
{
    const QByteArray ham = deger.toUtf8();
    // Escaping at most doubles each byte, plus a terminating zero, so the buffer holds 2n+1 bytes;
    // for example, 3 input bytes need at most 7.
    QByteArray kacik(ham.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n =
        mysql_real_escape_string(m_db, kacik.data(), ham.constData(), static_cast<unsigned long>(ham.size()));
    // (unsigned long)-1 is the library's error return here.
    if (n == static_cast<unsigned long>(-1))
        HataFirlat();
    kacik.truncate(static_cast<qsizetype>(n));
    return QLatin1Char('\'') + QString::fromUtf8(kacik) + QLatin1Char('\'');
}

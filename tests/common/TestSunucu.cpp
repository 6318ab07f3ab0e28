/*
 * Gives tests access to a MariaDB server whose address comes from the KELMOR_TEST_* environment
 * variables. SQL text holding a DELIMITER line goes to the real mariadb client on its standard
 * input. All other SQL goes through Connector/C on one multi-statement connection, and both paths
 * give rows in the client's batch format. Dumps come from a mariadb-dump process. Each Dene
 * function reports failure through its out parameters, while Sql and Dump turn a failure into a
 * failed test; YeniAd draws on one shared atomic counter.
 */
#include "tests/common/TestSunucu.h"

#include "tests/common/TestPlatformu.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <mysql.h>

namespace {
// An unset variable reads as an empty string, so every caller treats unset and empty alike.
QString Ortam(const char* ad) { return qEnvironmentVariable(ad); }
// Shared by every YeniAd call in the process; atomic so two calls never get the same number.
QAtomicInt g_sayac;
} // namespace

// Only host and port are required; user and password may be empty.
bool TestSunucu::Var() { return !Ortam("KELMOR_TEST_PORT").isEmpty() && !Ortam("KELMOR_TEST_HOST").isEmpty(); }

QString TestSunucu::AracKlasoru()
{
    const QString bin = Ortam("KELMOR_TEST_BIN");
    return bin.isEmpty() ? QStringLiteral("/usr/bin") : bin;
}

bool TestSunucu::AraclarVar()
{
    // Elsewhere only mariadb-dump.exe is looked for in the tool folder.
    return TestPlatformu::Posix() ||
           QFileInfo::exists(QDir(AracKlasoru()).filePath(QStringLiteral("mariadb-dump.exe")));
}

TKelmorAyar TestSunucu::Ayar()
{
    // Starting from the defaults keeps every field other than the five below at its default value.
    TKelmorAyar a;
    VarsayilanAyar(a);
    a.Host = Ortam("KELMOR_TEST_HOST");
    // toInt gives 0 when the variable is unset or not a number.
    a.Port = Ortam("KELMOR_TEST_PORT").toInt();
    a.Kullanici = Ortam("KELMOR_TEST_USER");
    a.Sifre = Ortam("KELMOR_TEST_PASS");
    a.BinYolu = AracKlasoru();
    return a;
}

bool TestSunucu::IstemciyleDene(const QByteArray& betik, const QString& veritabani, QString& cikti, QString& hata)
{
    QProcess p;
    // --no-defaults keeps option files from changing the connection; -N drops the column-name
    // header and -B gives tab-separated rows, which is the format SqlDene copies.
    QStringList args{QStringLiteral("--no-defaults"),
                     QStringLiteral("--protocol=TCP"),
                     QStringLiteral("-h") + Ortam("KELMOR_TEST_HOST"),
                     QStringLiteral("-P") + Ortam("KELMOR_TEST_PORT"),
                     QStringLiteral("-u") + Ortam("KELMOR_TEST_USER"),
                     QStringLiteral("--default-character-set=utf8mb4"),
                     QStringLiteral("-N"),
                     QStringLiteral("-B")};
    // Passed as the client's positional argument, which it uses as the default database.
    if (!veritabani.isEmpty())
        args << veritabani;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password travels in MYSQL_PWD, so it never appears among the process arguments.
    env.insert(QStringLiteral("MYSQL_PWD"), Ortam("KELMOR_TEST_PASS"));
    p.setProcessEnvironment(env);
    p.start(QDir(TestSunucu::AracKlasoru()).filePath(QStringLiteral("mariadb")), args);
    if (!p.waitForStarted()) {
        hata = p.errorString();
        return false;
    }
    // The write channel is closed after the whole script so the client sees end of input and
    // exits; without it, waitForFinished(-1) would wait forever.
    p.write(betik);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    cikti = QString::fromUtf8(p.readAllStandardOutput());
    hata = QString::fromUtf8(p.readAllStandardError());
    // A crash or a non-zero exit gives false, with the client's error stream already in hata.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool TestSunucu::SqlDene(const QString& sql, const QString& veritabani, QString& cikti, QString& hata)
{
    // Matches DELIMITER at the start of the text or of a line, after optional blanks and followed
    // by a blank, in any case: "SELECT 1;\n  delimiter //\n" goes to the client.
    if (Var() &&
        QRegularExpression(QStringLiteral("(^|\\n)\\s*DELIMITER\\s"), QRegularExpression::CaseInsensitiveOption)
            .match(sql)
            .hasMatch())
        return IstemciyleDene(sql.toUtf8(), veritabani, cikti, hata);
    // Straight through Connector/C (one connection, several statements), so the fixtures are
    // the same on every system: under Wine the Linux client cannot be run. The rows come as
    // the client prints them with -N -B: tab-separated, NULL as "NULL", the batch escapes.
    if (!Var()) {
        hata = QStringLiteral("no test server");
        return false;
    }
    MYSQL* m = mysql_init(nullptr);
    // TCP is forced as the client's --protocol=TCP does, so a host of localhost does not switch to
    // a local socket.
    unsigned int tcp = MYSQL_PROTOCOL_TCP;
    mysql_options(m, MYSQL_OPT_PROTOCOL, &tcp);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // These arrays stay alive until the function returns, because the C calls get pointers into
    // them.
    const QByteArray host = Ortam("KELMOR_TEST_HOST").toUtf8(), kullanici = Ortam("KELMOR_TEST_USER").toUtf8(),
                     sifre = Ortam("KELMOR_TEST_PASS").toUtf8(), db = veritabani.toUtf8(), sorgu = sql.toUtf8();
    // The error text is read before mysql_close, which ends the handle; returning false lets each
    // failure site write `return hatali();`.
    const auto hatali = [&] {
        hata = QString::fromUtf8(mysql_error(m));
        mysql_close(m);
        return false;
    };
    // An empty database name becomes nullptr, meaning no default database; CLIENT_MULTI_STATEMENTS
    // lets one query string hold several statements.
    if (!mysql_real_connect(m, host.constData(), kullanici.constData(), sifre.constData(),
                            db.isEmpty() ? nullptr : db.constData(), Ortam("KELMOR_TEST_PORT").toUInt(), nullptr,
                            CLIENT_MULTI_STATEMENTS))
        return hatali();
    if (mysql_real_query(m, sorgu.constData(), (unsigned long)sorgu.size()) != 0)
        return hatali();
    QByteArray satirlar;
    // Walks the result of each statement in order, one pass per statement.
    for (;;) {
        if (MYSQL_RES* r = mysql_store_result(m)) {
            const unsigned int n = mysql_num_fields(r);
            while (MYSQL_ROW satir = mysql_fetch_row(r)) {
                // Lengths are needed because a value may hold NUL bytes.
                const unsigned long* boy = mysql_fetch_lengths(r);
                for (unsigned int i = 0; i < n; ++i) {
                    if (i)
                        satirlar += '\t';
                    // A null pointer in the row is SQL NULL.
                    if (!satir[i]) {
                        satirlar += "NULL";
                        continue;
                    }
                    for (unsigned long j = 0; j < boy[i]; ++j) {
                        const char c = satir[i][j];
                        // A tab inside a value becomes the two characters backslash and t, so
                        // column separators stay unambiguous: the value a<TAB>b is written as
                        // a\tb.
                        switch (c) {
                        case '\t':
                            satirlar += "\\t";
                            break;
                        case '\n':
                            satirlar += "\\n";
                            break;
                        case '\\':
                            satirlar += "\\\\";
                            break;
                        case '\0':
                            satirlar += "\\0";
                            break;
                        default:
                            satirlar += c;
                        }
                    }
                }
                satirlar += '\n';
            }
            mysql_free_result(r);
        } else if (mysql_field_count(m) != 0) {
            return hatali();
        }
        // 0 means another result follows, -1 means none, and a positive value is an error in a
        // later statement.
        const int sonraki = mysql_next_result(m);
        if (sonraki > 0)
            return hatali();
        if (sonraki < 0)
            break;
    }
    mysql_close(m);
    cikti = QString::fromUtf8(satirlar);
    return true;
}

// qFail marks the test failed but returns here, so the caller still gets whatever cikti holds.
QString TestSunucu::Sql(const QString& sql, const QString& veritabani)
{
    QString cikti, hata;
    if (!SqlDene(sql, veritabani, cikti, hata))
        QTest::qFail(qPrintable(QStringLiteral("SQL failed: ") + hata + QStringLiteral(" in: ") + sql.left(300)),
                     __FILE__, __LINE__);
    return cikti;
}

bool TestSunucu::DumpDene(const QStringList& argumanlar, QByteArray& betik, QString& hata)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), Ortam("KELMOR_TEST_PASS"));
    p.setProcessEnvironment(env);
    // Started by bare name, so it is found through PATH rather than AracKlasoru.
    p.start(QStringLiteral("mariadb-dump"),
            QStringList{
                QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                QStringLiteral("-h") + Ortam("KELMOR_TEST_HOST"), QStringLiteral("-P") + Ortam("KELMOR_TEST_PORT"),
                QStringLiteral("-u") + Ortam("KELMOR_TEST_USER"), QStringLiteral("--default-character-set=utf8mb4")} +
                argumanlar);
    // No waitForStarted here: a start failure ends the wait at once and is caught by the error()
    // check below.
    p.waitForFinished(-1);
    betik = p.readAllStandardOutput();
    hata = QString::fromUtf8(p.readAllStandardError());
    return p.error() != QProcess::FailedToStart && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray TestSunucu::Dump(const QStringList& argumanlar)
{
    QByteArray betik;
    QString hata;
    if (!DumpDene(argumanlar, betik, hata))
        QTest::qFail(qPrintable(QStringLiteral("mariadb-dump failed: ") + hata), __FILE__, __LINE__);
    return betik;
}

QString TestSunucu::YeniAd(const QString& onek)
{
    // Counter values start at 0 and fetchAndAddRelaxed returns the old value: a third call with
    // onek "yedek" in process 4242 gives "kt_yedek_4242_2".
    return QStringLiteral("kt_%1_%2_%3")
        .arg(onek)
        .arg(QCoreApplication::applicationPid())
        .arg(g_sayac.fetchAndAddRelaxed(1));
}

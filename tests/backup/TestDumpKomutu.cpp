// The dump tool's command line and the verdict on its error stream. No tool is run here.
#include "backup/DumpKomutu.h"

#include <QTest>

// QTest data columns and QFETCH need a registered metatype, so TYedekIstegi can be a column type
// only with this declaration.
Q_DECLARE_METATYPE(TYedekIstegi)

namespace {

// Only the fields the command line depends on are set. Every other field of the request keeps its
// default, so each row states just database, mode and tables.
TYedekIstegi Istek(TYedekMod mod, const QString& db, const QStringList& tablolar = {})
{
    TYedekIstegi i;
    i.Veritabani = db;
    i.YedekMod = mod;
    i.Tablolar = tablolar;
    return i;
}

} // namespace

class TestDumpKomutu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows fix the quoting rule. An argument is wrapped in double quotes only when it holds a
    // space, and a tab does not count as one. Inside the quotes each double quote becomes
    // backslash-quote, while backslashes are kept, even the last one. An unquoted argument with a
    // quote is left alone, and an empty argument stays empty rather than becoming a pair of
    // quotes.
    void argumentQuoting_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("sonuc");
        QTest::newRow("plain") << "shop"
                               << "shop";
        QTest::newRow("quote without space") << "a\"b"
                                             << "a\"b";
        QTest::newRow("tab is no space") << "a\tb"
                                         << "a\tb";
        QTest::newRow("space") << "my db"
                               << "\"my db\"";
        QTest::newRow("space and quote") << "my \"db\""
                                         << "\"my \\\"db\\\"\"";
        QTest::newRow("backslashes stay") << "C:\\a b\\"
                                          << "\"C:\\a b\\\"";
        QTest::newRow("empty") << ""
                               << "";
    }

    void argumentQuoting()
    {
        QFETCH(QString, arg);
        QFETCH(QString, sonuc);
        QCOMPARE(ArgTirnakla(arg), sonuc);
    }

    // Layout pinned by the rows: defaults file first, then the five common options, then the
    // mode's options, then "--", the database and the tables. Full mode adds routines, triggers
    // and events and drops the tables. The db-only and tables modes add --skip-triggers. Tables
    // are passed only in tables mode, in the given order. The argv column is the same list without
    // quoting.
    void dumpCommandLine_data()
    {
        QTest::addColumn<TYedekIstegi>("istek");
        QTest::addColumn<QString>("cnf");
        QTest::addColumn<QString>("komut");
        QTest::addColumn<QStringList>("argv");
        // bas begins with a space because it is appended straight after the defaults-file
        // argument.
        const QString bas = QStringLiteral(" --single-transaction --quick --no-create-db "
                                           "--default-character-set=utf8mb4 --set-charset");
        const QStringList basArgv{"--single-transaction", "--quick", "--no-create-db",
                                  "--default-character-set=utf8mb4", "--set-charset"};
        QTest::newRow("full, tables ignored") << Istek(bmTam, "shop", {"t1"}) << "/tmp/kelmor_1.cnf"
                                              << "/usr/bin/mariadb-dump --defaults-extra-file=/tmp/kelmor_1.cnf" + bas +
                                                     " --routines --triggers --events -- shop"
                                              << QStringList{"--defaults-extra-file=/tmp/kelmor_1.cnf"} + basArgv +
                                                     QStringList{"--routines", "--triggers", "--events", "--", "shop"};
        QTest::newRow("db only, tables ignored")
            << Istek(bmSadeceDB, "shop", {"t1"}) << "/tmp/k.cnf"
            << "/usr/bin/mariadb-dump --defaults-extra-file=/tmp/k.cnf" + bas + " --skip-triggers -- shop"
            << QStringList{"--defaults-extra-file=/tmp/k.cnf"} + basArgv + QStringList{"--skip-triggers", "--", "shop"};
        QTest::newRow("tables in order, quoted as needed")
            << Istek(bmTablolar, "my \"db\"", {"b", "a x", "q\"t"}) << "/my tmp/k.cnf"
            << "/usr/bin/mariadb-dump --defaults-extra-file=\"/my tmp/k.cnf\"" + bas +
                   " --skip-triggers -- \"my \\\"db\\\"\" b \"a x\" q\"t"
            << QStringList{"--defaults-extra-file=/my tmp/k.cnf"} + basArgv +
                   QStringList{"--skip-triggers", "--", "my \"db\"", "b", "a x", "q\"t"};
        // With no tables the database name alone follows "--", so the whole database is dumped.
        // The name's edge spaces are kept, which forces quotes.
        QTest::newRow("tables mode without tables dumps all")
            << Istek(bmTablolar, " shop ") << "/tmp/k.cnf"
            << "/usr/bin/mariadb-dump --defaults-extra-file=/tmp/k.cnf" + bas + " --skip-triggers -- \" shop \""
            << QStringList{"--defaults-extra-file=/tmp/k.cnf"} + basArgv +
                   QStringList{"--skip-triggers", "--", " shop "};
        // The tool takes everything after "--" as a name, so names beginning with dashes cannot
        // act as options.
        QTest::newRow("names that look like options stay names after --")
            << Istek(bmTablolar, "--result-file=/etc/x", {"--no-data", "-t"}) << "/tmp/k.cnf"
            << "/usr/bin/mariadb-dump --defaults-extra-file=/tmp/k.cnf" + bas +
                   " --skip-triggers -- --result-file=/etc/x --no-data -t"
            << QStringList{"--defaults-extra-file=/tmp/k.cnf"} + basArgv +
                   QStringList{"--skip-triggers", "--", "--result-file=/etc/x", "--no-data", "-t"};
        // A mode value outside the named ones gets no mode options at all, only the common ones.
        QTest::newRow("unknown mode adds no mode options")
            << Istek(TYedekMod(7), "a\"b") << "/tmp/k.cnf"
            << "/usr/bin/mariadb-dump --defaults-extra-file=/tmp/k.cnf" + bas + " -- a\"b"
            << QStringList{"--defaults-extra-file=/tmp/k.cnf"} + basArgv + QStringList{"--", "a\"b"};
    }

    void dumpCommandLine()
    {
        QFETCH(TYedekIstegi, istek);
        QFETCH(QString, cnf);
        QFETCH(QString, komut);
        QFETCH(QStringList, argv);
        // A password is set on every row so that the check below has something to find.
        istek.Ayar.Sifre = QStringLiteral("gizliSifre");
        QCOMPARE(DumpKomutuOlustur(istek, cnf, QStringLiteral("/usr/bin/mariadb-dump")), komut);
        QCOMPARE(DumpArgumanlari(istek, cnf), argv);
        // The password must never appear in the command text.
        QVERIFY(!komut.contains(QStringLiteral("gizliSifre")));
        // komut.mid(indexOf(' ')) is everything after "/usr/bin/mariadb-dump", whose path has no
        // space. A tool path with a space must be quoted while the rest stays the same.
        QCOMPARE(DumpKomutuOlustur(istek, cnf, QStringLiteral("/opt/my tools/mariadb-dump")),
                 QStringLiteral("\"/opt/my tools/mariadb-dump\"") + komut.mid(komut.indexOf(QLatin1Char(' '))));
    }

    // Rules shown by the rows. Lines split at \n, \r\n or a lone \r. Each line is trimmed and
    // blank ones are skipped. A line mentioning "using a password", in any case, is dropped and
    // never counts. Other lines are forwarded after five spaces. A line counts as an error when it
    // holds "error" in any letter case, unless it is marked Warning or Note.
    void errorStreamVerdict_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<bool>("hata");
        QTest::addColumn<QStringList>("iletilen");
        QTest::newRow("empty") << "" << false << QStringList{};
        QTest::newRow("error and warning") << "Warning: some ERROR was ignored\n"
                                           << false << QStringList{"     Warning: some ERROR was ignored"};
        QTest::newRow("error and note") << "  [Note] error log rotated  \r\n"
                                        << false << QStringList{"     [Note] error log rotated"};
        QTest::newRow("password line dropped, even with error")
            << "mariadb-dump: [Warning] USING A PASSWORD on the command line\nError: Using a password is bad" << false
            << QStringList{};
        QTest::newRow("blank lines and spaces skipped") << "\r\n   \n\t\r\r\nok line\n"
                                                        << false << QStringList{"     ok line"};
        QTest::newRow("refused login counts, later lines still forwarded")
            << "mariadb-dump: Got error: 1045: \"Access denied\" when trying to connect\rnext\r\nlast" << true
            << QStringList{"     mariadb-dump: Got error: 1045: \"Access denied\" when trying to connect", "     next",
                           "     last"};
        QTest::newRow("mixed case Error")
            << "ErRoR 2002 cannot connect" << true << QStringList{"     ErRoR 2002 cannot connect"};
        QTest::newRow("non-ASCII letters kept as received")
            << "Hata İ: errör ŞIK" << false << QStringList{"     Hata İ: errör ŞIK"};
        // The non-ASCII İ must not be folded into a match. The line is forwarded unchanged.
        QTest::newRow("dotted capital I does not make 'error'") << "ERRİR" << false << QStringList{"     ERRİR"};
    }

    void errorStreamVerdict()
    {
        QFETCH(QString, metin);
        QFETCH(bool, hata);
        QFETCH(QStringList, iletilen);
        QStringList satirlar;
        QCOMPARE(StderrHataVarMi(metin, [&](const QString& s) { satirlar << s; }), hata);
        QCOMPARE(satirlar, iletilen);
        // An empty TLogProc is accepted and gives the same verdict, so the result does not depend
        // on lines being forwarded.
        QCOMPARE(StderrHataVarMi(metin, TLogProc()), hata);
    }
};

// A main without GUI is generated. The .moc include is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestDumpKomutu)
#include "TestDumpKomutu.moc"

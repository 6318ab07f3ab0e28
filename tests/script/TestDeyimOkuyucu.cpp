// Where statements begin in a script, as the client reads it.
#include "script/DeyimOkuyucu.h"

#include <QTest>

// Feeds each script to TDeyimOkuyucu line by line and lists what the reader reports, so the rows
// pin down its rules for quotes, comments, delimiters and client commands.
class TestDeyimOkuyucu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statementReaderFindsStatementStarts_data()
    {
        // Each statement start as "line:first word", each command line of the
        // client as "line:!command".
        QTest::addColumn<QByteArray>("betik");
        QTest::addColumn<QStringList>("baslar");
        QTest::newRow("one and two on a line") << QByteArray("SELECT 1;\nSELECT 2; SELECT 3;\n;; ; SELECT 4;")
                                               << QStringList{"1:SELECT", "2:SELECT", "2:SELECT", "3:SELECT"};
        QTest::newRow("a statement over several lines")
            << QByteArray("INSERT INTO t VALUES\n(1),\nUSE x;\nUSE y;\n") << QStringList{"1:INSERT", "4:USE"};
        QTest::newRow("single quotes: escapes, doubled quotes, line ends")
            << QByteArray("INSERT INTO t VALUES ('a\\'b;\nUSE x;\n''c;\\\\');\nSELECT 1;")
            << QStringList{"1:INSERT", "4:SELECT"};
        QTest::newRow("double quotes") << QByteArray("SELECT \"a\\\";\n\"\";\n\";\nSELECT 2;")
                                       << QStringList{"1:SELECT", "4:SELECT"};
        QTest::newRow("backquotes: doubled, no escape")
            << QByteArray("CREATE TABLE `a``;\nb` (x int);\nSELECT `a\\`;\nSELECT 2;")
            << QStringList{"1:CREATE", "3:SELECT", "4:SELECT"};
        // "--x" lacks the space after the dashes, so it is no comment and itself starts a
        // statement; quotes and semicolons inside comments count for nothing.
        QTest::newRow("comments") << QByteArray("-- it's\n# it's\n/* it's\nUSE x; */ SELECT 1; -- ;'\n--x;\n"
                                                "SELECT 2 # ;'\n;SELECT /* ; */ 3;")
                                  << QStringList{"4:SELECT", "5:--x;", "6:SELECT", "7:SELECT"};
        QTest::newRow("version comments hold statements")
            << QByteArray("/*M!999999\\- enable the sandbox mode */ \n/*!40101 SET NAMES utf8mb4 */;\n"
                          "/*!40000 DROP DATABASE IF EXISTS `x`*/;\n/*!50001 CREATE ALGORITHM=UNDEFINED */\n"
                          "/*!50001 VIEW `v` AS select 1 */;\n")
            << QStringList{"2:SET", "3:DROP", "4:CREATE"};
        QTest::newRow("routine bodies between DELIMITER lines")
            << QByteArray(
                   "DELIMITER ;;\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\nUSE x;\nEND ;;\n"
                   "/*!50003 CREATE*/ /*!50003 TRIGGER t BEFORE INSERT ON a FOR EACH ROW BEGIN\n  SET NEW.x = 1;\n"
                   "END */;;\ndelimiter ;\nSELECT 2;\nDELIMITER $$\nCREATE FUNCTION f() RETURNS INT BEGIN "
                   "RETURN 1; END$$ SELECT 3$$\nDELIMITER ;\n")
            << QStringList{"1:!delimiter",  "2:CREATE",  "7:CREATE*/", "10:!delimiter", "11:SELECT",
                           "12:!delimiter", "13:CREATE", "13:SELECT",  "14:!delimiter"};
        // A command word on a line with no semicolon, at a statement boundary, is a client
        // command; with a semicolon it is a statement, and "USE y" after the unfinished SELECT
        // belongs to that SELECT.
        QTest::newRow("client command lines")
            << QByteArray("USE\nuse other\n  USE x;\nsource f.sql\nstatus\nstatus x;\nSELECT 1\nUSE y\n;")
            << QStringList{"1:!use", "2:!use", "3:USE", "4:!source", "5:!status", "6:status", "7:SELECT"};
    }
    void statementReaderFindsStatementStarts()
    {
        QFETCH(QByteArray, betik);
        QFETCH(QStringList, baslar);
        // Whole lines, then every line in pieces as a long line comes: each piece
        // followed by a few bytes of what comes next, so that no mark (an escape, "/*",
        // "*/", "-- ", ";;", a version comment's digits) is read as two halves.
        for (const qsizetype parca : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(5)}) {
            TDeyimOkuyucu deyim;
            QStringList bulunan;
            const QList<QByteArray> satirlar = betik.split('\n');
            for (qsizetype n = 0; n < satirlar.size(); ++n) {
                const QByteArray& satir = satirlar[n];
                // With size 0 an empty line gets size 1, so the loop below still makes one call
                // for it; with size 5, "SELECT 1;" goes as "SELEC" then "T 1;".
                const qsizetype boy = parca > 0 ? parca : std::max<qsizetype>(1, satir.size());
                for (qsizetype bas = 0; bas == 0 || bas < satir.size(); bas += boy) {
                    const qsizetype son = std::min(bas + boy, satir.size());
                    const QByteArrayView s(satir);
                    // The flag is true only on a line's first piece; the look-ahead is at most 16
                    // bytes and never reaches the next line.
                    deyim.Parca(s.sliced(bas, son - bas), bas == 0,
                                s.sliced(son, std::min<qsizetype>(16, satir.size() - son)));
                    if (bas == 0 && !deyim.Komut().isEmpty())
                        bulunan << QStringLiteral("%1:!%2").arg(n + 1).arg(QString::fromLatin1(deyim.Komut()));
                    // Starts are offsets into the piece, so the piece's offset is added before the
                    // first word is cut at a space.
                    for (const qsizetype b : deyim.Baslangiclar())
                        bulunan << QStringLiteral("%1:%2").arg(n + 1).arg(
                            QString::fromLatin1(satir.mid(bas + b).split(' ').first()));
                }
            }
            QCOMPARE(bulunan, baslar);
        }
    }
};

QTEST_GUILESS_MAIN(TestDeyimOkuyucu)
#include "TestDeyimOkuyucu.moc"

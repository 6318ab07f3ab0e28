// Where sections begin in a script that is still arriving.
#include "script/BolumIzleyici.h"
#include "tests/common/BetikOrnekleri.h"

#include <QTest>

namespace {

QString Yaz(const TBolumIzleyici::Bolum& b)
{
    return QStringLiteral("%1:%2").arg(b.Bas).arg(b.Kapanis ? QStringLiteral("kapanis") : QString::fromUtf8(b.Ad));
}

} // namespace

class TestBolumIzleyici : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Where sections begin, found while the script arrives in pieces of any size, as
    // the table filter finds them; and whether reading may begin again there.
    void sectionStartsInAnyPieces_data()
    {
        QTest::addColumn<QByteArray>("betik");
        QTest::addColumn<QStringList>("baslar"); // "offset:name"
        QTest::addColumn<bool>("uygun");
        const QByteArray dump = kOnSoz + kA + kAVeri + kB + kBVeri + kKapanis;
        const auto at = [](qsizetype n, const char* ad) { return QStringLiteral("%1:%2").arg(n).arg(ad); };
        qsizetype a = kOnSoz.size(), av = a + kA.size(), b = av + kAVeri.size(), bv = b + kB.size();
        // The closing lines are a section of their own ("kapanis" here), with no name.
        const qsizetype k = bv + kBVeri.size();
        QTest::newRow("dump") << dump << QStringList{at(a, "a"), at(av, "a"), at(b, "b"), at(bv, "b"), at(k, "kapanis")}
                              << true;
        const QByteArray crlf = QByteArray(kOnSoz + kA + kB).replace("\n", "\r\n");
        QTest::newRow("CR LF") << crlf
                               << QStringList{at(crlf.indexOf("--\r\n-- Table structure for table `a`"), "a"),
                                              at(crlf.indexOf("--\r\n-- Table structure for table `b`"), "b")}
                               << true;
        // The routines and events belong to no table: a section without a name.
        const qsizetype o = b, r = o + kOlaylar.size();
        const qsizetype rk = r + kRutinler.size();
        QTest::newRow("routines and events")
            << QByteArray(kOnSoz + kA + kAVeri + kOlaylar + kRutinler + kKapanis)
            << QStringList{at(a, "a"), at(av, "a"), at(o, ""), at(r, ""), at(rk, "kapanis")} << true;
        // Only the first closing line begins it, and only between statements: a session
        // setting put back inside a routine body or a literal is none; the preamble's own
        // "SET @OLD_..." lines are none either.
        const QByteArray tz = "/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;\n\n";
        QTest::newRow("closing lines, each kind of first line")
            << QByteArray(kOnSoz + kA + tz + kKapanis) << QStringList{at(a, "a"), at(a + kA.size(), "kapanis")} << true;
        const QByteArray yersiz = kOnSoz + "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE */;\n" + kA +
                                  "INSERT INTO `a` VALUES ('\n/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n');\n" +
                                  "DELIMITER ;;\n/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;;\nDELIMITER ;\n" +
                                  "/*M!100616 SET NOTE_VERBOSITY=@OLD_NOTE_VERBOSITY */;\n";
        QTest::newRow("closing lines where none can stand")
            << yersiz << QStringList{at(yersiz.indexOf(kA), "a"), at(yersiz.indexOf("/*M!100616"), "kapanis")} << true;
        const qsizetype xv = b + kSatirliAd.indexOf("--\n-- Dumping data");
        QTest::newRow("a name with a line feed")
            << QByteArray(kOnSoz + kA + kAVeri + kSatirliAd + kB)
            << QStringList{at(a, "a"), at(av, "a"), at(b, "x\ny"), at(xv, "x\ny"), at(b + kSatirliAd.size(), "b")}
            << true;
        QTest::newRow("lone CR hides them") << QByteArray(kOnSoz + kA).replace("\n", "\r") << QStringList{} << true;
        // The dump tool writes a CR in a name as it is; the client reads it as a byte of
        // the line, and so the header is one line.
        const QByteArray cr = QByteArray(kSatirliAd).replace("x\n-- y", "x\ry").replace("x\ny", "x\ry");
        QTest::newRow("a name with a carriage return")
            << QByteArray(kOnSoz + kA + cr + kB)
            << QStringList{at(a, "a"), at(av, "x\ry"), at(av + cr.indexOf("--\n-- Dumping data"), "x\ry"),
                           at(av + cr.size(), "b")}
            << true;
        QTest::newRow("byte-order mark") << QByteArray(kBom + kA + kB)
                                         << QStringList{at(3, "a"), at(3 + kA.size(), "b")} << true;
        QTest::newRow("UTF-16") << Utf16(QString::fromUtf8(kOnSoz + kA), true) << QStringList{} << false;
        QTest::newRow("third line at the very end")
            << QByteArray(kOnSoz + "--\n-- Table structure for table `a`\n--") << QStringList{at(a, "a")} << true;
        QTest::newRow("two lines are no header")
            << QByteArray(kOnSoz + "--\n-- Table structure for table `a`\nSELECT 1;\n") << QStringList{} << true;
        QTest::newRow("in a literal or a body")
            << QByteArray(kOnSoz + "INSERT INTO `a` VALUES ('x\n" + kA + "');\nDELIMITER ;;\nCREATE PROCEDURE p()\n" +
                          kB + "END ;;\nDELIMITER ;\n")
            << QStringList{} << true;
        // Headers the filter takes where a fresh reader would not stand.
        QTest::newRow("inside an open statement")
            << QByteArray(kOnSoz + "CREATE TABLE t (\n" + kA + ");\n") << QStringList{} << false;
        QTest::newRow("under another delimiter")
            << QByteArray(kOnSoz + "DELIMITER ;;\n" + kA) << QStringList{} << false;
    }
    void sectionStartsInAnyPieces()
    {
        QFETCH(QByteArray, betik);
        QFETCH(QStringList, baslar);
        QFETCH(bool, uygun);
        for (const qsizetype parca :
             {betik.size(), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(5), qsizetype(64)}) {
            TBolumIzleyici iz;
            QStringList bulunan;
            qint64 kesin = 0;
            for (qsizetype i = 0; i < betik.size(); i += parca) {
                iz.Ekle(betik.constData() + i, std::min(parca, betik.size() - i));
                for (const TBolumIzleyici::Bolum& b : iz.Al()) {
                    // Bytes once settled never hold a section start found later.
                    QVERIFY(b.Bas >= kesin);
                    bulunan << Yaz(b);
                }
                QVERIFY(iz.Kesin() >= kesin);
                kesin = iz.Kesin();
            }
            iz.Bitir();
            for (const TBolumIzleyici::Bolum& b : iz.Al())
                bulunan << Yaz(b);
            QCOMPARE(iz.Uygun(), uygun);
            if (uygun)
                QCOMPARE(bulunan, baslar);
        }
    }

    // A line of any length is read in pieces: the tracker holds a piece of it, not the
    // line, and follows the statements across it (here a literal that a long line
    // closes and opens again, with a header inside, which is none).
    void longLinesKeepMemoryFlat_data()
    {
        QTest::addColumn<QByteArray>("bas");
        QTest::addColumn<QByteArray>("son");
        QTest::addColumn<QStringList>("baslar");
        QTest::newRow("a literal goes on after it")
            << QByteArray(kOnSoz + "INSERT INTO `a` VALUES ('") << QByteArray("'),('x\n" + kA + "');\n" + kB)
            << QStringList{QStringLiteral("b")};
        QTest::newRow("no line end at all")
            << QByteArray(kOnSoz + kA) << QByteArray() << QStringList{QStringLiteral("a")};
    }
    void longLinesKeepMemoryFlat()
    {
        QFETCH(QByteArray, bas);
        QFETCH(QByteArray, son);
        QFETCH(QStringList, baslar);
        constexpr qint64 kUzunluk = 64LL * 1024 * 1024;
        constexpr qsizetype kDilim = 3 * 1024 * 1024 + 7;
        const QByteArray dilim(kDilim, 'A');
        TBolumIzleyici iz;
        iz.Ekle(bas.constData(), bas.size());
        qsizetype enCok = 0;
        for (qint64 gelen = 0; gelen < kUzunluk; gelen += kDilim) {
            iz.Ekle(dilim.constData(), kDilim);
            enCok = std::max(enCok, iz.TamponBellegi());
        }
        iz.Ekle(son.constData(), son.size());
        iz.Bitir();
        QVERIFY2(enCok <= 4 * 1024 * 1024, qPrintable(QString::number(enCok)));
        QVERIFY(iz.Uygun());
        QStringList bulunan;
        for (const TBolumIzleyici::Bolum& b : iz.Al())
            bulunan << QString::fromUtf8(b.Ad);
        bulunan.removeDuplicates();
        QCOMPARE(bulunan, baslar);
    }
};

QTEST_GUILESS_MAIN(TestBolumIzleyici)
#include "TestBolumIzleyici.moc"

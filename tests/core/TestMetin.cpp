// The small text helpers every layer shares.
#include "core/Metin.h"

#include <QTest>

// Runs table-driven and direct checks on the helpers in core/Metin.h, which only ever treat ASCII
// characters as blanks or letters.
class TestMetin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trimsOnlyControlAndSpace()
    {
        // The tab, CR, LF, space and \x01 are cut from both ends while the inner space stays, so
        // "\t\r\n a b \x01" becomes "a b".
        QCOMPARE(KirpAscii(QStringLiteral("\t\r\n a b \x01")), QStringLiteral("a b"));
        // A no-break space is no ASCII blank.
        QCOMPARE(KirpAscii(QStringLiteral("\u00A0x\u00A0")), QStringLiteral("\u00A0x\u00A0"));
        // Text made only of blanks trims to an empty string.
        QCOMPARE(KirpAscii(QStringLiteral("   ")), QString());
    }

    void foldsOnlyAsciiLetters()
    {
        // Only A to Z fold, so the dotted capital İ and Ş are kept and "İI" becomes "İi".
        QCOMPARE(AsciiKucuk(QStringLiteral("ABC İIşŞ")), QStringLiteral("abc İişŞ"));
        // The byte form leaves non-ASCII bytes as they are and changes only the ASCII letters.
        QCOMPARE(AsciiBuyuk(QByteArray("use `x` \xC4\xB1")), QByteArray("USE `X` \xC4\xB1"));
        QCOMPARE(AsciiBuyukKirp(QByteArray("  use db; \r")), QByteArray("USE DB;"));
        QVERIFY(AsciiEsit(u"/YEDEK", u"/yedek"));
        // İ does not fold to i here, so the strings differ.
        QVERIFY(!AsciiEsit(u"/YEDEKİ", u"/yedeki"));
        QVERIFY(!AsciiEsit(u"abc", u"abcd"));
        QVERIFY(AsciiSonEk(u"x.SQL", u".sql"));
        // The text must be at least as long as the suffix: "sql" is one character short of ".sql".
        QVERIFY(!AsciiSonEk(u"sql", u".sql"));
    }

    void separatorLine() { QCOMPARE(AyiriciSatir(), QString(50, QLatin1Char('='))); }

    void integersAndPorts_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<bool>("sayi");
        QTest::addColumn<int>("deger");
        QTest::newRow("decimal") << " 3306 " << true << 3306;
        QTest::newRow("negative") << "-1" << true << -1;
        QTest::newRow("hex") << "0x0CEA" << true << 3306;
        QTest::newRow("hex upper X") << "0XFF" << true << 255;
        // Eight hex digits fill 32 bits and are read back as the signed value -1, while the
        // decimal 4294967296, one more than that bit pattern, is rejected.
        QTest::newRow("hex wraps") << "0xFFFFFFFF" << true << -1;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("bare 0x") << "0x" << false << 0;
        QTest::newRow("signed hex") << "0x-1" << false << 0;
        QTest::newRow("too big") << "4294967296" << false << 0;
        QTest::newRow("two prefixes") << "0x0x10" << false << 0;
        QTest::newRow("blank after the prefix") << "0x 10" << false << 0;
        QTest::newRow("non-hex digit") << "0x1g" << false << 0;
    }

    void integersAndPorts()
    {
        QFETCH(QString, metin);
        QFETCH(bool, sayi);
        QFETCH(int, deger);
        qint32 v = 0;
        QCOMPARE(TamsayiOku(metin, v), sayi);
        if (sayi)
            QCOMPARE(v, deger);
        // PortOku returns the parsed value, even -1, and falls back to the default 3307 only when
        // TamsayiOku rejects the text.
        QCOMPARE(PortOku(metin, 3307), sayi ? deger : 3307);
    }
};

QTEST_GUILESS_MAIN(TestMetin)
#include "TestMetin.moc"

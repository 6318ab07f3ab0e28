// Joining two CRCs gives the CRC of the two pieces one after the other, whatever their
// lengths: what lets an index of sections be checked against its entry unread.
#include "zip/Crc.h"

#include <QRandomGenerator>
#include <QTest>

class TestCrc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void joinedEqualsWhole_data()
    {
        QTest::addColumn<int>("boyA");
        QTest::addColumn<int>("boyB");
        QTest::newRow("empty second") << 100 << 0;
        QTest::newRow("empty first") << 0 << 100;
        QTest::newRow("one byte") << 7 << 1;
        QTest::newRow("odd lengths") << 12345 << 54321;
        QTest::newRow("over a MiB") << 3 << (1 << 20) + 17;
    }
    void joinedEqualsWhole()
    {
        QFETCH(int, boyA);
        QFETCH(int, boyB);
        QByteArray veri(boyA + boyB, Qt::Uninitialized);
        QRandomGenerator rastgele(boyA * 31 + boyB);
        for (char& c : veri)
            c = char(rastgele.bounded(256));
        const quint32 a = Crc32(veri.constData(), boyA);
        const quint32 b = Crc32(veri.constData() + boyA, boyB);
        QCOMPARE(Crc32Birlestir(a, b, quint64(boyB)), Crc32(veri.constData(), veri.size()));
        QVERIFY(Crc32Birlestir(a ^ 1, b, quint64(boyB)) != Crc32(veri.constData(), veri.size()));
    }
};

QTEST_GUILESS_MAIN(TestCrc)
#include "TestCrc.moc"

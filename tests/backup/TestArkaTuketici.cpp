// The consumer on a thread of its own: it gets every piece once, in order, however the
// giver and it race; waiting means all of it was consumed; a consumer that throws is
// told, and gets nothing more.
#include "backup/ArkaTuketici.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

class TestArkaTuketici : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyPieceOnceInOrder()
    {
        QByteArray alinan;
        int cagri = 0;
        {
            TArkaTuketici t([&](const char* veri, qint64 boyut) {
                // A slow reader now and then: the queue fills and the giver waits.
                if (++cagri % 7 == 0)
                    QThread::msleep(2);
                alinan.append(veri, boyut);
            });
            QByteArray verilen;
            for (int i = 0; i < 200; ++i) {
                const QByteArray parca = QByteArray::number(i) + QByteArray(i % 13, char('a' + i % 26));
                verilen += parca;
                t.Ver(parca.constData(), parca.size());
                t.Ver(parca.constData(), 0); // nothing: not a piece
            }
            QVERIFY(t.Bekle());
            QCOMPARE(alinan, verilen); // all of it by the time Bekle returns
            QCOMPARE(cagri, 200);
        }
    }

    void aConsumerThatThrowsIsTold()
    {
        int cagri = 0;
        TArkaTuketici t([&](const char*, qint64) {
            if (++cagri == 3)
                throw std::bad_alloc();
        });
        for (int i = 0; i < 20; ++i)
            t.Ver("xyz", 3);
        QVERIFY(!t.Bekle());
        QCOMPARE(cagri, 3);
    }

    void droppingItWithPiecesWaitingEndsAtOnce()
    {
        // The consumer holds the first piece until well after the owner has gone out of
        // scope; the four waiting behind it must be dropped, not consumed.
        std::atomic<int> cagri{0};
        std::atomic<bool> birak{false};
        std::thread birakici;
        {
            TArkaTuketici t([&](const char*, qint64) {
                ++cagri;
                while (!birak)
                    QThread::msleep(1);
            });
            for (int i = 0; i < 5; ++i)
                t.Ver("a", 1);
            birakici = std::thread([&] {
                QThread::msleep(300);
                birak = true;
            });
        }
        birakici.join();
        QCOMPARE(cagri.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TestArkaTuketici)
#include "TestArkaTuketici.moc"

// Jobs on a thread of its own: each runs once, in order, however the giver and the
// worker race; waiting means all of them ran; a job that throws is told, and no job
// runs after it; the worker that goes drops what still waits.
#include "backup/ArkaIsci.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

class TestArkaIsci : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyJobOnceInOrder()
    {
        QList<int> sira;
        TArkaIsci isci;
        for (int i = 0; i < 200; ++i)
            isci.Ver([&sira, i] {
                // A slow job now and then: the queue fills and the giver waits.
                if (i % 7 == 0)
                    QThread::msleep(2);
                sira.append(i);
            });
        QVERIFY(isci.Bekle());
        QCOMPARE(sira.size(), 200); // all of them by the time Bekle returns
        for (int i = 0; i < 200; ++i)
            QCOMPARE(sira[i], i);
    }

    void aJobThatThrowsIsTold()
    {
        int cagri = 0;
        TArkaIsci isci;
        for (int i = 0; i < 20; ++i)
            isci.Ver([&cagri] {
                if (++cagri == 3)
                    throw std::bad_alloc();
            });
        QVERIFY(!isci.Bekle());
        QCOMPARE(cagri, 3);
        isci.Ver([&cagri] { ++cagri; });
        QVERIFY(!isci.Bekle());
        QCOMPARE(cagri, 3);
    }

    void droppingItWithJobsWaitingEndsAtOnce()
    {
        // The first job holds the worker until well after its owner has gone out of
        // scope; the four waiting behind it must be dropped, not run.
        std::atomic<int> cagri{0};
        std::atomic<bool> birak{false};
        std::thread birakici;
        {
            TArkaIsci isci;
            for (int i = 0; i < 5; ++i)
                isci.Ver([&] {
                    ++cagri;
                    while (!birak)
                        QThread::msleep(1);
                });
            birakici = std::thread([&] {
                QThread::msleep(300);
                birak = true;
            });
        }
        birakici.join();
        QCOMPARE(cagri.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TestArkaIsci)
#include "TestArkaIsci.moc"

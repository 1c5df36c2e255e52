// The frame sampler: counting over a span, samples across midnight, the bounded sample list.
#include "window/fpstimer.h"

#include <QAbstractEventDispatcher>
#include <QtTest>

namespace {

// The format needs all three millisecond digits. A text that does not match gives an invalid
// QTime, not an error, so every row below spells its times in full.
QTime at(const QString& text)
{
    return QTime::fromString(text, "hh:mm:ss.zzz");
}

} // namespace

// The counting tests feed the sampler a clock held in a local variable, so each age is exact to
// the millisecond. The two start and stop tests leave the sampler on its own time source and need
// a running event loop.
class tst_FpsTimer : public QObject {
    Q_OBJECT

private slots:
    void countsFramesWithinSpan_data()
    {
        QTest::addColumn<QStringList>("samples");
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("expected");

        const QStringList second{"10:00:00.000", "10:00:00.500", "10:00:01.000"};
        QTest::newRow("no samples") << QStringList() << "10:00:01.000" << 1000 << 0;
        QTest::newRow("age equal to span counts") << second << "10:00:01.000" << 1000 << 3;
        QTest::newRow("one millisecond older stops") << second << "10:00:01.000" << 999 << 2;
        QTest::newRow("span zero counts this instant") << second << "10:00:01.000" << 0 << 1;
        QTest::newRow("all too old") << second << "10:00:05.000" << 1000 << 0;

        const QStringList midnight{"23:59:58.000", "23:59:59.500", "00:00:00.200"};
        // The age has to wrap at midnight: 23:59:59.500 to 00:00:00.300 is 500 + 300 = 800 ms. A
        // span of 800 takes that sample and the one 100 ms old; 799 in the next row takes the
        // younger one alone.
        QTest::newRow("sample before midnight counts") << midnight << "00:00:00.300" << 800 << 2;
        QTest::newRow("sample before midnight too old") << midnight << "00:00:00.300" << 799 << 1;
        QTest::newRow("whole span over midnight") << midnight << "00:00:00.300" << 2300 << 3;

        // A clock set back leaves a later time of day behind an earlier one: counting ends there.
        QTest::newRow("clock set back ends the count")
            << QStringList{"10:00:00.000", "10:00:05.000", "10:00:01.000"} << "10:00:02.000" << 60000 << 1;
    }

    void countsFramesWithinSpan()
    {
        QFETCH(QStringList, samples);
        QFETCH(QString, now);
        QFETCH(int, span);
        QFETCH(int, expected);

        FpsTimer timer;
        QTime clock;
        // The lambda holds the variable by reference, so assigning to it moves the sampler's time
        // both for recording and for counting.
        timer.setClock([&clock] { return clock; });
        for (const QString& sample : samples) {
            clock = at(sample);
            timer.recordFrame();
        }
        clock = at(now);
        // For the set-back clock, now is 10:00:02 and the newest sample is one second old. The one
        // at 10:00:05 lies three seconds ahead, so the count stops at 1, although the oldest
        // sample is just two seconds old.
        QCOMPARE(timer.numFrames(span), expected);
    }

    void purgesOldestSamplesBeyondTenThousand()
    {
        FpsTimer timer;
        const QTime base = at("10:00:00.000");
        QTime clock;
        timer.setClock([&clock] { return clock; });

        // One sample per millisecond, so a sample's age names its position.
        for (int i = 0; i < 10000; ++i) {
            clock = base.addMSecs(i);
            timer.recordFrame();
        }
        QCOMPARE(timer.numFrames(60000), 10000);

        // The sample after the ten thousandth sets off the purge: of 10001 samples the 2000 oldest
        // go at once, which leaves 8001.
        clock = base.addMSecs(10000);
        timer.recordFrame();
        // Samples 2000..10000 remain, newest last: ages 0..8000.
        QCOMPARE(timer.numFrames(60000), 8001);
        QCOMPARE(timer.numFrames(8000), 8001);
        // One millisecond less drops the sample taken at 2000 ms, whose age is exactly 8000.
        QCOMPARE(timer.numFrames(7999), 8000);
        QCOMPARE(timer.numFrames(0), 1);
    }

    void samplesWhileRunningAndForgetsOnStop()
    {
        FpsTimer timer;
        timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(timer.numFrames(60000) >= 3, 10000);
        timer.stop();
        QCOMPARE(timer.numFrames(60000), 0);
        // The wait gives a timer that survived the stop time to tick and record, which the next
        // check would see.
        QTest::qWait(100);
        QCOMPARE(timer.numFrames(60000), 0);
    }

    void startingTwiceLeavesOneTimerToStop()
    {
        FpsTimer timer;
        timer.start();
        timer.start();
        // The dispatcher lists timers by the object that receives them. A second start that left
        // the first timer running would give 2 here.
        QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&timer).size(), 1);
        timer.stop();
        QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(&timer).isEmpty());
        timer.stop(); // stopping a stopped sampler is harmless
    }
};

QTEST_GUILESS_MAIN(tst_FpsTimer)
#include "tst_fpstimer.moc"

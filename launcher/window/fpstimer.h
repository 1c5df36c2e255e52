// Samples the time of every frame tick so that the frame rate over any recent span can be counted.
#ifndef YVK_FPSTIMER_H
#define YVK_FPSTIMER_H

#include <QList>
#include <QObject>
#include <QTime>

#include <functional>

class FpsTimer : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QTime()>;

    explicit FpsTimer(QObject* parent = nullptr);

    // Frames sampled within the last span milliseconds, the boundary included.
    int numFrames(int span) const;

    // Replaces the time of day the sampler reads (tests hand in a fixed clock).
    void setClock(Clock clock);
    // Takes one sample at the clock's current time; the frame timer calls this on every tick.
    void recordFrame();

    // Milliseconds from earlier to later on the clock of the day; a span over midnight stays positive.
    static int msecsBetween(const QTime& earlier, const QTime& later);

public slots:
    void start();
    void stop();

protected slots:
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timerId;
    QList<QTime> m_frames; // oldest first
    Clock m_clock;
};

#endif

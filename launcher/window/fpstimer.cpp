/*
 * Stores the time of day at each timer tick and counts back from the newest sample to see how many
 * lie within a span. Stopping a running timer drops its samples, so each start measures afresh.
 */
#include "window/fpstimer.h"

#include <QTimerEvent>

namespace {

// Integer division gives 16 ms, which asks for about 62 ticks a second.
const int kFrameIntervalMs = 1000 / 60;
const int kMsecsPerDay = 24 * 60 * 60 * 1000;
// Memory stays bounded during long measurements; purging a block at a time keeps purges rare.
const int kMaxFrames = 10000;
const int kFramesPurged = 2000;

} // namespace

FpsTimer::FpsTimer(QObject* parent)
    : QObject(parent)
    , m_timerId(0)
    , m_clock(&QTime::currentTime)
{
}

void FpsTimer::start()
{
    stop(); // a second start must not leave the first timer running unseen
    m_timerId = startTimer(kFrameIntervalMs);
}

void FpsTimer::stop()
{
    // Without a running timer, samples added through recordFrame() are kept.
    if (!m_timerId)
        return;
    killTimer(m_timerId);
    m_timerId = 0;
    m_frames.clear();
}

void FpsTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    recordFrame();
}

void FpsTimer::recordFrame()
{
    m_frames.append(m_clock());
    // The 10001st sample drops the oldest 2000 and leaves 8001.
    if (m_frames.size() > kMaxFrames)
        m_frames.erase(m_frames.begin(), m_frames.begin() + kFramesPurged);
}

void FpsTimer::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

int FpsTimer::numFrames(int span) const
{
    const QTime now = m_clock();
    int count = 0;
    for (auto it = m_frames.crbegin(); it != m_frames.crend(); ++it) {
        // Going back in time, the first sample that is too old ends the count.
        if (msecsBetween(*it, now) > span)
            break;
        ++count;
    }
    return count;
}

int FpsTimer::msecsBetween(const QTime& earlier, const QTime& later)
{
    const int msecs = earlier.msecsTo(later);
    // From 23:59:59.900 to 00:00:00.100 msecsTo() gives -86399800; adding a day makes it 200.
    return msecs < 0 ? msecs + kMsecsPerDay : msecs;
}

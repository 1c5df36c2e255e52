/*
 * Turns low-memory signals into releases of growing cost. relieve() picks a range of steps from
 * the signal's level and from what the previous signal left behind, and take() runs each through
 * the constructor's callbacks. The time since the last step holds the next one back, and a
 * single-shot timer returns the sequence to its start.
 */
#include "manager/memorypressure.h"

#include <QtDebug>

#include <algorithm>
#include <utility>

MemoryPressure::MemoryPressure(Relief relief, QObject* parent)
    : QObject(parent)
    , m_relief(std::move(relief))
{
    m_recovery.setSingleShot(true);
    m_recovery.setInterval(kDefaultRecoveryMs);
    connect(&m_recovery, &QTimer::timeout, this, [this] {
        qWarning("Memory is sufficient again: the next shortage starts with the engine's caches");
        m_nextStep = ReleaseCaches;
    });
}

void MemoryPressure::relieve(int usableKb, int deadlyKb)
{
    // Restarted ahead of the early return below, so a signal ignored while settling still
    // postpones the return to the first step.
    m_recovery.start();
    const bool deadly = deadlyKb != -1 && usableKb <= deadlyKb;
    // What the last step gave back shows only once its windows and pages are gone. At the
    // deadly level only a closed application is worth that wait.
    const bool settling = m_sinceLastStep.isValid() && m_sinceLastStep.elapsed() < m_settleMs;
    if (settling && !(deadly && m_lastStep != CloseCurrentApplication))
        return;
    const Step first = deadly ? ReleaseCaches : m_nextStep;
    // With m_nextStep at CloseHiddenWindows (1), an ordinary signal runs step 1 alone, a deadly
    // one steps 0, 1 and 2.
    const Step last = deadly ? CloseCurrentApplication : m_nextStep;
    for (int step = first; step <= last; ++step)
        take(Step(step), usableKb);
    m_lastStep = last;
    // After step 2, min(3, 2) stays at 2: later steps repeat the application close until the
    // recovery timer fires.
    m_nextStep = Step(std::min<int>(last + 1, CloseCurrentApplication));
    m_sinceLastStep.start();
}

void MemoryPressure::take(Step step, int usableKb)
{
    switch (step) {
    case ReleaseCaches:
        qWarning("Memory low (%d KB usable): releasing the engine's caches and the silent preloads", usableKb);
        if (m_relief.releaseCaches)
            m_relief.releaseCaches();
        break;
    case CloseHiddenWindows: {
        const int closed = m_relief.closeHiddenWindows ? m_relief.closeHiddenWindows() : 0;
        qWarning("Memory low (%d KB usable): closed %d hidden window(s)", usableKb, closed);
        break;
    }
    case CloseCurrentApplication: {
        const QString closed = m_relief.closeCurrentApplication ? m_relief.closeCurrentApplication() : QString();
        if (closed.isEmpty())
            qWarning("Memory low (%d KB usable): no application left to close but the portal", usableKb);
        else
            qWarning("Memory low (%d KB usable): closed application %s", usableKb, qPrintable(closed));
        break;
    }
    }
}

// The launcher's answer to the monitor's low-memory signal, in steps, before the kernel's
// killer takes the whole launcher and every application with it.
#ifndef YVK_MEMORYPRESSURE_H
#define YVK_MEMORYPRESSURE_H

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Main thread. Each low signal takes the next step, once the previous one has had time to give
// memory back: first the engine's caches and the silent preloads, then the windows the viewer
// does not see, then the application the viewer sees (never the portal). At the deadly level
// every step is taken at once, without waiting unless an application was just closed. A while
// without low signals starts the steps over.
class MemoryPressure : public QObject {
    Q_OBJECT

public:
    enum Step { ReleaseCaches, CloseHiddenWindows, CloseCurrentApplication };

    // What each step does; the closing steps return what they closed.
    struct Relief {
        std::function<void()> releaseCaches;
        std::function<int()> closeHiddenWindows;
        std::function<QString()> closeCurrentApplication;
    };

    static constexpr int kDefaultSettleMs = 1500;
    static constexpr int kDefaultRecoveryMs = 5000;

    explicit MemoryPressure(Relief relief, QObject* parent = nullptr);

    // How long a step is given to take effect, and how long memory must stay sufficient before
    // the steps start over.
    void setSettleTime(int ms) { m_settleMs = ms; }
    void setRecoveryTime(int ms) { m_recovery.setInterval(ms); }

    Step nextStep() const { return m_nextStep; }

public slots:
    // usableKb at or below deadlyKb (when that is not -1) is the deadly level.
    void relieve(int usableKb, int deadlyKb);

private:
    void take(Step step, int usableKb);

    Relief m_relief;
    Step m_nextStep = ReleaseCaches;
    Step m_lastStep = ReleaseCaches;
    QElapsedTimer m_sinceLastStep;
    int m_settleMs = kDefaultSettleMs;
    QTimer m_recovery;
};

#endif

#include "shell/dialexitsignal.h"

#include <csignal>
#include <ctime>
#include <pthread.h>

namespace {

// True when the system can deliver signal: sent to this thread while blocked there, it must be
// accepted, and is then taken back before anything sees it.
bool isDeliverable(int signal)
{
    sigset_t only;
    sigset_t previous;
    sigemptyset(&only);
    sigaddset(&only, signal);
    if (pthread_sigmask(SIG_BLOCK, &only, &previous) != 0)
        return false;
    const bool accepted = pthread_kill(pthread_self(), signal) == 0;
    if (accepted) {
        const timespec now{0, 0};
        sigtimedwait(&only, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return accepted;
}

int highestDeliverableRealTimeSignal()
{
    for (int signal = SIGRTMAX; signal >= SIGRTMIN; --signal) {
        if (isDeliverable(signal))
            return signal;
    }
    return SIGRTMAX;
}

} // namespace

int dialExitSignal()
{
    static const int signal = highestDeliverableRealTimeSignal();
    return signal;
}

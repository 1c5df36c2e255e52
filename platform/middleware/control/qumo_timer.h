// The middleware's timer service, as the shipped libraries reach it.
#ifndef QUMO_TIMER_H
#define QUMO_TIMER_H

class __attribute__((visibility("default"))) Qumo_Timer {
public:
    // Restarts the automatic-standby countdown.
    void SetAutoStandbyTime();
};

#endif

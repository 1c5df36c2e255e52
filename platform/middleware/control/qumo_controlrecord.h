// What the control stand-in was asked to do, kept where tests and tools can read it.
//
// Each call is one line "<steady-clock microseconds> <call>" appended to
// "<runtime dir>/qumo_control.record"; the clock is the system-wide monotonic one, so times
// written by one process compare with times read in another.
#ifndef QUMO_CONTROLRECORD_H
#define QUMO_CONTROLRECORD_H

#include <string>
#include <vector>

class __attribute__((visibility("default"))) Qumo_ControlRecord {
public:
    struct Entry_s {
        long long s64TimeUs;
        std::string call;            // "standby" or "gpio"
        unsigned long u32Device;     // gpio only
        int s32Status;               // gpio only
    };

    static std::string Path();
    static void Append(const std::string& call);
    static std::vector<Entry_s> Read();

    // The last status set on a GPIO device, -1 when it was never set.
    static int LastGpioStatus(unsigned long u32Device);

    static long long NowUs();
};

#endif

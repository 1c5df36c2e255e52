// The middleware's control service, as the shipped libraries reach it.
#ifndef QUMO_CONTROL_COMMON_H
#define QUMO_CONTROL_COMMON_H

class Qumo_Timer;

class __attribute__((visibility("default"))) Qumo_Control_common {
public:
    // The middleware's one timer object.
    static Qumo_Timer* GetQumoTimer();

    // Drives a GPIO-controlled device (36 is the front LED: 0 off, 1 on).
    static bool SetGpioDeviceStatus(unsigned long u32Device, unsigned char u8Status);
};

#endif

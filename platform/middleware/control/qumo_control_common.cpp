/*
 * Hands out one shared timer and turns GPIO requests into record lines, such as "gpio 36 1" for
 * device 36 set to 1.
 */
#include "qumo_control_common.h"

#include "qumo_controlrecord.h"
#include "qumo_timer.h"

#include <string>

Qumo_Timer* Qumo_Control_common::GetQumoTimer()
{
    static Qumo_Timer timer;
    return &timer;
}

bool Qumo_Control_common::SetGpioDeviceStatus(unsigned long u32Device, unsigned char u8Status)
{
    Qumo_ControlRecord::Append("gpio " + std::to_string(u32Device) + " " + std::to_string(u8Status));
    return true;
}

// Loads and unloads the kernel driver of the Wi-Fi dongle through the platform's scripts.
#ifndef QUMO_NETWORK_WIFI_RT_DRV_7601_H
#define QUMO_NETWORK_WIFI_RT_DRV_7601_H

#include "wlandongle_types.h"

#include <cstdint>
#include <string>

class Qumo_Network_Wifi_Rt_Drv_7601
{
public:
    // Type 0 loads the driver once (a later call waits 2 seconds instead); other types only
    // report completion. Returns 0, or -7 when the load script fails.
    static int32_t Initialize(QUMO_NETWORK_DRIVER_TYPE_e type, network_if_info_s ifInfo);

    // Unloads a loaded driver. Returns 0, or -7 when the unload script fails (it stays loaded).
    static int32_t Finalize(network_if_info_s ifInfo);

private:
    static int32_t RunScript(const std::string& script);

    static bool m_bDrvInit;
};

#endif

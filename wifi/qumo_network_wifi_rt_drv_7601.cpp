/*
 * Loads and unloads a driver through scripts, with one static flag, shared by all instances, that
 * tells whether it is loaded. The flag changes only after a script has succeeded, so a failed load
 * or unload can be tried again.
 */
#include "qumo_network_wifi_rt_drv_7601.h"

#include "foreground_command.h"
#include "wifi_clock.h"
#include "wifi_log.h"
#include "wifi_paths.h"

bool Qumo_Network_Wifi_Rt_Drv_7601::m_bDrvInit = false;

namespace {
const double kReloadPauseSeconds = 2.0;
} // namespace

int32_t Qumo_Network_Wifi_Rt_Drv_7601::Initialize(QUMO_NETWORK_DRIVER_TYPE_e type, network_if_info_s)
{
    if (type == QUMO_NETWORK_DRIVER_TYPE_WIFI_DONGLE) {
        // A loaded driver is not loaded twice; the call just pauses for two seconds. Other driver
        // types run no script and succeed.
        if (m_bDrvInit) {
            WifiClock::sleep(kReloadPauseSeconds);
        } else {
            const int32_t result = RunScript(WifiPaths::loadDriverScript());
            if (result != QUMO_NETWORK_WIFI_OK)
                return result;
            m_bDrvInit = true;
        }
    }
    WifiLog::plain("\n\n\n\n\n\nQumo_Network_Wifi_Rt_Drv_7601::Initialize done\n\n\n");
    return QUMO_NETWORK_WIFI_OK;
}

int32_t Qumo_Network_Wifi_Rt_Drv_7601::Finalize(network_if_info_s)
{
    // Without a successful load there is nothing to unload, which counts as success.
    if (!m_bDrvInit)
        return QUMO_NETWORK_WIFI_OK;
    const int32_t result = RunScript(WifiPaths::unloadDriverScript());
    if (result == QUMO_NETWORK_WIFI_OK)
        m_bDrvInit = false;
    return result;
}

int32_t Qumo_Network_Wifi_Rt_Drv_7601::RunScript(const std::string& script)
{
    if (ForegroundCommand::run(script))
        return QUMO_NETWORK_WIFI_OK;
    WifiLog::plain("system(%s) fail\n", script.c_str());
    return QUMO_NETWORK_WIFI_ERR_PROCESS;
}

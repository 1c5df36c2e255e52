/*
 * File paths are built anew on each call by passing a fixed path through yvk::devicePath, so
 * nothing is cached here. Program names skip that step, and wpaCli derives its option from
 * controlInterfaceDir.
 */
#include "wifi_paths.h"

#include "devicepaths/devicepaths.h"

namespace {
const char kStockControlInterfaceDir[] = "/var/run/wpa_supplicant";
} // namespace

std::string WifiPaths::loadDriverScript() { return yvk::devicePath("/config/load_ralink_7601"); }
std::string WifiPaths::unloadDriverScript() { return yvk::devicePath("/config/unload_ralink_7601"); }
std::string WifiPaths::supplicantConf() { return yvk::devicePath("/dev/shm/wpa_supplicant.conf"); }
std::string WifiPaths::scanEventLog() { return yvk::devicePath("/dev/shm/wifi_scan_event.log"); }
std::string WifiPaths::scanResults() { return yvk::devicePath("/dev/shm/scan_result.txt"); }
std::string WifiPaths::connectEventLog() { return yvk::devicePath("/dev/shm/wifi_connect_event.log"); }
std::string WifiPaths::wpsPinCode() { return yvk::devicePath("/dev/shm/wps_pin_code.txt"); }

std::string WifiPaths::actionScript()
{
    return yvk::devicePath("/applications/ralink/wifi_connectap_action.sh");
}

std::string WifiPaths::controlInterfaceDir() { return yvk::devicePath(kStockControlInterfaceDir); }

std::string WifiPaths::wpaSupplicant() { return "wpa_supplicant"; }

std::string WifiPaths::wpaCli()
{
    const std::string dir = controlInterfaceDir();
    // The comparison detects a redirected directory: if controlInterfaceDir gives
    // "/tmp/r/var/run/wpa_supplicant", the result is "wpa_cli -p /tmp/r/var/run/wpa_supplicant";
    // an unchanged path gives plain "wpa_cli".
    return dir == kStockControlInterfaceDir ? std::string("wpa_cli") : "wpa_cli -p " + dir;
}

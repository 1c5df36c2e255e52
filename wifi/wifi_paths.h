// The fixed files and programs of the Wi-Fi library. Files live under $YVK_DEVICE_ROOT (see
// devicepaths.h); programs are found on PATH by the shell.
#ifndef WIFI_PATHS_H
#define WIFI_PATHS_H

#include <string>

class WifiPaths
{
public:
    static std::string loadDriverScript();
    static std::string unloadDriverScript();
    static std::string supplicantConf();
    static std::string scanEventLog();
    static std::string scanResults();
    static std::string connectEventLog();
    static std::string wpsPinCode();
    static std::string actionScript();
    static std::string controlInterfaceDir();

    static std::string wpaSupplicant();
    // "wpa_cli", told where the control interface is whenever that is not the stock directory
    // (a device root is set), so that it always finds the supplicant this library started.
    static std::string wpaCli();
};

#endif

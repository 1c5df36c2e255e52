// Reads back the network that wpa_supplicant stored in its configuration file after WPS.
//
// The supplicant writes its own layout: fields indented with one tab, the SSID first, quoted
// text or (for names it cannot quote) hex digits, a pass phrase quoted and a 64-digit key bare.
#ifndef SUPPLICANT_CONF_READER_H
#define SUPPLICANT_CONF_READER_H

#include "device_file.h"
#include "wlandongle_types.h"

#include <cstdint>
#include <string>
#include <vector>

class SupplicantConfReader
{
public:
    // Fills ssid (size bytes, zeroed first, at most size-1 copied) and the fields of login that
    // the first network block of path holds; other fields keep the caller's values.
    // Returns 0, or -10 when there is no network block, no SSID or an unknown proto.
    static int32_t parseLoginInfo(const std::string& path, unsigned char* ssid, unsigned char size,
                                  network_wifi_login_info_s* login);
    // The same for the configuration text itself.
    static int32_t parseLoginInfoText(const std::string& text, unsigned char* ssid, unsigned char size,
                                      network_wifi_login_info_s* login);

private:
    static int32_t parseLoginLines(const std::vector<DeviceFile::Line>& lines, unsigned char* ssid,
                                   unsigned char size, network_wifi_login_info_s* login);
    enum class FieldResult { Ok, Fatal };
    static FieldResult readField(const std::string& name, const std::string& value,
                                 network_wifi_login_info_s* login);
};

#endif

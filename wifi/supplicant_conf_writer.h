// The text of "wpa_supplicant.conf" for a network to join.
//
// Everything a caller hands in is written so that it cannot add or change a line: an SSID that
// the quoted form cannot hold is written in the supplicant's hex form, and a key that the file
// cannot hold (or that the supplicant would reject, which makes it ignore the whole file) is
// refused.
#ifndef SUPPLICANT_CONF_WRITER_H
#define SUPPLICANT_CONF_WRITER_H

#include "wlandongle_types.h"

#include <cstdint>
#include <string>

class SupplicantConfWriter
{
public:
    // The two lines every file starts with; alone they are the file for WPS and for starting
    // the supplicant.
    static std::string baseText();

    // The base lines and a network block for ssid (zero-terminated within 33 bytes) secured as
    // login says. Returns 0, or -10 for an SSID or key that cannot be written.
    static int32_t networkText(const unsigned char* ssid, const network_wifi_login_info_s& login,
                               std::string* text);

private:
    static bool ssidLine(const unsigned char* ssid, std::string* line);
    static bool wpaLines(const network_wifi_login_info_s& login, const std::string& key,
                         std::string* lines);
    static bool wepLines(const network_wifi_login_info_s& login, const std::string& key,
                         std::string* lines);
};

#endif

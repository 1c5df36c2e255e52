// The network block wpa_supplicant stored after WPS, read back as ParseLoginInfo does from the
// file's text.
#include "supplicant_conf_reader.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The caller's buffer: 1 to 64 bytes, with a guard byte after it that must stay untouched.
    const unsigned char ssidSize = static_cast<unsigned char>(size > 0 ? 1 + data[size - 1] % 64 : 33);
    unsigned char ssid[65];
    std::memset(ssid, 0xA5, sizeof ssid);
    network_wifi_login_info_s login;
    std::memset(&login, 0, sizeof login);
    const int32_t result = SupplicantConfReader::parseLoginInfoText(text, ssid, ssidSize, &login);
    if (ssid[ssidSize] != 0xA5 || (result == 0 && ssid[ssidSize - 1] != '\0'))
        std::abort();
    return 0;
}

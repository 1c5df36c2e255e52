// Building the library's records in tests.
#ifndef WIFI_TEST_RECORDS_H
#define WIFI_TEST_RECORDS_H

#include <wlandongle.h>

#include <cstring>
#include <string>

// The record starts zeroed and at most a full field is copied, so a shorter name ends in zero
// bytes, while one that fills ifName has no terminator.
inline network_if_info_s interfaceNamed(const std::string& name, uint32_t compareLength = 16)
{
    network_if_info_s info = {};
    std::memcpy(info.ifName, name.data(), std::min(name.size(), sizeof info.ifName));
    info.ifNameCompareLength = compareLength;
    return info;
}

// Six compares the five characters of "wlan0" and its terminating zero, so a longer name such as
// "wlan01" would differ.
inline network_if_info_s wlan0() { return interfaceNamed("wlan0", 6); }

inline network_wifi_login_info_s loginFor(uint32_t securityType, uint32_t cipher, uint32_t keyMgmt,
                                          const std::string& key, uint32_t wepKeyIndex = 0)
{
    network_wifi_login_info_s login = {};
    login.securityType = securityType;
    login.pairwiseCipher = cipher;
    login.keyMgmt = keyMgmt;
    login.wepKeyIndex = wepKeyIndex;
    // Only the bytes are copied: keyLength stays zero for every login built here, and a key that
    // fills the field has no terminator.
    std::memcpy(login.key, key.data(), std::min(key.size(), sizeof login.key));
    return login;
}

inline qumo_network_wifi_connect_info_s connectInfo(const std::string& ssid,
                                                    const network_wifi_login_info_s& login)
{
    qumo_network_wifi_connect_info_s info = {};
    std::memcpy(info.ssid, ssid.data(), std::min(ssid.size(), sizeof info.ssid));
    info.loginInfo = login;
    return info;
}

inline network_wifi_login_info_s wpa2Passphrase(const std::string& key)
{
    return loginFor(QUMO_NETWORK_WIFI_SECURITY_WPA2, QUMO_NETWORK_WIFI_CIPHER_SUITE_CCMP,
                    QUMO_NETWORK_WIFI_KEY_MGMT_PSK, key);
}

#endif

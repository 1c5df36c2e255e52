/*
 * Recovers a network's SSID and login fields from supplicant configuration text. Both public
 * methods obtain lines and hand them to parseLoginLines, which walks them once with a single
 * index: forward to the first network block, then the SSID, then field by field through readField
 * until the block closes. Later blocks are not read. Values go straight into login, so an error
 * part way leaves the fields already read changed.
 */
#include "supplicant_conf_reader.h"

#include "device_file.h"
#include "wifi_log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

const size_t kMaxKey = 128;

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// "name=value" after the indentation; false for any other line.
bool splitField(const std::string& line, std::string* name, std::string* value)
{
    // The first equals sign separates, so psk="a=b" gives the value "a=b" with its quotes.
    const size_t start = line.find_first_not_of(" \t");
    const size_t equals = line.find('=');
    if (start == std::string::npos || equals == std::string::npos || equals < start)
        return false;
    *name = line.substr(start, equals - start);
    *value = line.substr(equals + 1);
    return true;
}

bool isQuoted(const std::string& value)
{
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

bool decodeHex(const std::string& hex, std::string* bytes)
{
    if (hex.empty() || hex.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        // Both digits are checked first because stoi would accept "1g" as 1 and throw on "zz".
        // "686f" decodes to "ho".
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))
            || !std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
            return false;
        *bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return true;
}

// The SSID as the supplicant writes it: quoted text or hex digits.
bool ssidValue(const std::string& line, std::string* ssid)
{
    std::string name;
    std::string value;
    if (!splitField(line, &name, &value) || name != "ssid")
        return false;
    if (isQuoted(value)) {
        *ssid = value.substr(1, value.size() - 2);
        return true;
    }
    return decodeHex(value, ssid);
}

// A pass phrase is quoted; a 64-digit pre-shared key is bare.
std::string keyValue(const std::string& value)
{
    return isQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

} // namespace

int32_t SupplicantConfReader::parseLoginInfo(const std::string& path, unsigned char* ssid,
                                             unsigned char size, network_wifi_login_info_s* login)
{
    std::vector<DeviceFile::Line> lines;
    if (!ssid || !login)
        return QUMO_NETWORK_WIFI_ERR_DATA;
    // The read result is not tested: when no lines arrive, parseLoginLines finds no network block
    // and returns the data error.
    DeviceFile::readLines(path, &lines);
    return parseLoginLines(lines, ssid, size, login);
}

int32_t SupplicantConfReader::parseLoginInfoText(const std::string& text, unsigned char* ssid,
                                                 unsigned char size, network_wifi_login_info_s* login)
{
    if (!ssid || !login)
        return QUMO_NETWORK_WIFI_ERR_DATA;
    return parseLoginLines(DeviceFile::splitLines(text), ssid, size, login);
}

int32_t SupplicantConfReader::parseLoginLines(const std::vector<DeviceFile::Line>& lines, unsigned char* ssid,
                                              unsigned char size, network_wifi_login_info_s* login)
{
    size_t next = 0;
    bool blockFound = false;
    while (next < lines.size() && !blockFound) {
        WIFI_LOG("readLinZZZ:%s", lines[next].text.c_str());
        blockFound = startsWith(lines[next++].text, "network={");
    }
    if (!blockFound) {
        WIFI_LOG("can not find login info in wpa_supplicant.conf");
        return QUMO_NETWORK_WIFI_ERR_DATA;
    }
    std::string name;
    // The SSID has to be on the line directly behind "network={"; another field there is an error.
    // Neither output has been touched up to this point.
    if (next >= lines.size() || !ssidValue(lines[next++].text, &name)) {
        WIFI_LOG("can not find ssid in wpa_supplicant.conf\n");
        return QUMO_NETWORK_WIFI_ERR_DATA;
    }
    std::memset(ssid, 0, size);
    // Copying at most size - 1 bytes into the zeroed buffer keeps the name terminated: with size
    // 33 a longer name is cut to 32. A size of 0 must skip the copy, because 0 - 1u wraps to a
    // huge limit.
    if (size > 0)
        std::memcpy(ssid, name.data(), std::min<size_t>(name.size(), size - 1u));

    for (; next < lines.size(); ++next) {
        const DeviceFile::Line& line = lines[next];
        if (startsWith(line.text, "}")) {
            WifiLog::plain("End of network structure in wpa_supplicant. \r");
            return QUMO_NETWORK_WIFI_OK;
        }
        // Tested after the closing brace and before the field, so an unfinished last line ends the
        // block successfully but its field is not taken.
        if (!line.ended) {
            WifiLog::plain("End of file. \r");
            return QUMO_NETWORK_WIFI_OK;
        }
        std::string field;
        std::string value;
        if (splitField(line.text, &field, &value) && readField(field, value, login) == FieldResult::Fatal)
            return QUMO_NETWORK_WIFI_ERR_DATA;
    }
    return QUMO_NETWORK_WIFI_OK;
}

SupplicantConfReader::FieldResult SupplicantConfReader::readField(const std::string& name,
                                                                  const std::string& value,
                                                                  network_wifi_login_info_s* login)
{
    if (name == "psk") {
        // The key is cut to 128 characters, and the field is zeroed before the copy so that
        // nothing of a longer earlier key remains.
        const std::string key = keyValue(value).substr(0, kMaxKey);
        std::memset(login->key, 0, sizeof login->key);
        std::memcpy(login->key, key.data(), key.size());
        login->keyLength = static_cast<uint32_t>(key.size());
    } else if (name == "proto") {
        // Only the start of the list counts: "RSN WPA" gives WPA2.
        if (startsWith(value, "RSN")) {
            login->securityType = QUMO_NETWORK_WIFI_SECURITY_WPA2;
        } else if (startsWith(value, "WPA")) {
            login->securityType = QUMO_NETWORK_WIFI_SECURITY_WPA;
        } else {
            WIFI_LOG("unknown proto\n");
            return FieldResult::Fatal;
        }
    } else if (name == "key_mgmt") {
        // Anything but a leading WPA-PSK, "WPA-EAP" for instance, stores NONE and reading goes on.
        // An unknown pairwise value below instead leaves the caller's cipher as it was.
        const bool psk = startsWith(value, "WPA-PSK");
        login->keyMgmt = psk ? QUMO_NETWORK_WIFI_KEY_MGMT_PSK : QUMO_NETWORK_WIFI_KEY_MGMT_NONE;
        if (!psk)
            WIFI_LOG("unknown key_mgmt\n");
    } else if (name == "pairwise") {
        if (startsWith(value, "TKIP"))
            login->pairwiseCipher = QUMO_NETWORK_WIFI_CIPHER_SUITE_TKIP;
        else if (startsWith(value, "CCMP"))
            login->pairwiseCipher = QUMO_NETWORK_WIFI_CIPHER_SUITE_CCMP;
        else
            WIFI_LOG("unknown pairwise \n");
    }
    return FieldResult::Ok;
}

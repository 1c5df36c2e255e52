/*
 * Composes the text of a supplicant configuration in memory and refuses input that the format
 * cannot hold. networkText measures the key, then collects the lines of the network block through
 * ssidLine and, depending on the security type, wpaLines or wepLines. The caller's text is
 * assigned at the very end, after the checks have passed, so a refusal leaves it as it was.
 * baseText supplies the global lines in front of the block.
 */
#include "supplicant_conf_writer.h"

#include "wifi_log.h"
#include "wifi_paths.h"

#include <cctype>
#include <cstring>

namespace {

const char kIndent[] = "    ";
// One more than the longest accepted SSID, as the next constant is for the key. A strnlen result
// equal to the buffer size means that no terminating zero was found.
const size_t kSsidBufferSize = 33;
const size_t kKeyBufferSize = 129;
const size_t kHexPskLength = 64;
const size_t kMinPassPhrase = 8;
const size_t kMaxPassPhrase = 63;
const size_t kMaxWepKey = 16;
const uint32_t kMaxWepKeyIndex = 3;

// Bytes from 0x80 up do not count as control characters, so a UTF-8 SSID stays quoted text.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// A line break would add a line; a double quote lets the supplicant end the value early and
// read the rest of the line as a comment.
bool fitsQuoted(const std::string& text)
{
    for (unsigned char c : text) {
        if (isControl(c) || c == '"')
            return false;
    }
    return true;
}

bool isHexText(const std::string& text)
{
    for (unsigned char c : text) {
        if (!std::isxdigit(c))
            return false;
    }
    return true;
}

std::string hexText(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Taken as unsigned because a negative char would index outside the digits. The name a"b
    // becomes 612262.
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 0x0f];
    }
    return hex;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string pairwiseName(uint32_t cipher)
{
    if (cipher == QUMO_NETWORK_WIFI_CIPHER_SUITE_TKIP)
        return "TKIP";
    if (cipher == QUMO_NETWORK_WIFI_CIPHER_SUITE_CCMP)
        return "CCMP";
    return "NONE";
}

// A pre-shared key of 64 hex digits, or a pass phrase of 8 to 63 characters.
bool isWritablePsk(const std::string& key)
{
    // Pass phrases end at 63 characters, so a length of 64 alone identifies a pre-shared key;
    // wpaLines relies on this when it leaves that form unquoted.
    if (key.size() == kHexPskLength)
        return isHexText(key);
    return key.size() >= kMinPassPhrase && key.size() <= kMaxPassPhrase && fitsQuoted(key);
}

} // namespace

std::string SupplicantConfWriter::baseText()
{
    // update_config=1 permits the supplicant to rewrite its file, which is how a network obtained
    // by WPS gets stored.
    return "ctrl_interface=" + WifiPaths::controlInterfaceDir() + "\nupdate_config=1\n";
}

int32_t SupplicantConfWriter::networkText(const unsigned char* ssid,
                                          const network_wifi_login_info_s& login, std::string* text)
{
    const size_t keyLength = strnlen(login.key, kKeyBufferSize);
    if (keyLength == kKeyBufferSize) {
        WIFI_LOG("key is not terminated\n");
        return QUMO_NETWORK_WIFI_ERR_DATA;
    }
    const std::string key(login.key, keyLength);

    std::string block;
    if (!ssidLine(ssid, &block))
        return QUMO_NETWORK_WIFI_ERR_DATA;
    switch (login.securityType) {
    case QUMO_NETWORK_WIFI_SECURITY_WPA:
    case QUMO_NETWORK_WIFI_SECURITY_WPA2:
        if (!wpaLines(login, key, &block))
            return QUMO_NETWORK_WIFI_ERR_DATA;
        break;
    case QUMO_NETWORK_WIFI_SECURITY_WEP:
        if (!wepLines(login, key, &block))
            return QUMO_NETWORK_WIFI_ERR_DATA;
        break;
    // Without key_mgmt=NONE the supplicant would assume WPA key management.
    case QUMO_NETWORK_WIFI_SECURITY_OPEN:
        block += std::string(kIndent) + "key_mgmt=NONE\n";
        break;
    default:
        break;
    }
    *text = baseText() + "network={\n" + block + "}\n";
    return QUMO_NETWORK_WIFI_OK;
}

bool SupplicantConfWriter::ssidLine(const unsigned char* ssid, std::string* line)
{
    // A null pointer is not measured. An empty SSID is accepted and written as ssid="".
    const size_t length = ssid ? strnlen(reinterpret_cast<const char*>(ssid), kSsidBufferSize) : 0;
    if (!ssid || length == kSsidBufferSize) {
        WIFI_LOG("ssid is missing or longer than 32 bytes\n");
        return false;
    }
    const std::string name(reinterpret_cast<const char*>(ssid), length);
    // The supplicant reads an unquoted SSID as hex digits; that form holds any byte.
    *line += std::string(kIndent) + "ssid=" + (fitsQuoted(name) ? quoted(name) : hexText(name)) + "\n";
    return true;
}

bool SupplicantConfWriter::wpaLines(const network_wifi_login_info_s& login, const std::string& key,
                                    std::string* lines)
{
    const bool withPsk = login.keyMgmt == QUMO_NETWORK_WIFI_KEY_MGMT_PSK;
    // The key is checked before anything is appended, and only when it will be written; without
    // PSK both key_mgmt and psk are left out.
    if (withPsk && !isWritablePsk(key)) {
        WIFI_LOG("pass phrase or pre-shared key cannot be used\n");
        return false;
    }
    const std::string indent(kIndent);
    *lines += indent + (login.securityType == QUMO_NETWORK_WIFI_SECURITY_WPA ? "proto=WPA\n"
                                                                           : "proto=WPA2\n");
    if (withPsk)
        *lines += indent + "key_mgmt=WPA-PSK\n";
    *lines += indent + "pairwise=" + pairwiseName(login.pairwiseCipher) + "\n";
    if (withPsk)
        *lines += indent + "psk=" + (key.size() == kHexPskLength ? key : quoted(key)) + "\n";
    *lines += indent + "auth_alg=OPEN \n";
    return true;
}

bool SupplicantConfWriter::wepLines(const network_wifi_login_info_s& login, const std::string& key,
                                    std::string* lines)
{
    if (login.wepKeyIndex > kMaxWepKeyIndex || key.size() > kMaxWepKey || !fitsQuoted(key)) {
        WIFI_LOG("WEP key or key index cannot be used\n");
        return false;
    }
    const std::string indent(kIndent);
    // The same index names the key slot and selects the key to transmit with: 2 gives wep_key2 and
    // wep_tx_keyidx=2. The supplicant has slots 0 to 3, hence the range check above.
    const std::string index = std::to_string(login.wepKeyIndex);
    *lines += indent + "key_mgmt=NONE\n";
    *lines += indent + "wep_key" + index + "=" + quoted(key) + "\n";
    *lines += indent + "wep_tx_keyidx=" + index + "\n";
    *lines += indent + "auth_alg=SHARED\n";
    return true;
}

// Records, callbacks and result codes that the network service exchanges with libwlandongle.
//
// The service passes these records by value and reads them field by field, so their layout is
// part of the interface: fields stay in this order with these types.
#ifndef WLANDONGLE_TYPES_H
#define WLANDONGLE_TYPES_H

#include <qumo_network_common_util.h>

#include <cstddef>
#include <cstdint>

// Result codes of every operation: 0 success, negative failure.
enum QUMO_NETWORK_WIFI_RESULT_e : int32_t {
    QUMO_NETWORK_WIFI_OK = 0,
    QUMO_NETWORK_WIFI_ERR_PROCESS = -7,      // a process, kill or thread operation failed
    QUMO_NETWORK_WIFI_ERR_INTERFACE = -9,    // wrong interface, unsupported WPS kind, not initialised
    QUMO_NETWORK_WIFI_ERR_DATA = -10,        // unsupported scan type or malformed data
    QUMO_NETWORK_WIFI_ERR_BUSY = -16,        // already scanning, connecting or initialised
    QUMO_NETWORK_WIFI_ERR_FINALIZING = -17,  // Finalize has started
};

enum QUMO_NETWORK_DRIVER_TYPE_e {
    QUMO_NETWORK_DRIVER_TYPE_WIFI_DONGLE = 0,  // the only type whose driver this library loads
    QUMO_NETWORK_DRIVER_TYPE_OTHER = 1,
};

enum QUMO_NETWORK_AP_SCAN_TYPE_e {
    QUMO_NETWORK_AP_SCAN_TYPE_NORMAL = 1,
    QUMO_NETWORK_AP_SCAN_TYPE_WPS = 2,
};

enum QUMO_NETWORK_WIFI_AP_SCAN_RESULT_e {
    QUMO_NETWORK_WIFI_AP_SCAN_RESULT_OK = 1,
    QUMO_NETWORK_WIFI_AP_SCAN_RESULT_FAIL = 2,
};

enum QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_RESULT_e {
    QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECTED = 1,
    QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_FAIL = 2,
    QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECTED_LOGIN_UNKNOWN = 3,  // WPS joined, stored network unreadable
};

// Security of a network to join and of a security element of a scanned access point.
enum QUMO_NETWORK_WIFI_SECURITY_TYPE_e {
    QUMO_NETWORK_WIFI_SECURITY_NONE = 0,
    QUMO_NETWORK_WIFI_SECURITY_OPEN = 1,
    QUMO_NETWORK_WIFI_SECURITY_WEP = 2,
    QUMO_NETWORK_WIFI_SECURITY_WPA = 3,
    QUMO_NETWORK_WIFI_SECURITY_WPA2 = 4,
};

enum QUMO_NETWORK_WIFI_CIPHER_SUITE_e {
    QUMO_NETWORK_WIFI_CIPHER_SUITE_NONE = 0,
    QUMO_NETWORK_WIFI_CIPHER_SUITE_WEP = 1,
    QUMO_NETWORK_WIFI_CIPHER_SUITE_TKIP = 2,
    QUMO_NETWORK_WIFI_CIPHER_SUITE_WRAP = 3,
    QUMO_NETWORK_WIFI_CIPHER_SUITE_CCMP = 4,
    QUMO_NETWORK_WIFI_CIPHER_SUITE_WEP104 = 5,
};

enum QUMO_NETWORK_WIFI_AUTH_SUITE_e {
    QUMO_NETWORK_WIFI_AUTH_SUITE_NONE = 0,
    QUMO_NETWORK_WIFI_AUTH_SUITE_PSK = 1,
    QUMO_NETWORK_WIFI_AUTH_SUITE_EAP = 2,
};

enum QUMO_NETWORK_WIFI_KEY_MGMT_e {
    QUMO_NETWORK_WIFI_KEY_MGMT_NONE = 0,
    QUMO_NETWORK_WIFI_KEY_MGMT_PSK = 1,
};

enum QUMO_NETWORK_WIFI_BSS_TYPE_e {
    QUMO_NETWORK_WIFI_BSS_TYPE_INFRASTRUCTURE = 1,
    QUMO_NETWORK_WIFI_BSS_TYPE_INDEPENDENT = 2,
};

enum QUMO_NETWORK_WIFI_PROTOCOL_e {
    QUMO_NETWORK_WIFI_PROTOCOL_OTHER = 0,
    QUMO_NETWORK_WIFI_PROTOCOL_A = 2,
    QUMO_NETWORK_WIFI_PROTOCOL_B = 3,
    QUMO_NETWORK_WIFI_PROTOCOL_G = 4,
    QUMO_NETWORK_WIFI_PROTOCOL_N = 5,
    QUMO_NETWORK_WIFI_PROTOCOL_AE = 6,
};

enum QUMO_NETWORK_WIFI_WPS_TYPE_e {
    QUMO_NETWORK_WIFI_WPS_PUSH_BUTTON = 1,
    QUMO_NETWORK_WIFI_WPS_PIN_ANY = 2,
    QUMO_NETWORK_WIFI_WPS_PIN_BSSID = 3,
};

// The network interface; two records name the same interface when their first
// ifNameCompareLength bytes are equal (the length taken from the record given to Initialize).
typedef struct network_if_info_s {
    char ifName[16];
    uint32_t ifNameCompareLength;
} network_if_info_s;

typedef struct network_wifi_login_info_s {
    uint32_t securityType;    // QUMO_NETWORK_WIFI_SECURITY_TYPE_e: 1 open, 2 WEP, 3 WPA, 4 WPA2
    uint32_t pairwiseCipher;  // QUMO_NETWORK_WIFI_CIPHER_SUITE_e: 2 TKIP, 4 CCMP, else none
    uint32_t keyMgmt;         // QUMO_NETWORK_WIFI_KEY_MGMT_e
    uint32_t wepKeyIndex;     // 0 to 3
    uint32_t reserved[2];     // the service's own, not used here
    uint32_t keyLength;       // bytes in key, as read back from the supplicant's file
    char key[129];            // pass phrase, 64 hex digits or WEP key; zero-terminated; secret
} network_wifi_login_info_s;

typedef struct qumo_network_wifi_connect_info_s {
    char ssid[33];  // zero-terminated, at most 32 bytes
    network_wifi_login_info_s loginInfo;
} qumo_network_wifi_connect_info_s;

// One security element (WEP, WPA or WPA2) an access point announces.
typedef struct network_wifi_security_ie_s {
    uint32_t type;          // QUMO_NETWORK_WIFI_SECURITY_TYPE_e
    uint32_t reserved;
    uint32_t cipherCount;
    uint32_t ciphers[4];    // QUMO_NETWORK_WIFI_CIPHER_SUITE_e
    uint32_t authCount;
    uint32_t authSuites[2]; // QUMO_NETWORK_WIFI_AUTH_SUITE_e
} network_wifi_security_ie_s;

// One scanned access point.
typedef struct network_wifi_ap_scan_info_s {
    char ssId[33];
    qumo_network_mac_s bssid;
    uint32_t bssType;        // QUMO_NETWORK_WIFI_BSS_TYPE_e
    uint32_t protocolCount;
    uint32_t protocols[8];   // QUMO_NETWORK_WIFI_PROTOCOL_e
    uint32_t parsedMarker;   // 1 in every record the parser fills
    float resultNumber;      // the number printed after the signal level, for the service
    unsigned char reserved[64];  // the service's own, left zero here
    uint8_t enCryptKeyOn;    // 1 for WEP, WPA or WPA2
    int32_t signalLevel;     // as printed by wpa_cli
    int32_t mappedLevel;
    int32_t frequency;       // MHz
    int32_t channel;
    uint32_t ieCount;        // security elements used, at most 2
    network_wifi_security_ie_s ie[2];
    uint8_t wps;             // 1 when the access point offers WPS
} network_wifi_ap_scan_info_s;

typedef struct network_wifi_ap_scan_result_rpt_s {
    network_wifi_ap_scan_info_s* apList;
    uint32_t capacity;
    uint32_t count;
} network_wifi_ap_scan_result_rpt_s;

typedef struct network_wifi_wps_info_s {
    unsigned char ssid[33];  // the service's own, not read here
    qumo_network_mac_s bssid;
    uint32_t wpsType;        // QUMO_NETWORK_WIFI_WPS_TYPE_e
    char pin[16];            // zero-terminated decimal digits; secret
} network_wifi_wps_info_s;

typedef long (*NETWORK_WIFI_AP_SCAN_CALLBACK)(network_if_info_s,
                                              QUMO_NETWORK_WIFI_AP_SCAN_RESULT_e);
typedef long (*NETWORK_WIFI_AP_CONNECT_CALLBACK)(network_if_info_s,
                                                 QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_RESULT_e);
typedef long (*NETWORK_WIFI_WPS_CONNECT_CALLBACK)(network_if_info_s,
                                                  QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_RESULT_e,
                                                  unsigned char* ssid,
                                                  network_wifi_login_info_s loginInfo);

static_assert(sizeof(network_if_info_s) == 20, "interface record layout");
static_assert(sizeof(network_wifi_login_info_s) == 160, "login record layout");
static_assert(offsetof(network_wifi_login_info_s, key) == 28, "login record layout");
static_assert(sizeof(qumo_network_wifi_connect_info_s) == 196, "connect record layout");
static_assert(sizeof(network_wifi_security_ie_s) == 40, "security element layout");
static_assert(sizeof(network_wifi_ap_scan_info_s) == 260, "access point record layout");
static_assert(offsetof(network_wifi_ap_scan_info_s, enCryptKeyOn) == 152, "access point record layout");
static_assert(sizeof(network_wifi_wps_info_s) == 60, "WPS record layout");

#endif

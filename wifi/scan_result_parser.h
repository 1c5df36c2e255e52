// Reads the access points that "wpa_cli scan_results" printed into a caller's report.
//
// Two line layouts are understood. The stock wpa_cli separates its columns with tabs (BSSID,
// frequency, signal level, flags, SSID). The set's own wpa_cli prints fixed columns: the BSSID in
// columns 0-16, the frequency in 18-22, the level in 23-25, a number in 26-29, then the bracketed
// flags, optionally an "802.11" protocol list, and the SSID after the last flag group.
#ifndef SCAN_RESULT_PARSER_H
#define SCAN_RESULT_PARSER_H

#include "wlandongle_types.h"

#include <cstdint>
#include <string>

class ScanResultParser
{
public:
    // Zeroes the report's records, skips the header line and fills records 1 upward (record 0
    // stays zero) until the file, the report's capacity or 25 records end. The count is the
    // index after the last record. Returns 0, -10 for a malformed line or report, or the
    // address conversion's error, which ends the parse.
    static int32_t parseFile(const std::string& path, network_wifi_ap_scan_result_rpt_s* report);
    // The same for the printed text itself.
    static int32_t parseText(const std::string& text, network_wifi_ap_scan_result_rpt_s* report);

    // One result line into ap. Returns 0, -10 or the address conversion's error.
    static int32_t parseLine(const std::string& line, network_wifi_ap_scan_info_s* ap);

    // "PSK+EAP": up to 2 authentication suites; every part takes a slot, unknown ones as 0.
    static void parseAuthSuites(const std::string& list, network_wifi_security_ie_s* ie);
    // "TKIP+CCMP": up to 4 ciphers; only known parts take a slot.
    static void parseCipherSuites(const std::string& list, network_wifi_security_ie_s* ie);

    // The service's scale of the signal level.
    static int32_t mapLevel(int32_t level);

private:
    static int32_t parseGroups(const std::string& attributes, network_wifi_ap_scan_info_s* ap);
    static int32_t parseSecurityGroup(const std::string& group, uint32_t type,
                                      network_wifi_ap_scan_info_s* ap);
    static void parseProtocols(const std::string& attributes, network_wifi_ap_scan_info_s* ap);
};

#endif

// The access points "wpa_cli scan_results" printed: the whole text as its file gives it, and its
// lines one by one.
#include "scan_result_parser.h"

#include <cstring>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A capacity from 0 to 31 around the parser's own limit of 25 records.
    const uint32_t capacity = size > 0 ? data[0] % 32 : 0;
    network_wifi_ap_scan_info_s records[32];
    network_wifi_ap_scan_result_rpt_s report{records, capacity, 0};
    ScanResultParser::parseText(text, &report);
    if (report.count > capacity && capacity > 0)
        std::abort();

    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        network_wifi_ap_scan_info_s ap;
        std::memset(&ap, 0, sizeof ap);
        ScanResultParser::parseLine(line, &ap);
        if (ap.ieCount > 2)
            std::abort();
    }
    return 0;
}

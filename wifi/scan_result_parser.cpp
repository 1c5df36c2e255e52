/*
 * Turns scan text into access point records in two stages: a line is cut into a ScanLine by
 * whichever layout fits, then the pieces are converted into the record's fields. parseFile and
 * parseText clear the report and share fillReport, which runs parseLine on the lines after the
 * header. parseLine passes the attributes to parseGroups, which hands WPA groups on to the suite
 * parsers, and to parseProtocols. Nothing is kept between calls; the caller's report holds the
 * whole outcome.
 */
#include "scan_result_parser.h"

#include "device_file.h"
#include "wifi_log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Bounds for the arrays in the caller's report and records. The writes below check these numbers
// and not the array sizes, so both have to change together.
const uint32_t kMaxRecords = 25;
const uint32_t kMaxSecurityElements = 2;
const uint32_t kMaxAuthSuites = 2;
const uint32_t kMaxCiphers = 4;
const uint32_t kMaxProtocols = 8;
const size_t kMaxSsid = 32;
const int32_t kFirstChannelFrequency = 2412;

// One result line cut into its parts.
struct ScanLine {
    std::string bssid;
    std::string frequency;
    std::string level;
    std::string number;
    std::string attributes;  // where flag groups and the protocol list are looked for
    std::string ssid;
};

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Empty parts are kept: "a++b" gives three parts and empty text gives one. The loop tests <= so
// that an empty part behind a trailing separator is still reached.
std::vector<std::string> split(const std::string& text, const char* separators)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of(separators, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// The stock layout: the SSID is the fifth tab-separated field, and may hold brackets itself.
bool splitTabLayout(const std::string& line, ScanLine* parts)
{
    if (std::count(line.begin(), line.end(), '\t') < 4)
        return false;
    const std::vector<std::string> fields = split(line, "\t");
    // Ends up just behind the fourth tab. Cutting the line here keeps tabs inside the SSID, and
    // ending the attributes here keeps a name such as "[WPS]" from being read as a flag.
    size_t ssidStart = 0;
    for (int tab = 0; tab < 4; ++tab)
        ssidStart = line.find('\t', ssidStart) + 1;
    parts->bssid = fields[0];
    parts->frequency = fields[1];
    parts->level = fields[2];
    parts->attributes = line.substr(0, ssidStart);
    parts->ssid = line.substr(ssidStart);
    return true;
}

// Both ends are inclusive, so 0 to 16 gives the 17 characters of an address. The size test is
// needed because substr throws when it starts beyond the end.
std::string columns(const std::string& line, size_t first, size_t last)
{
    return first < line.size() ? line.substr(first, last - first + 1) : std::string();
}

// The set's fixed-column layout.
ScanLine splitColumnLayout(const std::string& line)
{
    ScanLine parts;
    parts.bssid = columns(line, 0, 16);
    parts.frequency = columns(line, 18, 22);
    parts.level = columns(line, 23, 25);
    parts.number = columns(line, 26, 29);
    parts.attributes = line;
    // The name starts two characters behind the last bracket, past one separator: "[ESS] home"
    // gives "home". A line that ends in the bracket fails the size test and leaves the SSID empty.
    const size_t lastFlag = line.rfind(']');
    if (lastFlag != std::string::npos && lastFlag + 2 <= line.size())
        parts.ssid = line.substr(lastFlag + 2);
    return parts;
}

uint32_t protocolOf(const std::string& token)
{
    if (token == "a")
        return QUMO_NETWORK_WIFI_PROTOCOL_A;
    if (token == "b")
        return QUMO_NETWORK_WIFI_PROTOCOL_B;
    if (token == "g")
        return QUMO_NETWORK_WIFI_PROTOCOL_G;
    if (token == "n")
        return QUMO_NETWORK_WIFI_PROTOCOL_N;
    if (token == "ae")
        return QUMO_NETWORK_WIFI_PROTOCOL_AE;
    return QUMO_NETWORK_WIFI_PROTOCOL_OTHER;
}

// Matches by prefix, so a part with a suffix such as "CCMP-preauth" is still CCMP. WEP104 has to
// be tested before WEP, which would match it too.
uint32_t cipherOf(const std::string& part)
{
    if (startsWith(part, "CCMP"))
        return QUMO_NETWORK_WIFI_CIPHER_SUITE_CCMP;
    if (startsWith(part, "TKIP"))
        return QUMO_NETWORK_WIFI_CIPHER_SUITE_TKIP;
    if (startsWith(part, "WRAP"))
        return QUMO_NETWORK_WIFI_CIPHER_SUITE_WRAP;
    if (startsWith(part, "WEP104"))
        return QUMO_NETWORK_WIFI_CIPHER_SUITE_WEP104;
    if (startsWith(part, "WEP"))
        return QUMO_NETWORK_WIFI_CIPHER_SUITE_WEP;
    return QUMO_NETWORK_WIFI_CIPHER_SUITE_NONE;
}

uint32_t authSuiteOf(const std::string& part)
{
    if (startsWith(part, "PSK"))
        return QUMO_NETWORK_WIFI_AUTH_SUITE_PSK;
    if (startsWith(part, "EAP"))
        return QUMO_NETWORK_WIFI_AUTH_SUITE_EAP;
    return QUMO_NETWORK_WIFI_AUTH_SUITE_NONE;
}

// Accepts a null apList only with capacity 0. Clearing comes before any input is read, so an
// unreadable file leaves an empty report instead of an earlier scan's records.
bool resetReport(network_wifi_ap_scan_result_rpt_s* report)
{
    if (!report || (!report->apList && report->capacity > 0)) {
        WIFI_LOG("no scan report to fill\n");
        return false;
    }
    if (report->capacity > 0)
        std::memset(report->apList, 0, sizeof(network_wifi_ap_scan_info_s) * report->capacity);
    report->count = 0;
    return true;
}

int32_t fillReport(const std::vector<DeviceFile::Line>& lines, network_wifi_ap_scan_result_rpt_s* report)
{
    const uint32_t limit = std::min(report->capacity, kMaxRecords);
    int32_t result = QUMO_NETWORK_WIFI_OK;
    uint32_t next = 1;
    for (size_t line = 1; line < lines.size() && next < limit; ++line, ++next) {
        const int32_t lineResult = ScanResultParser::parseLine(lines[line].text, &report->apList[next]);
        if (lineResult == QUMO_NETWORK_WIFI_ERR_DATA) {
            result = lineResult;
        } else if (lineResult != QUMO_NETWORK_WIFI_OK) {
            result = lineResult;
            break;
        }
    }
    // Record 0 is always there but empty; a report without room has no records at all.
    report->count = std::min(next, report->capacity);
    return result;
}

} // namespace

int32_t ScanResultParser::parseFile(const std::string& path, network_wifi_ap_scan_result_rpt_s* report)
{
    if (!resetReport(report))
        return QUMO_NETWORK_WIFI_ERR_DATA;
    std::vector<DeviceFile::Line> lines;
    if (!DeviceFile::readLines(path, &lines)) {
        WIFI_LOG("can not read %s\n", path.c_str());
        return QUMO_NETWORK_WIFI_ERR_DATA;
    }
    return fillReport(lines, report);
}

int32_t ScanResultParser::parseText(const std::string& text, network_wifi_ap_scan_result_rpt_s* report)
{
    if (!resetReport(report))
        return QUMO_NETWORK_WIFI_ERR_DATA;
    return fillReport(DeviceFile::splitLines(text), report);
}

int32_t ScanResultParser::parseLine(const std::string& line, network_wifi_ap_scan_info_s* ap)
{
    // Fields that an early return skips, and the bytes behind a short SSID, stay zero because of
    // this. Only an [IBSS] group changes the default type set next.
    std::memset(ap, 0, sizeof *ap);
    ap->bssType = QUMO_NETWORK_WIFI_BSS_TYPE_INFRASTRUCTURE;

    ScanLine parts;
    if (!splitTabLayout(line, &parts))
        parts = splitColumnLayout(line);

    std::string bssid = parts.bssid;
    const int macResult = Qumo_Network_Common_Util::GetInstance()->StrMacToMac(
        reinterpret_cast<unsigned char*>(&bssid[0]), bssid.size(), &ap->bssid);
    if (macResult != 0) {
        WIFI_LOG("Qumo_Network_Common_Util::GetInstance()->StrMacToMac() fail(%d)\n", macResult);
        return macResult;
    }
    ap->frequency = std::atoi(parts.frequency.c_str());
    // The 2.4 GHz channels 1 to 13 lie 5 MHz apart from 2412 on: 2437 gives 25 / 5 + 1 = 6.
    ap->channel = (ap->frequency - kFirstChannelFrequency) / 5 + 1;
    ap->signalLevel = std::atoi(parts.level.c_str());
    ap->mappedLevel = mapLevel(ap->signalLevel);
    ap->resultNumber = std::strtof(parts.number.c_str(), nullptr);
    ap->parsedMarker = 1;

    // The result is held back so that a malformed security group does not cost the record its SSID
    // and protocols.
    const int32_t result = parseGroups(parts.attributes, ap);
    std::memcpy(ap->ssId, parts.ssid.data(), std::min(parts.ssid.size(), kMaxSsid));
    parseProtocols(parts.attributes, ap);
    return result;
}

// Walks the groups from left to right and stops at one that is never closed.
// "[WPA-PSK-TKIP][WPA2-PSK-CCMP][ESS]" fills ie[0] and ie[1], while [ESS] matches no branch and is
// ignored. A malformed WPA group returns at once, so a [WPS] behind it is not seen.
int32_t ScanResultParser::parseGroups(const std::string& attributes, network_wifi_ap_scan_info_s* ap)
{
    size_t open = attributes.find('[');
    while (open != std::string::npos) {
        const size_t close = attributes.find(']', open);
        if (close == std::string::npos)
            break;
        const std::string group = attributes.substr(open + 1, close - open - 1);
        open = attributes.find('[', close);
        if (group == "IBSS") {
            ap->bssType = QUMO_NETWORK_WIFI_BSS_TYPE_INDEPENDENT;
        } else if (group == "WEP") {
            ap->enCryptKeyOn = 1;
            if (ap->ieCount < kMaxSecurityElements)
                ap->ie[ap->ieCount].type = QUMO_NETWORK_WIFI_SECURITY_WEP;
        } else if (startsWith(group, "WPS")) {
            // [WPS], [WPS-PIN], and [WPS-PBC] / [WPS-AUTH] while the access point awaits a client.
            ap->wps = 1;
        } else if (startsWith(group, "WPA")) {
            const uint32_t type = startsWith(group, "WPA2") ? QUMO_NETWORK_WIFI_SECURITY_WPA2
                                                           : QUMO_NETWORK_WIFI_SECURITY_WPA;
            if (parseSecurityGroup(group, type, ap) != QUMO_NETWORK_WIFI_OK)
                return QUMO_NETWORK_WIFI_ERR_DATA;
        }
    }
    return QUMO_NETWORK_WIFI_OK;
}

// "WPA2-PSK-CCMP": protocol, authentication list, cipher list.
int32_t ScanResultParser::parseSecurityGroup(const std::string& group, uint32_t type,
                                             network_wifi_ap_scan_info_s* ap)
{
    ap->enCryptKeyOn = 1;
    if (ap->ieCount >= kMaxSecurityElements)
        return QUMO_NETWORK_WIFI_OK;
    network_wifi_security_ie_s& ie = ap->ie[ap->ieCount];
    ie.type = type;
    // In "WPA2-PSK+EAP-CCMP+TKIP" the dashes are at 4 and 12, so auth is the 7 characters
    // "PSK+EAP" and the rest is ciphers. Without a second dash the cipher count ends at 0. Without
    // a first one ieCount is not raised, so the element stays uncounted.
    const size_t authStart = group.find('-');
    if (authStart == std::string::npos) {
        WIFI_LOG("can not find auth suite start\n");
        return QUMO_NETWORK_WIFI_ERR_DATA;
    }
    const size_t cipherStart = group.find('-', authStart + 1);
    const std::string auth = group.substr(authStart + 1, cipherStart == std::string::npos
                                                             ? std::string::npos
                                                             : cipherStart - authStart - 1);
    const std::string ciphers = cipherStart == std::string::npos ? std::string()
                                                                 : group.substr(cipherStart + 1);
    parseAuthSuites(auth, &ie);
    parseCipherSuites(ciphers, &ie);
    ++ap->ieCount;
    return QUMO_NETWORK_WIFI_OK;
}

// An empty list still yields one suite, NONE, because split returns one empty part.
void ScanResultParser::parseAuthSuites(const std::string& list, network_wifi_security_ie_s* ie)
{
    const std::vector<std::string> parts = split(list, "+");
    ie->authCount = 0;
    for (const std::string& part : parts) {
        if (ie->authCount == kMaxAuthSuites)
            break;
        ie->authSuites[ie->authCount++] = authSuiteOf(part);
    }
}

// Unknown parts are skipped before the limit is tested, so they cannot end the list early. Entries
// behind the new count are not cleared.
void ScanResultParser::parseCipherSuites(const std::string& list, network_wifi_security_ie_s* ie)
{
    const std::vector<std::string> parts = split(list, "+");
    ie->cipherCount = 0;
    for (const std::string& part : parts) {
        const uint32_t cipher = cipherOf(part);
        if (cipher == QUMO_NETWORK_WIFI_CIPHER_SUITE_NONE)
            continue;
        if (ie->cipherCount == kMaxCiphers)
            break;
        ie->ciphers[ie->cipherCount++] = cipher;
    }
}

void ScanResultParser::parseProtocols(const std::string& attributes, network_wifi_ap_scan_info_s* ap)
{
    const size_t marker = attributes.find("802.11");
    if (marker == std::string::npos) {
        WifiLog::plain("No 802.11 protocal !!\n");
        return;
    }
    // "802.11b/g/n" gives the list "b/g/n" and so B, G and N. When no blank or tab follows, the
    // computed length wraps to a huge value, which substr cuts off at the end of the text.
    const size_t start = marker + std::strlen("802.11");
    const std::string list = attributes.substr(start, attributes.find_first_of(" \t", start) - start);
    WIFI_LOG("----- get protocal type %s -----", list.c_str());
    for (const std::string& token : split(list, "/")) {
        if (token.empty() || ap->protocolCount == kMaxProtocols)
            continue;
        const uint32_t protocol = protocolOf(token);
        WIFI_LOG("strProtocolType <<'%s'", protocol == QUMO_NETWORK_WIFI_PROTOCOL_OTHER
                                               ? "INVALID" : token.c_str());
        ap->protocols[ap->protocolCount++] = protocol;
    }
}

int32_t ScanResultParser::mapLevel(int32_t level)
{
    if (level >= -39 && level <= -20)
        return level - 100;
    if (level >= -59 && level <= -40)
        return level - 75;
    if (level >= -79 && level <= -60)
        return level - 50;
    if (level >= -99 && level <= -80)
        return level - 25;
    if (level == -100)
        return -100;
    return 0;
}

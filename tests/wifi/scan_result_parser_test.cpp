// The scan-result parser on lines as "wpa_cli scan_results" prints them (tab-separated BSSID,
// frequency, level, flags, SSID), and on the set's fixed-column lines with a protocol list.
#include "scan_result_parser.h"
#include "wifi_device_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

const char kResults[] = "/dev/shm/scan_result.txt";
const char kHeader[] = "bssid / frequency / signal level / flags / ssid\n";

// Builds a tab-separated line with a fixed address; a test names only the columns it cares about.
std::string line(const std::string& flags, const std::string& ssid = "Net",
                 const std::string& frequency = "2412", const std::string& level = "-45")
{
    return "00:1a:2b:3c:4d:5e\t" + frequency + "\t" + level + "\t" + flags + "\t" + ssid;
}

// Gives each test a device root of its own. parse() writes the lines there, runs the parser on the
// file and again on the text, and requires equal results; tests then look at m_records and
// m_report, which hold the file's version.
class ScanResultParserTest : public ::testing::Test
{
protected:
    void SetUp() override { m_root = std::make_unique<WifiDeviceRoot>(false); }
    void TearDown() override { EXPECT_TRUE(m_root->release()); }

    int32_t parse(const std::vector<std::string>& lines, uint32_t capacity)
    {
        std::string text = kHeader;
        for (const std::string& l : lines)
            text += l + "\n";
        m_root->write(kResults, text);
        m_records.assign(capacity, network_wifi_ap_scan_info_s());
        if (capacity > 0)  // stale bytes the parser must clear
            std::memset(m_records.data(), 0xff, sizeof(network_wifi_ap_scan_info_s) * capacity);
        // Copied after the fill and before parsing: the records are compared byte for byte,
        // padding included, so both runs must start from the same stale bytes. The count starts as
        // 0xffff so that a parser which leaves it alone is noticed.
        std::vector<network_wifi_ap_scan_info_s> fromText = m_records;
        m_report = { m_records.data(), capacity, 0xffff };
        const int32_t result = ScanResultParser::parseFile(m_root->path(kResults), &m_report);
        // The text itself gives the same report as its file.
        network_wifi_ap_scan_result_rpt_s textReport = { fromText.data(), capacity, 0xffff };
        EXPECT_EQ(result, ScanResultParser::parseText(text, &textReport));
        EXPECT_EQ(m_report.count, textReport.count);
        if (capacity > 0)
            EXPECT_EQ(0, std::memcmp(m_records.data(), fromText.data(), sizeof(network_wifi_ap_scan_info_s) * capacity));
        return result;
    }
    // The record of a single result line.
    network_wifi_ap_scan_info_s parseOne(const std::string& l, int32_t expectedResult = 0)
    {
        // One line gives a count of 2 because record 0 is reserved and stays empty; results begin
        // at index 1.
        EXPECT_EQ(expectedResult, parse({ l }, 25));
        EXPECT_EQ(2u, m_report.count);
        return m_records[1];
    }

    std::unique_ptr<WifiDeviceRoot> m_root;
    std::vector<network_wifi_ap_scan_info_s> m_records;
    network_wifi_ap_scan_result_rpt_s m_report = {};
};

TEST_F(ScanResultParserTest, Wpa2PskCcmpWithWpsFillsEveryColumn)
{
    const network_wifi_ap_scan_info_s ap = parseOne(line("[WPA2-PSK-CCMP][WPS][ESS]", "HomeNet", "2437", "-45"));
    const unsigned char bssid[6] = { 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e };
    EXPECT_EQ(0, std::memcmp(bssid, ap.bssid.addr, 6));
    EXPECT_STREQ("HomeNet", ap.ssId);
    EXPECT_EQ(2437, ap.frequency);
    // Channels in this band lie 5 MHz apart from 2407: (2437 - 2407) / 5 is 6.
    EXPECT_EQ(6, ap.channel);
    EXPECT_EQ(-45, ap.signalLevel);
    // A level from -40 to -59 is mapped by subtracting 75, so -45 becomes -120.
    EXPECT_EQ(-120, ap.mappedLevel);
    EXPECT_EQ(1u, ap.bssType);
    EXPECT_EQ(1u, ap.parsedMarker);
    EXPECT_EQ(1, ap.enCryptKeyOn);
    EXPECT_EQ(1, ap.wps);
    ASSERT_EQ(1u, ap.ieCount);
    // WPA2 groups have type 4 and WPA groups type 3. Suites are numbers too: PSK is 1 and EAP is
    // 2; among the ciphers TKIP is 2 and CCMP is 4.
    EXPECT_EQ(4u, ap.ie[0].type);
    ASSERT_EQ(1u, ap.ie[0].authCount);
    EXPECT_EQ(1u, ap.ie[0].authSuites[0]);
    ASSERT_EQ(1u, ap.ie[0].cipherCount);
    EXPECT_EQ(4u, ap.ie[0].ciphers[0]);
    EXPECT_EQ(0u, ap.protocolCount);
    // Record 0 stays empty.
    EXPECT_EQ(0, m_records[0].ssId[0]);
    EXPECT_EQ(0u, m_records[0].parsedMarker);
}

TEST_F(ScanResultParserTest, SuiteListsAndGroupLimits)
{
    network_wifi_ap_scan_info_s ap = parseOne(line("[WPA-PSK-TKIP+CCMP][ESS]"));
    EXPECT_EQ(3u, ap.ie[0].type);
    ASSERT_EQ(2u, ap.ie[0].cipherCount);
    EXPECT_EQ(2u, ap.ie[0].ciphers[0]);
    EXPECT_EQ(4u, ap.ie[0].ciphers[1]);

    ap = parseOne(line("[WPA2-PSK+SAE-CCMP][ESS]"));
    // SAE keeps its slot in the authentication list with the value 0, so the count is 2; an
    // unlisted cipher such as GCMP takes no slot.
    ASSERT_EQ(2u, ap.ie[0].authCount);
    EXPECT_EQ(1u, ap.ie[0].authSuites[0]);
    EXPECT_EQ(0u, ap.ie[0].authSuites[1]);

    ap = parseOne(line("[WPA-EAP-WEP104+WEP40+GCMP+WRAP][ESS]"));
    EXPECT_EQ(2u, ap.ie[0].authSuites[0]);
    ASSERT_EQ(3u, ap.ie[0].cipherCount);  // GCMP is not one of ours and takes no slot
    EXPECT_EQ(5u, ap.ie[0].ciphers[0]);
    EXPECT_EQ(1u, ap.ie[0].ciphers[1]);
    EXPECT_EQ(3u, ap.ie[0].ciphers[2]);

    ap = parseOne(line("[WPA-PSK-TKIP][WPA2-PSK-CCMP][WPA2-EAP-CCMP][ESS]"));
    // A record holds two groups. The third, with EAP, is dropped and does not replace the second,
    // whose suite is still PSK.
    ASSERT_EQ(2u, ap.ieCount);
    EXPECT_EQ(3u, ap.ie[0].type);
    EXPECT_EQ(4u, ap.ie[1].type);
    EXPECT_EQ(1u, ap.ie[1].authSuites[0]);
}

TEST_F(ScanResultParserTest, OtherFlagGroups)
{
    network_wifi_ap_scan_info_s ap = parseOne(line("[WEP][ESS]"));
    EXPECT_EQ(1, ap.enCryptKeyOn);
    // WEP sets the type of the first entry without counting it, so ieCount alone does not tell
    // that the network is encrypted.
    EXPECT_EQ(0u, ap.ieCount);
    EXPECT_EQ(2u, ap.ie[0].type);

    ap = parseOne(line("[IBSS]"));
    EXPECT_EQ(2u, ap.bssType);
    EXPECT_EQ(0, ap.enCryptKeyOn);

    for (const char* wps : { "[WPS-PIN][ESS]", "[WPS-PBC][ESS]", "[WPS-AUTH][ESS]" }) {
        SCOPED_TRACE(wps);
        EXPECT_EQ(1, parseOne(line(wps)).wps);
    }

    // A WPA group without its lists is malformed; the rest of the line is still read.
    ap = parseOne(line("[WPA2][ESS]", "Broken"), -10);
    // Naming WPA2 is enough to mark the network as encrypted, even though the missing lists turn
    // the result into -10.
    EXPECT_EQ(1, ap.enCryptKeyOn);
    EXPECT_STREQ("Broken", ap.ssId);
}

TEST_F(ScanResultParserTest, NamesAreTakenWholeUpTo32Bytes)
{
    // Brackets inside a name are part of the name, not flags.
    network_wifi_ap_scan_info_s ap = parseOne(line("[ESS]", "[WPS] Lounge]"));
    EXPECT_STREQ("[WPS] Lounge]", ap.ssId);
    EXPECT_EQ(0, ap.wps);

    // An empty flags column leaves two tabs side by side; the parser must not merge them and take
    // the name for the flags.
    ap = parseOne(line("", "NoFlags"));
    EXPECT_STREQ("NoFlags", ap.ssId);

    ap = parseOne(line("[ESS]", std::string(40, 'x')));
    // Read as a C string, so a terminator has to follow the 32 bytes that are kept.
    EXPECT_EQ(std::string(32, 'x'), ap.ssId);
}

TEST_F(ScanResultParserTest, ChannelAndLevelMapping)
{
    EXPECT_EQ(1, parseOne(line("[ESS]", "a", "2412")).channel);
    EXPECT_EQ(11, parseOne(line("[ESS]", "a", "2462")).channel);

    // The amount subtracted depends on the band: 100 for -20 to -39, 75 for -40 to -59, 50 for -60
    // to -79, 25 for -80 to -99 and nothing at -100. The mapped values are therefore not in order
    // of strength: -39 gives -139 but -80 gives -105. Levels outside these bands, tried with -10
    // and -101, map to 0 while signalLevel keeps the value read.
    const struct {
        const char* level;
        int32_t signal;
        int32_t mapped;
    } levels[] = {
        { "-20", -20, -120 }, { "-39", -39, -139 }, { "-40", -40, -115 }, { "-59", -59, -134 },
        { "-60", -60, -110 }, { "-79", -79, -129 }, { "-80", -80, -105 }, { "-99", -99, -124 },
        { "-100", -100, -100 }, { "-10", -10, 0 }, { "-101", -101, 0 },
    };
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level);
        const network_wifi_ap_scan_info_s ap = parseOne(line("[ESS]", "a", "2412", l.level));
        EXPECT_EQ(l.signal, ap.signalLevel);
        EXPECT_EQ(l.mapped, ap.mappedLevel);
    }
}

TEST_F(ScanResultParserTest, FixedColumnLineWithProtocolList)
{
    // Here blanks separate the columns, and two more stand before the flags: a decimal number and
    // the protocol list.
    const network_wifi_ap_scan_info_s ap =
        parseOne("00:1a:2b:3c:4d:5e 2437 -52 2.50 802.11b/g/n/ac [WPA2-PSK-CCMP][ESS] Cafe");
    EXPECT_EQ(2437, ap.frequency);
    EXPECT_EQ(-52, ap.signalLevel);
    EXPECT_FLOAT_EQ(2.5f, ap.resultNumber);
    EXPECT_STREQ("Cafe", ap.ssId);
    EXPECT_EQ(4u, ap.ie[0].type);
    // The slashes split "b/g/n/ac" into four entries with the codes 3, 4, 5 and 0; "ac" is counted
    // although its code is 0.
    ASSERT_EQ(4u, ap.protocolCount);
    EXPECT_EQ(3u, ap.protocols[0]);
    EXPECT_EQ(4u, ap.protocols[1]);
    EXPECT_EQ(5u, ap.protocols[2]);
    EXPECT_EQ(0u, ap.protocols[3]);
}

TEST_F(ScanResultParserTest, ReportCapacityBoundsTheRecords)
{
    std::vector<std::string> lines(15, line("[ESS]", "Many"));
    // Capacity includes the empty record 0, so ten records hold nine of the fifteen results, at
    // indexes 1 to 9.
    ASSERT_EQ(0, parse(lines, 10));
    EXPECT_EQ(10u, m_report.count);
    for (uint32_t i = 1; i < 10; ++i)
        EXPECT_STREQ("Many", m_records[i].ssId) << i;

    lines.resize(40, line("[ESS]", "Many"));
    ASSERT_EQ(0, parse(lines, 40));
    // A larger array does not help beyond 25 records, that is 24 results. Record 25 lies past the
    // count and is still cleared of its 0xff bytes.
    EXPECT_EQ(25u, m_report.count);
    EXPECT_EQ(0u, m_records[25].parsedMarker);

    ASSERT_EQ(0, parse({}, 25));
    EXPECT_EQ(1u, m_report.count);

    // With no room at all, not even record 0 is counted, and that is no error.
    ASSERT_EQ(0, parse(lines, 0));
    EXPECT_EQ(0u, m_report.count);
}

TEST_F(ScanResultParserTest, BadAddressEndsTheParse)
{
    const std::vector<std::string> lines = { line("[ESS]", "First"), "zz:zz\t2412\t-45\t[ESS]\tBad",
                                             line("[ESS]", "Never") };
    // An unreadable address stops the parse with -1, unlike a malformed flag group, which lets the
    // line be finished. Results before it stay and are counted, the bad line is not, and the line
    // after it is never reached.
    EXPECT_EQ(-1, parse(lines, 25));
    EXPECT_EQ(2u, m_report.count);
    EXPECT_STREQ("First", m_records[1].ssId);
    EXPECT_EQ(0, m_records[3].ssId[0]);
}

TEST_F(ScanResultParserTest, MissingFileOrReportIsMalformedData)
{
    network_wifi_ap_scan_info_s records[3];
    network_wifi_ap_scan_result_rpt_s report = { records, 3, 0 };
    // Missing input gives -10, the code for malformed data, and not the -1 of a bad address.
    EXPECT_EQ(-10, ScanResultParser::parseFile(m_root->path("/dev/shm/absent"), &report));
    EXPECT_EQ(-10, ScanResultParser::parseFile(m_root->path(kResults), nullptr));
    report.apList = nullptr;
    EXPECT_EQ(-10, ScanResultParser::parseFile(m_root->path(kResults), &report));
}

} // namespace

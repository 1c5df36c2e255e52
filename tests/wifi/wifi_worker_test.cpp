// Scanning, connecting, WPS and disconnecting run for real: the library starts the fake
// wpa_supplicant and wpa_cli, whose event daemon runs the fake action script, which writes the
// progress lines the worker threads wait for. The library's second is shortened for the tests.
#include "callback_recorder.h"
#include "wifi_clock.h"
#include "wifi_device_root.h"
#include "wifi_test_records.h"

#include <gtest/gtest.h>
#include <wlandongle.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

typedef Qumo_Network_Wifi_Rt_Util_7601 RtUtil;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Long enough that no progress arrives late on a loaded machine, short enough to run quickly.
const auto kWorkingSecond = std::chrono::milliseconds(250);
// For runs that must reach the pass limit.
const auto kTimeoutSecond = std::chrono::milliseconds(10);

// Fields are separated by tabs: BSSID, frequency in MHz, signal level, flags and SSID. 2437 MHz is
// channel 6, since 2407 + 5 * 6 = 2437, and the tests expect that channel.
const char kHomeAp[] = "00:11:22:33:44:55\t2437\t-45\t[WPA2-PSK-CCMP][WPS][ESS]\tHomeNet";
const char kCafeAp[] = "66:77:88:99:aa:bb\t2462\t-70\t[ESS]\tCafe";
// The BSSID is the one wpsRequest fills in, so a PIN request for a single access point names this
// network.
const char kWpsAp[] = "00:1a:2b:3c:4d:5e\t2412\t-52\t[WPA2-PSK-CCMP][WPS-PBC][ESS]\tWpsNet";
// The WPS tests check the returned login against this block, so a change here needs the expected
// security, key and key length changed as well.
const char kWpsNetwork[] = "network={\n\tssid=\"WpsNet\"\n\tpsk=\"wps-pass-123\"\n\tproto=RSN\n"
                           "\tkey_mgmt=WPA-PSK\n\tpairwise=CCMP\n\tauth_alg=OPEN\n}\n";
const size_t kWorkerStack = 1024 * 1024;

int countOf(const std::string& text, const std::string& fragment)
{
    int count = 0;
    // The search resumes one character after the start of the last match, so overlapping matches
    // count too: "aa" is found twice in "aaa".
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}

// The library's own framed lines.
std::vector<std::string> loggedLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // With position 0, rfind only tests whether the line begins with the bold red escape
        // sequence. Output without that prefix is left out of the result.
        if (line.rfind("\x1b[1;31m", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

// Neither the kind nor the PIN is checked here, so tests can also build requests that the library
// must refuse. A PIN longer than the field is cut.
network_wifi_wps_info_s wpsRequest(uint32_t kind, const std::string& pin = std::string())
{
    network_wifi_wps_info_s wps = {};
    const unsigned char bssid[6] = { 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e };
    std::memcpy(wps.bssid.addr, bssid, sizeof bssid);
    wps.wpsType = kind;
    std::memcpy(wps.pin, pin.data(), std::min(pin.size(), sizeof wps.pin));
    return wps;
}

class WifiWorkerTest : public ::testing::Test
{
protected:
    // The device root, the shortened second and an empty recorder are in place before Initialize,
    // so nothing the library does in a test runs against leftovers of the one before.
    void SetUp() override
    {
        m_root = std::make_unique<WifiDeviceRoot>(true);
        m_root->setScanResults({ kHomeAp, kCafeAp, kWpsAp });
        WifiClock::setSecondForTests(kWorkingSecond);
        CallbackRecorder::reset();
        ASSERT_EQ(0, RtUtil::Initialize(wlan0()));
    }
    // The library is finalized while its device root still exists, and the root is released last.
    // The result of Finalize is not checked here, because one test has already finalized the
    // library itself.
    void TearDown() override
    {
        RtUtil::Finalize();
        WifiClock::setSecondForTests(std::chrono::microseconds(0));
        EXPECT_TRUE(m_root->release());
    }

    int32_t scan()
    {
        unsigned char accepted = 0;
        // The report and its ten records are fixture members because the worker fills them after
        // ScanAp has returned; locals of this method would be gone by then.
        m_report = { m_records, 10, 0 };
        const int32_t result = RtUtil::ScanAp(wlan0(), QUMO_NETWORK_AP_SCAN_TYPE_NORMAL,
                                              CallbackRecorder::onScan, &accepted, &m_report);
        // The accepted flag must agree with the result on every call, so tests that expect a
        // refusal such as -16 also check that the flag stayed 0.
        EXPECT_EQ(result == 0 ? 1 : 0, accepted);
        return result;
    }
    int32_t connect(const std::string& ssid = "HomeNet", const std::string& key = "pass-phrase1")
    {
        return RtUtil::Connect(wlan0(), connectInfo(ssid, wpa2Passphrase(key)), CallbackRecorder::onConnect);
    }
    int32_t connectWps(const network_wifi_wps_info_s& wps)
    {
        return RtUtil::ConnectWps(wlan0(), wps, CallbackRecorder::onWps);
    }
    // Runs request with standard output captured and waits for its one callback.
    RecordedCallback callbackOf(const std::function<int32_t()>& request, std::string* output)
    {
        // Capturing starts before the request and ends after the callback, so the lines the worker
        // prints while it waits are part of output.
        CaptureStdout();
        const int32_t result = request();
        // A refused request is not waited for; it yields an empty record, and the check below
        // reports the failure.
        const RecordedCallback call = result == 0 ? onlyCallback() : RecordedCallback();
        *output = GetCapturedStdout();
        // This is checked after the capture has ended, since googletest prints failures to
        // standard output and the message would otherwise land in output.
        EXPECT_EQ(0, result);
        return call;
    }
    RecordedCallback onlyCallback()
    {
        // These are EXPECT checks because ASSERT cannot be used in a function that returns a
        // value. The test therefore goes on after a timeout, and the empty case below keeps
        // front() off an empty list.
        EXPECT_TRUE(CallbackRecorder::waitFor(1));
        const std::vector<RecordedCallback> calls = CallbackRecorder::calls();
        EXPECT_EQ(1u, calls.size());
        return calls.empty() ? RecordedCallback() : calls.front();
    }
    // Time for a worker that should stay silent to have called back anyway.
    void allowSeveralPasses() { std::this_thread::sleep_for(kWorkingSecond * 6); }
    network_wifi_ap_scan_info_s connectedAp()
    {
        network_wifi_ap_scan_info_s ap;
        EXPECT_EQ(0, RtUtil::GetCurrentConnectedApInfo(wlan0(), &ap));
        return ap;
    }
    // Index of the first recorded call containing fragment, or -1.
    int callIndex(const std::string& fragment)
    {
        const std::vector<std::string> calls = m_root->calls();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].find(fragment) != std::string::npos)
                return static_cast<int>(i);
        }
        // Callers compare indexes to check order. As -1 is below every real index, EXPECT_LT(0,
        // callIndex(x)) fails when the call was not made.
        return -1;
    }

    std::unique_ptr<WifiDeviceRoot> m_root;
    network_wifi_ap_scan_info_s m_records[10];
    network_wifi_ap_scan_result_rpt_s m_report = {};
};

TEST_F(WifiWorkerTest, ScanStartsTheProgramsOnceAndReportsFromItsWorker)
{
    ASSERT_EQ(0, scan());
    RecordedCallback call = onlyCallback();
    EXPECT_EQ(RecordedCallback::Scan, call.kind);
    // The results the workers hand back in these tests are 1 for success, 2 for giving up at the
    // pass limit and 3 for a WPS join whose stored network cannot be read.
    EXPECT_EQ(1, call.result);
    EXPECT_EQ("wlan0", call.ifName);
    EXPECT_EQ("WpsApScanReult", call.threadName);
    EXPECT_EQ(kWorkerStack, call.stackSize);
    EXPECT_EQ(0, call.reentryResult);  // the mutex is free while calling back

    // Three access points were set up but four records are expected. The networks follow from
    // index 1 in the order given to setScanResults, and the first record is not examined.
    EXPECT_EQ(4u, m_report.count);
    EXPECT_STREQ("HomeNet", m_records[1].ssId);
    EXPECT_EQ(6, m_records[1].channel);
    EXPECT_STREQ("Cafe", m_records[2].ssId);
    EXPECT_STREQ("WpsNet", m_records[3].ssId);

    const std::string root = m_root->root();
    // The supplicant must be the very first program called and the client a later one, because the
    // client attaches to the control directory that the supplicant's configuration names.
    EXPECT_EQ(0, callIndex("wpa_supplicant -iwlan0 -c " + root + "/dev/shm/wpa_supplicant.conf"));
    EXPECT_LT(0, callIndex("wpa_cli -p " + root + "/var/run/wpa_supplicant -B -iwlan0 -a " + root
                           + "/applications/ralink/wifi_connectap_action.sh"));
    EXPECT_EQ("ctrl_interface=" + root + "/var/run/wpa_supplicant\nupdate_config=1\n",
              m_root->read("/dev/shm/wpa_supplicant.conf"));

    // The programs keep running for the next scan.
    CallbackRecorder::reset();
    ASSERT_EQ(0, scan());
    EXPECT_EQ(1, onlyCallback().result);
    // The recorded calls are not cleared between the scans, so a count of one covers both: the
    // second scan reused the running programs and only asked for results again.
    EXPECT_EQ(1, m_root->countCalls("-iwlan0 -c "));
    EXPECT_EQ(1, m_root->countCalls(" -B -i"));
    EXPECT_EQ(2, m_root->countCalls("-iwlan0 scan_results"));
}

TEST_F(WifiWorkerTest, ScanGivesUpAfterTwentyOnePasses)
{
    // This replaces the longer second from SetUp before the worker starts, so running to the pass
    // limit stays quick.
    WifiClock::setSecondForTests(kTimeoutSecond);
    m_root->setSwitch("no_scan_event", true);
    std::string output;
    EXPECT_EQ(2, callbackOf([this] { return scan(); }, &output).result);
    // The worker logs one "readLine=" line on each pass, which makes the passes countable from the
    // output.
    EXPECT_EQ(21, countOf(output, "readLine="));
    // The fragment also fits "-iwlan0 scan_results", so a count of one shows both that the scan
    // was requested once and that its results were never fetched.
    EXPECT_EQ(1, m_root->countCalls("-iwlan0 scan"));
}

TEST_F(WifiWorkerTest, BusyScanIsRefusedAndAStoppedScanNeverCallsBack)
{
    // Without the scan event the first worker keeps waiting, which leaves the library busy for the
    // second request and gives StopScanAp something to stop.
    m_root->setSwitch("no_scan_event", true);
    ASSERT_EQ(0, scan());
    EXPECT_EQ(-16, scan());
    EXPECT_EQ(0, RtUtil::StopScanAp(wlan0()));
    allowSeveralPasses();
    EXPECT_TRUE(CallbackRecorder::calls().empty());

    // The earlier scan is stopped by now, so these refusals come from the arguments: -10 for the
    // scan type and -9 for an interface other than the initialized one.
    unsigned char accepted = 0;
    EXPECT_EQ(-10, RtUtil::ScanAp(wlan0(), static_cast<QUMO_NETWORK_AP_SCAN_TYPE_e>(3),
                                  CallbackRecorder::onScan, &accepted, &m_report));
    EXPECT_EQ(-9, RtUtil::ScanAp(interfaceNamed("eth0"), QUMO_NETWORK_AP_SCAN_TYPE_NORMAL,
                                 CallbackRecorder::onScan, &accepted, &m_report));
    EXPECT_EQ(0, accepted);
}

TEST_F(WifiWorkerTest, ConnectJoinsTheNetworkAndKeepsItsKeyOutOfTheLog)
{
    std::string output;
    const RecordedCallback call = callbackOf([this] { return connect("HomeNet", "Secret-Pass-123"); }, &output);
    EXPECT_EQ(RecordedCallback::Connect, call.kind);
    EXPECT_EQ(1, call.result);
    EXPECT_EQ("ApConnectReult", call.threadName);
    EXPECT_EQ(kWorkerStack, call.stackSize);
    EXPECT_EQ(0, call.reentryResult);

    // The key has to be in the configuration for the join to work, so the test looks for it there
    // and then checks that the same text is absent from the output.
    const std::string conf = m_root->read("/dev/shm/wpa_supplicant.conf");
    EXPECT_NE(std::string::npos, conf.find("    ssid=\"HomeNet\"\n    proto=WPA2\n"));
    EXPECT_NE(std::string::npos, conf.find("    psk=\"Secret-Pass-123\"\n"));
    EXPECT_EQ(std::string::npos, output.find("Secret-Pass-123"));
    // The order matters here: the client is told to reconnect before it is told to reconfigure.
    EXPECT_LT(callIndex("-iwlan0 reconnect"), callIndex("-iwlan0 reconfigure"));

    const network_wifi_ap_scan_info_s ap = connectedAp();
    EXPECT_STREQ("HomeNet", ap.ssId);
    EXPECT_EQ(6, ap.channel);
    EXPECT_EQ(1u, ap.ieCount);
}

TEST_F(WifiWorkerTest, ConnectGivesUpAfterThirtyOnePassesAndStopsTheClient)
{
    WifiClock::setSecondForTests(kTimeoutSecond);
    m_root->setSwitch("no_connect", true);
    std::string output;
    EXPECT_EQ(2, callbackOf([this] { return connect(); }, &output).result);
    EXPECT_EQ(31, countOf(output, "readLine="));
    // Only the client is killed after a failed attempt. The supplicant keeps running, as it does
    // after Disconnect.
    EXPECT_EQ(1, m_root->countCalls("killall -9 wpa_cli"));
    EXPECT_EQ(0, m_root->runningFakes("wpa_cli"));
    EXPECT_EQ(1, m_root->runningFakes("wpa_supplicant"));
    // The query itself still succeeds, which connectedAp checks; an empty SSID is how it shows
    // that there is no connection.
    EXPECT_EQ(0, connectedAp().ssId[0]);
}

TEST_F(WifiWorkerTest, ConnectRefusals)
{
    // Five characters are too few for a WPA passphrase, which needs at least eight. The empty call
    // list below shows that both refusals came before any program was started.
    EXPECT_EQ(-10, connect("HomeNet", "short"));
    EXPECT_EQ(-9, RtUtil::Connect(interfaceNamed("eth0"), connectInfo("HomeNet", wpa2Passphrase("pass-phrase1")),
                                  CallbackRecorder::onConnect));
    EXPECT_TRUE(m_root->calls().empty());

    // The first attempt now stays in progress, so the second one meets a busy library and gets
    // -16.
    m_root->setSwitch("no_connect", true);
    ASSERT_EQ(0, connect());
    EXPECT_EQ(-16, connect());
    // Ending the pending attempt first makes sure that the -17 results below come from the
    // finalize flag and not from a connection in progress.
    ASSERT_EQ(0, RtUtil::Disconnect(wlan0()));

    RtUtil::GetInstance()->SetFinalizeCheck(true);
    EXPECT_EQ(-17, connect());
    EXPECT_EQ(-17, connectWps(wpsRequest(QUMO_NETWORK_WIFI_WPS_PUSH_BUTTON)));
    // The flag was set by hand, so it is cleared by hand before TearDown finalizes the library.
    RtUtil::GetInstance()->SetFinalizeCheck(false);
    EXPECT_TRUE(CallbackRecorder::calls().empty());
}

TEST_F(WifiWorkerTest, FailedClientStartIsReportedNotSwallowed)
{
    m_root->setSwitch("cli_fails", true);
    EXPECT_EQ(-7, connect());
    // When the client cannot start, the supplicant started just before it is killed too. The next
    // attempt then begins from nothing, which is why the supplicant's start is counted twice at
    // the end.
    EXPECT_EQ(1, m_root->countCalls("killall -9 wpa_supplicant"));
    EXPECT_EQ(0, m_root->runningFakes("wpa_supplicant"));

    m_root->setSwitch("cli_fails", false);
    ASSERT_EQ(0, connect());
    EXPECT_EQ(1, onlyCallback().result);
    EXPECT_EQ(2, m_root->countCalls("-iwlan0 -c "));
}

TEST_F(WifiWorkerTest, DisconnectStopsTheWorkerAndTheClientButNotTheSupplicant)
{
    m_root->setSwitch("no_connect", true);
    ASSERT_EQ(0, connect());
    ASSERT_EQ(0, RtUtil::Disconnect(wlan0()));
    // This also proves that the disconnect call was made at all; a missing call would give -1 and
    // slip through the order check that follows.
    EXPECT_LT(0, callIndex("-iwlan0 disconnect"));
    EXPECT_LT(callIndex("-iwlan0 disconnect"), callIndex("killall -9 wpa_cli"));
    EXPECT_EQ(0, m_root->runningFakes("wpa_cli"));
    EXPECT_EQ(1, m_root->runningFakes("wpa_supplicant"));
    allowSeveralPasses();
    EXPECT_TRUE(CallbackRecorder::calls().empty());
}

TEST_F(WifiWorkerTest, WpsPushButtonHandsBackTheNetworkTheSupplicantStored)
{
    // The fake hands this block over as the network learned through WPS; the test that leaves it
    // unwritten runs to the pass limit.
    m_root->write("/fake/wps_network", kWpsNetwork);
    ASSERT_EQ(0, connectWps(wpsRequest(QUMO_NETWORK_WIFI_WPS_PUSH_BUTTON)));
    const RecordedCallback call = onlyCallback();
    EXPECT_EQ(RecordedCallback::Wps, call.kind);
    EXPECT_EQ(1, call.result);
    EXPECT_EQ("WpsApConnectReu", call.threadName);  // the kernel keeps 15 characters
    EXPECT_EQ(kWorkerStack, call.stackSize);
    EXPECT_EQ("WpsNet", call.ssid);
    // These numbers are what the stored block must parse to: proto=RSN gives security 4,
    // key_mgmt=WPA-PSK gives 1 and pairwise=CCMP gives 4. The key "wps-pass-123" has 12
    // characters.
    EXPECT_EQ(4u, call.login.securityType);
    EXPECT_EQ(1u, call.login.keyMgmt);
    EXPECT_EQ(4u, call.login.pairwiseCipher);
    EXPECT_STREQ("wps-pass-123", call.login.key);
    EXPECT_EQ(12u, call.login.keyLength);
    EXPECT_EQ(1, m_root->countCalls("-iwlan0 wps_pbc"));
    EXPECT_STREQ("WpsNet", connectedAp().ssId);
}

TEST_F(WifiWorkerTest, WpsLeavesTheStoredKeyOwnerOnly)
{
    m_root->write("/fake/wps_network", kWpsNetwork);
    ASSERT_EQ(0, connectWps(wpsRequest(QUMO_NETWORK_WIFI_WPS_PUSH_BUTTON)));
    EXPECT_EQ(1, onlyCallback().result);
    // The key must really be in the file before its mode is worth checking, hence an ASSERT.
    ASSERT_NE(std::string::npos, m_root->read("/dev/shm/wpa_supplicant.conf").find("wps-pass-123"));
    struct stat st = {};
    ASSERT_EQ(0, stat(m_root->path("/dev/shm/wpa_supplicant.conf").c_str(), &st));
    // The mask drops the file type bits that st_mode also carries, leaving the permissions to be
    // compared with read and write for the owner alone.
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(WifiWorkerTest, WpsPinReachesTheClientButNeverTheLog)
{
    m_root->write("/fake/wps_network", kWpsNetwork);
    const struct {
        uint32_t kind;
        std::string call;
    } cases[] = {
        { QUMO_NETWORK_WIFI_WPS_PIN_ANY, "-iwlan0 wps_pin any 12345670" },
        { QUMO_NETWORK_WIFI_WPS_PIN_BSSID, "-iwlan0 wps_pin 00:1a:2b:3c:4d:5e 12345670" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Each case needs an empty recorder, since callbackOf insists on exactly one callback.
        CallbackRecorder::reset();
        std::string output;
        EXPECT_EQ(1, callbackOf([&] { return connectWps(wpsRequest(c.kind, "12345670")); }, &output).result);
        EXPECT_EQ(1, m_root->countCalls(c.call));
        bool masked = false;
        // Only the library's own lines are searched for the PIN. At least one logged command must
        // also show the asterisks, so the test cannot pass merely because no command was logged.
        for (const std::string& line : loggedLines(output)) {
            EXPECT_EQ(std::string::npos, line.find("12345670")) << line;
            masked = masked || (line.find("cmd=") != std::string::npos && line.find("********") != std::string::npos);
        }
        EXPECT_TRUE(masked);
    }
    // Both cases use the same PIN, so the file holds it once, with a newline, whichever case wrote
    // it last.
    EXPECT_EQ("12345670\n", m_root->read("/dev/shm/wps_pin_code.txt"));
    struct stat st = {};
    stat(m_root->path("/dev/shm/wps_pin_code.txt").c_str(), &st);
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(WifiWorkerTest, WpsRequestsThatCannotBeSentAreRefused)
{
    CaptureStdout();
    // Types 4 and 0 lie on either side of the accepted ones and give -9, as a wrong interface
    // does; a PIN that is empty or holds anything but digits gives -10.
    EXPECT_EQ(-9, connectWps(wpsRequest(4, "12345670")));
    const std::string output = GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("Invalid WPS connect type (4)\n"));
    EXPECT_EQ(-9, connectWps(wpsRequest(0)));
    EXPECT_EQ(-10, connectWps(wpsRequest(QUMO_NETWORK_WIFI_WPS_PIN_ANY, "1234;reboot")));
    EXPECT_EQ(-10, connectWps(wpsRequest(QUMO_NETWORK_WIFI_WPS_PIN_BSSID, "")));
    EXPECT_EQ(-10, connectWps(wpsRequest(QUMO_NETWORK_WIFI_WPS_PIN_ANY, "1234 5678")));
    EXPECT_EQ(-9, RtUtil::ConnectWps(interfaceNamed("eth0"), wpsRequest(1), CallbackRecorder::onWps));
    // No program was called for any of these requests, so a refused PIN never reached a command
    // line.
    EXPECT_TRUE(m_root->calls().empty());
}

TEST_F(WifiWorkerTest, WpsJoinWithUnreadableStoredNetworkIsResultThree)
{
    // The join itself succeeds, but proto=FOO cannot be turned into a login. The callback still
    // carries the SSID, so the caller learns which network was joined.
    m_root->write("/fake/wps_network", "network={\n\tssid=\"WpsNet\"\n\tproto=FOO\n}\n");
    ASSERT_EQ(0, connectWps(wpsRequest(QUMO_NETWORK_WIFI_WPS_PUSH_BUTTON)));
    const RecordedCallback call = onlyCallback();
    EXPECT_EQ(3, call.result);
    EXPECT_EQ("WpsNet", call.ssid);
}

TEST_F(WifiWorkerTest, WpsGivesUpAfterNinetyOnePasses)
{
    // No stored network is written for the fake in this test, so the WPS attempt never completes
    // and the worker runs through all 91 passes.
    WifiClock::setSecondForTests(kTimeoutSecond);
    std::string output;
    EXPECT_EQ(2, callbackOf([this] { return connectWps(wpsRequest(QUMO_NETWORK_WIFI_WPS_PUSH_BUTTON)); }, &output)
                     .result);
    EXPECT_EQ(91, countOf(output, "readLine="));
    EXPECT_EQ(0, m_root->runningFakes("wpa_cli"));
}

TEST_F(WifiWorkerTest, WpsTakesOverFromAConnectionInProgress)
{
    m_root->setSwitch("no_connect", true);
    ASSERT_EQ(0, connect());
    // The switch is cleared before the WPS request so that this one can succeed, while the first
    // attempt is still pending. Unlike a second Connect, which gets -16, ConnectWps replaces it.
    m_root->setSwitch("no_connect", false);
    m_root->write("/fake/wps_network", kWpsNetwork);
    ASSERT_EQ(0, connectWps(wpsRequest(QUMO_NETWORK_WIFI_WPS_PUSH_BUTTON)));
    EXPECT_EQ(RecordedCallback::Wps, onlyCallback().kind);
    // The extra wait gives the replaced connect worker a chance to call back; the count must stay
    // at one.
    allowSeveralPasses();
    EXPECT_EQ(1u, CallbackRecorder::calls().size());
}

TEST_F(WifiWorkerTest, FinalizeStopsEverythingAndTheLibraryCanStartAgain)
{
    // With both switches on, a scan worker and a connect worker are waiting at the same time when
    // Finalize has to stop them.
    m_root->setSwitch("no_scan_event", true);
    m_root->setSwitch("no_connect", true);
    ASSERT_EQ(0, scan());
    ASSERT_EQ(0, connect());
    ASSERT_EQ(0, RtUtil::Finalize());
    EXPECT_FALSE(RtUtil::GetInstance()->GetInitDone());
    EXPECT_EQ(0, m_root->runningFakes("wpa_cli"));
    EXPECT_EQ(0, m_root->runningFakes("wpa_supplicant"));
    // After Finalize no interface is set up, so even wlan0 is refused with -9 until Initialize
    // runs again.
    EXPECT_EQ(-9, scan());
    allowSeveralPasses();
    EXPECT_TRUE(CallbackRecorder::calls().empty());

    // The connect switch may stay on, because only a scan follows.
    m_root->setSwitch("no_scan_event", false);
    ASSERT_EQ(0, RtUtil::Initialize(wlan0()));
    ASSERT_EQ(0, scan());
    EXPECT_EQ(1, onlyCallback().result);
    // The call list spans both lifetimes of the library: one supplicant start before Finalize and
    // one after.
    EXPECT_EQ(2, m_root->countCalls("-iwlan0 -c "));
}

} // namespace

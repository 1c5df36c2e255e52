// Binding to an interface, finalising, stopping the child processes and loading the driver,
// with the fake programs and scripts under a private device root.
#include "callback_recorder.h"
#include "wifi_clock.h"
#include "wifi_device_root.h"
#include "wifi_test_records.h"

#include <gtest/gtest.h>
#include <wlandongle.h>

#include <chrono>
#include <memory>
#include <regex>
#include <thread>

namespace {

typedef Qumo_Network_Wifi_Rt_Util_7601 RtUtil;
typedef Qumo_Network_Wifi_Rt_Drv_7601 RtDrv;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class WifiLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = std::make_unique<WifiDeviceRoot>(true);
        // Ten milliseconds stand for a second, which keeps timed waits short.
        WifiClock::setSecondForTests(std::chrono::milliseconds(10));
        CallbackRecorder::reset();
    }
    // RtUtil and RtDrv keep their state between tests, so each test has to put it back. Finalize
    // sets the finalize check even when it is refused, hence the explicit reset after it. The
    // driver is finalised while the tree still exists, because unloading runs a script from it.
    void TearDown() override
    {
        RtUtil::Finalize();
        RtUtil::GetInstance()->SetFinalizeCheck(false);
        RtDrv::Finalize(wlan0());
        WifiClock::setSecondForTests(std::chrono::microseconds(0));
        EXPECT_TRUE(m_root->release());
    }

    // Polls until the fake daemons of a started scan are up.
    bool waitForFakes()
    {
        // 600 rounds of 50 ms: gives up after about 30 seconds.
        for (int i = 0; i < 600; ++i) {
            if (m_root->runningFakes("wpa_supplicant") == 1 && m_root->runningFakes("wpa_cli") == 1)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::unique_ptr<WifiDeviceRoot> m_root;
};

// The refused second call must leave the first binding in force, so the init flag is checked again
// at the end.
TEST_F(WifiLifecycleTest, SecondInitializeIsBusyAndSaysSoInABoldRedLine)
{
    ASSERT_EQ(0, RtUtil::Initialize(wlan0()));
    // Capturing starts after the first call, so the message can only come from the second.
    CaptureStdout();
    EXPECT_EQ(-16, RtUtil::Initialize(wlan0()));
    const std::string output = GetCapturedStdout();
    EXPECT_TRUE(std::regex_search(output, std::regex("\x1b\\[1;31mqumo_network_wifi_rt_util_7601\\.cpp "
                                                     "Initialize\\([0-9]+\\) init is done before\x1b\\[0m\n")))
        << output;
    EXPECT_TRUE(RtUtil::GetInstance()->GetInitDone());
}

// Although refused with -9, Finalize still raises the finalize check; the next successful
// Initialize has to clear it again.
TEST_F(WifiLifecycleTest, FinalizeBeforeInitializeIsRefused)
{
    CaptureStdout();
    EXPECT_EQ(-9, RtUtil::Finalize());
    EXPECT_NE(std::string::npos, GetCapturedStdout().find("init is not done before"));
    EXPECT_TRUE(RtUtil::GetInstance()->GetFinalizeCheck());
    ASSERT_EQ(0, RtUtil::Initialize(wlan0()));
    EXPECT_FALSE(RtUtil::GetInstance()->GetFinalizeCheck());
}

// The refused names hold shell characters, a space, a line break or a leading dash, are empty, or
// lack a terminating zero. An interface name can end up on a command line, where these would
// change the command or be taken as an option.
TEST_F(WifiLifecycleTest, OnlyPlainInterfaceNamesAreBound)
{
    network_if_info_s unterminated;
    std::memset(unterminated.ifName, 'w', sizeof unterminated.ifName);
    unterminated.ifNameCompareLength = 4;
    const network_if_info_s refused[] = {
        interfaceNamed("wlan0;reboot"), interfaceNamed("$(id)"), interfaceNamed("`id`"),
        interfaceNamed("-x"), interfaceNamed(""), interfaceNamed("wl an0"), interfaceNamed("wlan0\n"),
        unterminated,
    };
    for (const network_if_info_s& name : refused) {
        // The length is bounded because the last name has no terminating zero to stop at.
        SCOPED_TRACE(std::string(name.ifName, strnlen(name.ifName, 16)));
        EXPECT_EQ(-9, RtUtil::Initialize(name));
        EXPECT_FALSE(RtUtil::GetInstance()->GetInitDone());
        unsigned char accepted = 0;
        // Scanning takes an interface name of its own, so it must make the same check, and it must
        // leave the accepted flag at 0.
        EXPECT_EQ(-9, RtUtil::ScanAp(name, QUMO_NETWORK_AP_SCAN_TYPE_NORMAL, CallbackRecorder::onScan,
                                     &accepted, nullptr));
        EXPECT_EQ(0, accepted);
    }
    // No program was started for any of the refused names.
    EXPECT_TRUE(m_root->calls().empty());
    // Dots, underscores and inner dashes are allowed; only a dash in front is not.
    EXPECT_EQ(0, RtUtil::Initialize(interfaceNamed("wlx00e04c.1_a-b")));
}

// With a stored length of 4 only "wlan" is compared, so wlan1 counts as the bound wlan0, while
// eth0 differs and is refused with -9. A mismatch prints both names.
TEST_F(WifiLifecycleTest, InterfacesMatchOnTheStoredLength)
{
    ASSERT_EQ(0, RtUtil::Initialize(interfaceNamed("wlan0", 4)));
    EXPECT_TRUE(RtUtil::GetInstance()->CmpIfInfo(interfaceNamed("wlan1")));
    CaptureStdout();
    EXPECT_FALSE(RtUtil::GetInstance()->CmpIfInfo(interfaceNamed("eth0")));
    EXPECT_EQ(-9, RtUtil::StopScanAp(interfaceNamed("eth0")));
    EXPECT_EQ(-9, RtUtil::Disconnect(interfaceNamed("eth0")));
    const std::string output = GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("m_struIfInfo:wlan0"));
    EXPECT_NE(std::string::npos, output.find("ifInfo:eth0"));
}

// Initialize starts no processes, so each call finds nothing recorded, says so and succeeds
// without running killall.
TEST_F(WifiLifecycleTest, TerminatingWithoutProcessesKillsNothing)
{
    ASSERT_EQ(0, RtUtil::Initialize(wlan0()));
    RtUtil* util = RtUtil::GetInstance();
    CaptureStdout();
    EXPECT_EQ(0, util->TerminateWpaCli());
    EXPECT_EQ(0, util->TerminateWpaSupplicant());
    EXPECT_EQ(0, util->TerminateIwlist());
    EXPECT_EQ(0, util->TerminateAllThread());
    const std::string output = GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("No wpa_cli process to kill\n"));
    EXPECT_NE(std::string::npos, output.find("No wpa_supplicant process to kill\n"));
    EXPECT_NE(std::string::npos, output.find("No iwlist process to kill\n"));
    EXPECT_EQ(0, m_root->countCalls("killall"));
}

// A process is forgotten after one attempt to kill it, even when that attempt fails. The results
// differ: a failed kill gives -7 for wpa_cli but 0 for wpa_supplicant, where only the printed line
// tells of it.
TEST_F(WifiLifecycleTest, FailedKillIsReportedAndTheProcessForgotten)
{
    ASSERT_EQ(0, RtUtil::Initialize(wlan0()));
    // Without a scan event the scan does not complete by itself, so both daemons are still up when
    // it is stopped.
    m_root->setSwitch("no_scan_event", true);
    unsigned char accepted = 0;
    network_wifi_ap_scan_info_s records[4];
    network_wifi_ap_scan_result_rpt_s report = { records, 4, 0 };
    ASSERT_EQ(0, RtUtil::ScanAp(wlan0(), QUMO_NETWORK_AP_SCAN_TYPE_WPS, CallbackRecorder::onScan,
                                &accepted, &report));
    // Both must be running first, or there would be no process for the calls below to kill.
    ASSERT_TRUE(waitForFakes());
    ASSERT_EQ(0, RtUtil::StopScanAp(wlan0()));

    // Switched on only after the stop, so that the failures belong to the terminate calls below.
    m_root->setSwitch("killall_fails", true);
    RtUtil* util = RtUtil::GetInstance();
    CaptureStdout();
    EXPECT_EQ(-7, util->TerminateWpaCli());
    EXPECT_EQ(0, util->TerminateWpaSupplicant());
    // The second call already finds no record, which is why it returns 0 and the count below stays
    // at 1. The fakes themselves survive until release() kills them.
    EXPECT_EQ(0, util->TerminateWpaCli());
    const std::string output = GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("killall -9 wpa_cli fail\n"));
    EXPECT_NE(std::string::npos, output.find("killall -9 wpa_supplicant fail\n"));
    EXPECT_NE(std::string::npos, output.find("No wpa_cli process to kill\n"));
    EXPECT_EQ(1, m_root->countCalls("killall -9 wpa_cli"));
    EXPECT_EQ(1, m_root->countCalls("killall -9 wpa_supplicant"));
    // Neither stopping the scan nor the failed kills may report a result to the caller.
    EXPECT_TRUE(CallbackRecorder::calls().empty());
}

// All three calls succeed and print the completion text, but the load script runs once: the second
// finds the driver loaded, and the other driver type needs no script.
TEST_F(WifiLifecycleTest, DriverIsLoadedOnceAndUnloaded)
{
    CaptureStdout();
    EXPECT_EQ(0, RtDrv::Initialize(QUMO_NETWORK_DRIVER_TYPE_WIFI_DONGLE, wlan0()));
    EXPECT_EQ(0, RtDrv::Initialize(QUMO_NETWORK_DRIVER_TYPE_WIFI_DONGLE, wlan0()));
    EXPECT_EQ(0, RtDrv::Initialize(QUMO_NETWORK_DRIVER_TYPE_OTHER, wlan0()));
    const std::string output = GetCapturedStdout();
    // Counted before any unloading, since the unload script's name contains this one.
    EXPECT_EQ(1, m_root->countCalls("load_ralink_7601"));
    const std::string completion = "\n\n\n\n\n\nQumo_Network_Wifi_Rt_Drv_7601::Initialize done\n\n\n";
    size_t done = 0;
    for (size_t at = output.find(completion); at != std::string::npos; at = output.find(completion, at + 1))
        ++done;
    EXPECT_EQ(3u, done);

    EXPECT_EQ(0, RtDrv::Finalize(wlan0()));
    // Nothing is loaded any more, so this succeeds without running the script again.
    EXPECT_EQ(0, RtDrv::Finalize(wlan0()));
    EXPECT_EQ(1, m_root->countCalls("unload_ralink_7601"));
}

// A failed script must not change what is remembered. After a failed load the driver counts as not
// loaded, so the next Initialize runs the script again; after a failed unload it still counts as
// loaded.
TEST_F(WifiLifecycleTest, FailingDriverScriptsAreReported)
{
    m_root->setSwitch("driver_fails", true);
    CaptureStdout();
    EXPECT_EQ(-7, RtDrv::Initialize(QUMO_NETWORK_DRIVER_TYPE_WIFI_DONGLE, wlan0()));
    const std::string output = GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              output.find("system(" + m_root->path("/config/load_ralink_7601") + ") fail\n"));

    m_root->setSwitch("driver_fails", false);
    ASSERT_EQ(0, RtDrv::Initialize(QUMO_NETWORK_DRIVER_TYPE_WIFI_DONGLE, wlan0()));
    m_root->setSwitch("driver_fails", true);
    EXPECT_EQ(-7, RtDrv::Finalize(wlan0()));
    m_root->setSwitch("driver_fails", false);
    EXPECT_EQ(0, RtDrv::Finalize(wlan0()));  // still loaded after the failed unload
    // One failed run and one successful run; a count of 1 would mean the failure had been taken
    // for an unload.
    EXPECT_EQ(2, m_root->countCalls("unload_ralink_7601"));
}

} // namespace

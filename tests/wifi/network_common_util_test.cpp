// The middleware's network utility as the Wi-Fi library relies on it: a shell command line run
// to its end with its status, and hardware addresses turned into bytes.
#include <qumo_network_common_util.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

Qumo_Network_Common_Util* util() { return Qumo_Network_Common_Util::GetInstance(); }

// The last argument selects waiting (1) or returning at once (0). When waiting, success needs exit
// status 0; otherwise the call returns non-zero and sets pid to 0, while status still tells the
// command's own code, such as 3.
TEST(WifiNetworkUtilTest, StartProcessWaitsForTheShellAndReportsItsStatus)
{
    char dir[] = "/tmp/wl-util-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string marker = std::string(dir) + "/done";

    int status = -5;
    int pid = 0;
    // The marker appears only after the sleep, so finding it right after the call proves that the
    // call waited.
    EXPECT_EQ(0, util()->StartProcess(("sleep 0.2; echo done > " + marker).c_str(), &status, &pid, 1));
    EXPECT_EQ(0, status);
    EXPECT_GT(pid, 0);
    EXPECT_EQ(0, access(marker.c_str(), F_OK));

    EXPECT_NE(0, util()->StartProcess("exit 3", &status, &pid, 1));
    EXPECT_EQ(3, status);
    EXPECT_EQ(0, pid);
    EXPECT_NE(0, util()->StartProcess("no-such-program-here 2>/dev/null", &status, &pid, 1));
    EXPECT_EQ(0, pid);
    EXPECT_NE(0, util()->StartProcess(nullptr, &status, &pid, 1));
    EXPECT_EQ(0, util()->StartProcess("true", nullptr, nullptr, 1));

    EXPECT_EQ(0, util()->StartProcess(("sleep 0.3; rm " + marker).c_str(), &status, &pid, 0));
    EXPECT_GT(pid, 0);
    EXPECT_EQ(0, access(marker.c_str(), F_OK));  // returned before the command ended
    // Polls for at most 300 times 50 ms, 15 seconds, and stops once the marker is gone. The
    // directory must be empty for the rmdir below.
    for (int i = 0; i < 300 && access(marker.c_str(), F_OK) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(0, access(marker.c_str(), F_OK));
    rmdir(dir);
}

TEST(WifiNetworkUtilTest, StrMacToMacAcceptsOnlyColonSeparatedHexPairs)
{
    const struct {
        // The length argument decides, not the terminator: a complete address passed with length
        // 16 is refused, while with 23 the text after the first 17 characters is ignored.
        std::string text;
        unsigned long length;
        bool valid;
    } cases[] = {
        { "00:1a:2B:3c:4D:5e", 17, true },  { "00:1a:2b:3c:4d:5e extra", 23, true },
        { "00:1a:2b:3c:4d:5e", 16, false }, { "00-1a-2b-3c-4d-5e", 17, false },
        { "00:1a:2b:3c:4d:5g", 17, false }, { "001a:2b:3c:4d:5e:", 17, false },
    };
    const unsigned char expected[6] = { 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The nines reveal early writes: "5g" fails only in the last pair, yet the first byte must
        // still be 9, so nothing may be stored before the whole text has passed.
        qumo_network_mac_s mac = { { 9, 9, 9, 9, 9, 9 } };
        std::string text = c.text;
        const int result = util()->StrMacToMac(reinterpret_cast<unsigned char*>(&text[0]), c.length, &mac);
        EXPECT_EQ(c.valid ? 0 : -1, result);
        if (c.valid) {
            EXPECT_EQ(0, std::memcmp(expected, mac.addr, 6));
        } else {
            EXPECT_EQ(9, mac.addr[0]);
        }
    }
    qumo_network_mac_s mac;
    EXPECT_EQ(-1, util()->StrMacToMac(nullptr, 17, &mac));
}

} // namespace

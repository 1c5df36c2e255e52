// yvkctl on its own: malformed input and a launcher that is not there, each a one-line
// message and its own exit status.
#include "runtimedirfixture.h"
#include "stalesocket.h"
#include "yvkctlprocess.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own runtime directory in which no service has been started, so a well-formed
// request finds nobody to answer it.
class YvkctlTest : public ::testing::Test
{
protected:
    RuntimeDirFixture m_runtime;
};

TEST_F(YvkctlTest, EachFailureIsOneLineAndItsStatus)
{
    // Status 2 means that the input was rejected and 1 that no launcher answered. Numbers must be
    // whole and in range: "3x" has trailing text and 99999999999 exceeds a 32-bit int. A '^' in a
    // launch argument is refused because that character separates the arguments once they are
    // joined.
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        // Malformed input.
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"apm"}, 2},
        {{"--verbose", "hide"}, 2},
        {{"--timeout"}, 2},
        {{"--timeout", "soon", "hide"}, 2},
        {{"command"}, 2},
        {{"command", "three"}, 2},
        {{"command", "3x"}, 2},
        {{"command", "99999999999"}, 2},
        {{"query", "1", "-1"}, 2},
        {{"query", "1", "40000"}, 2},
        {{"hide", "now"}, 2},
        {{"resize", "640"}, 2},
        {{"move", "left", "top"}, 2},
        {{"launch", "A^B"}, 2},
        {{"launch", "YOUTUBE", "http://x/?q=^"}, 2},
        {{"load-page", "about:blank"}, 2},
        {{"page-visible", "yes", "0"}, 2},
        {{"key", "1", "2", "3", "x"}, 2},
        {{"key", "-1", "2", "3", "0"}, 2},
        {{"mouse", "1", "2", "3", "4", "5", "6"}, 2},
        {{"apm", "focus"}, 2},
        {{"apm", "resource", "maybe"}, 2},
        {{"apm", "notify", "A", "B"}, 2},
        {{"apm", "env", std::string(70000, 'x')}, 2},
        // Well formed, but no launcher listens.
        {{"launch", "WEBPORTAL"}, 1},
        {{"running-app"}, 1},
        {{"page-visible", "1", "0"}, 1},
        {{"key", "1", "0xF000", "0", "0"}, 1},
        {{"apm", "notify", "APMEnvChange"}, 1},
        {{"apm", "env", "lang=eng"}, 1},
    };
    for (const auto& c : cases) {
        // Names the case in failure messages. Arguments are cut to 40 characters so that the one
        // of 70000 does not flood the output.
        std::string label;
        for (const std::string& arg : c.args)
            label += arg.substr(0, 40) + ' ';
        const YvkctlProcess::Result result = YvkctlProcess::run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << label << result.err;
        EXPECT_EQ(result.out, "") << label;
        // Stops here on empty output, since size() - 1 below would wrap around for an empty
        // string.
        ASSERT_FALSE(result.err.empty()) << label;
        // The first newline must also be the last character, which proves exactly one line,
        // properly ended.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << label << result.err;
    }
}

TEST_F(YvkctlTest, ASocketLeftByACrashedLauncherIsNotAListener)
{
    const std::string path = m_runtime.path() + "/webappmgr.sock";
    // The socket file exists but nobody accepts on it, so connecting fails in another way than
    // with a missing file; the exit status must still be 1.
    ASSERT_TRUE(leaveStaleSocket(path));

    const YvkctlProcess::Result result = YvkctlProcess::run({"hide"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("nothing is listening on " + path), std::string::npos) << result.err;
}

TEST_F(YvkctlTest, HelpAndEmptyRecordsSucceed)
{
    const YvkctlProcess::Result help = YvkctlProcess::run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("apm events"), std::string::npos);
    EXPECT_EQ(help.err, "");

    // Nothing posted yet is an empty list, not a failure.
    const YvkctlProcess::Result events = YvkctlProcess::run({"apm", "events"});
    EXPECT_EQ(events.exitCode, 0) << events.err;
    EXPECT_EQ(events.out + events.err, "");
}

} // namespace

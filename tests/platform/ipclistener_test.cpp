// The listening side of the stand-ins' sockets across process lifetimes: what a crashed
// process left behind, a live rival, and a successor that took the name over.
#include "ipc/ipclistener.h"
#include "runtimedirfixture.h"
#include "stalesocket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

TEST(IpcListenerTest, ReplacesAStaleSocketButNotALiveOneOrAFile)
{
    RuntimeDirFixture runtime;
    const std::string path = runtime.path() + "/service.sock";
    ASSERT_TRUE(leaveStaleSocket(path));

    IpcListener first;
    std::string error;
    ASSERT_TRUE(first.listen(path, &error)) << error;
    IpcListener rival;
    EXPECT_FALSE(rival.listen(path, &error));
    EXPECT_NE(error.find("another process"), std::string::npos) << error;

    const std::string file = runtime.path() + "/plain.sock";
    std::ofstream(file) << "kept";
    EXPECT_FALSE(rival.listen(file, &error));
    EXPECT_TRUE(exists(file));
}

TEST(IpcListenerTest, ClosingLeavesASuccessorsSocketInPlace)
{
    RuntimeDirFixture runtime;
    const std::string path = runtime.path() + "/service.sock";
    std::string error;
    IpcListener earlier;
    ASSERT_TRUE(earlier.listen(path, &error)) << error;
    // Someone removed the name and a successor took it over.
    unlink(path.c_str());
    IpcListener successor;
    ASSERT_TRUE(successor.listen(path, &error)) << error;

    earlier.close();
    EXPECT_TRUE(exists(path));
    successor.close();
    EXPECT_FALSE(exists(path));
}

} // namespace

// The one spawner: what the started program gets (arguments, environment, directory, streams,
// none of our descriptors), a detached program that is nobody's zombie, and failures that say why.
#include "process/processspawner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using yvk::ProcessSpawner;
using yvk::SpawnRequest;

namespace {
// Gives each test a scratch directory and a way to run a shell script through the spawner and
// collect its output.
class ProcessSpawnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An array and not a literal, because mkdtemp writes the final name over the X's.
        char pattern[] = "/tmp/yvk-spawn-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static std::string readText(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs a shell script as our child with its output in a file; the output once it has ended.
    std::string runChild(SpawnRequest request, const std::string& script)
    {
        // The request is a copy, so filling in program, arguments and output leaves the caller's
        // object alone.
        const std::string output = m_dir + "/output";
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        request.program = "/bin/sh";
        // Goes in front of the caller's arguments, which the shell then numbers from $0: with
        // {"a", "b"} the script sees a as $0 and b as $1.
        request.arguments.insert(request.arguments.begin(), {"sh", "-c", script});
        request.outputFd = fd;
        int error = 0;
        const pid_t pid = ProcessSpawner::spawn(request, &error);
        close(fd);
        EXPECT_GT(pid, 0) << strerror(error);
        // Stays -1 if waitpid fails, a value that does not pass for a normal exit below.
        int status = -1;
        // The file is read only after the child has ended, when its output is complete.
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return readText(output);
    }

    std::string m_dir;
};

TEST_F(ProcessSpawnerTest, TheChildGetsItsArgumentsEnvironmentDirectoryAndStreamsAndNoneOfOurDescriptors)
{
    // A descriptor anyone could forget to mark close-on-exec.
    const int leaky = open("/dev/null", O_RDONLY);
    // If one of the standard streams were closed, open() would return its number, which the child
    // has in use anyway, and the leak check would be meaningless.
    ASSERT_GT(leaky, STDERR_FILENO);
    // Replaces our environment entirely, so HOME is missing in the child, and PATH must be given
    // for the script to find readlink. The request keeps a pointer, so the vector has to outlive
    // the call.
    const std::vector<std::string> environment = {"YVK_SPAWN_PROBE=given", "PATH=/usr/bin:/bin"};
    SpawnRequest request;
    request.arguments = {"first argument", std::to_string(leaky)};
    request.environment = &environment;
    request.workingDirectory = m_dir;
    // Prints one line of values, then where standard input leads, then whether the descriptor
    // number passed as $1 is open in the shell.
    const std::string script = "echo \"$0|$1|${YVK_SPAWN_PROBE}|${HOME:-no home}|$(pwd)\";"
                               "readlink /proc/self/fd/0;"
                               "if [ -e /proc/self/fd/$1 ]; then echo leaked; else echo closed; fi";
    // Where "/dev/null" leads from here (under qemu-user, into the target's sysroot).
    const std::string devNull = fs::read_symlink("/proc/self/fd/" + std::to_string(leaky)).string();
    EXPECT_EQ(runChild(request, script),
              "first argument|" + std::to_string(leaky) + "|given|no home|" + m_dir + "\n" + devNull + "\nclosed\n");
    close(leaky);
}

TEST_F(ProcessSpawnerTest, WithoutAnEnvironmentTheChildHasOursAndCanKeepOurStandardInput)
{
    setenv("YVK_SPAWN_PROBE", "inherited", 1);
    SpawnRequest request;
    // Switches off the default seen in the test above, where standard input led to /dev/null.
    request.stdinFromDevNull = false;
    const std::string ourInput = fs::read_symlink("/proc/self/fd/0").string();
    EXPECT_EQ(runChild(request, "echo \"$YVK_SPAWN_PROBE\"; readlink /proc/self/fd/0"),
              "inherited\n" + ourInput + "\n");
    unsetenv("YVK_SPAWN_PROBE");
}

TEST_F(ProcessSpawnerTest, ADetachedProgramRunsInAnotherSessionAndIsNoChildOfOurs)
{
    const std::string stat = m_dir + "/stat";
    SpawnRequest request;
    request.program = "/bin/sh";
    // $$ is the shell's own process, not that of cat. The mv makes the finished file appear at
    // once, so the polling loop cannot read half of it.
    request.arguments = {"sh", "-c", "cat /proc/$$/stat > " + stat + ".part && mv " + stat + ".part " + stat};
    request.detached = true;
    const pid_t pid = ProcessSpawner::spawn(request);
    ASSERT_GT(pid, 0);
    // No waitpid is possible for a detached program, so its file is polled for up to 300 x 20 ms,
    // about 6 seconds.
    for (int i = 0; i < 300 && !fs::exists(stat); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Fields after the command name: state, parent, process group, session.
    std::string text = readText(stat);
    // The command name is in parentheses and may itself contain spaces or parentheses, so parsing
    // starts after the last one: "7 (sh) S 1 5 5" becomes "S 1 5 5".
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string state;
    pid_t parent = 0, group = 0, session = 0;
    fields >> state >> parent >> group >> session;
    EXPECT_NE(parent, getpid());
    // The intermediate child's new session: no signal of ours reaches it, nor can it take a terminal.
    EXPECT_GT(session, 0);
    EXPECT_NE(session, getsid(0));
    // The program is not the leader of its session, and only a leader can acquire a controlling
    // terminal.
    EXPECT_NE(session, pid);
    errno = 0;
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Runs four bad requests, each attached and detached. The reason must reach the caller in both
// modes, even for a program that fails only when it is executed.
TEST_F(ProcessSpawnerTest, AProgramThatCannotRunIsReportedWithTheReasonAndLeavesNoChild)
{
    const std::string notExecutable = m_dir + "/plain-file";
    std::ofstream(notExecutable) << "#!/bin/sh\n";
    // Without any execute bit, execution is refused with EACCES even for root.
    chmod(notExecutable.c_str(), 0600);
    struct Case
    {
        std::string program;
        std::vector<std::string> arguments;
        int reason;
    };
    const Case cases[] = {
        {m_dir + "/missing", {"missing"}, ENOENT},
        {notExecutable, {"plain-file"}, EACCES},
        {"/bin/sh", {}, EINVAL},
        {"", {"nothing"}, EINVAL},
    };
    for (const Case& c : cases) {
        for (const bool detached : {false, true}) {
            SpawnRequest request;
            request.program = c.program;
            request.arguments = c.arguments;
            request.detached = detached;
            int error = 0;
            EXPECT_EQ(ProcessSpawner::spawn(request, &error), -1) << c.program;
            EXPECT_EQ(error, c.reason) << c.program << (detached ? " detached" : "");
            // Cleared so that ECHILD from the previous round cannot satisfy the check.
            errno = 0;
            // Asks for any child at all, so a helper process left over from a failed start would
            // show up here.
            EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << c.program;
            EXPECT_EQ(errno, ECHILD);
        }
    }
}
} // namespace

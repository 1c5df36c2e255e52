#include "apm/detachedprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char* const kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

// What the intermediate and the final child report back through the pipe.
struct Report
{
    enum Kind : int { Started, ExecFailed } kind;
    int value; // process id, or errno of the failed exec
};

bool isExecutableFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

void writeReport(int fd, Report::Kind kind, int value)
{
    const Report report{kind, value};
    ssize_t ignored = write(fd, &report, sizeof report);
    (void)ignored;
}

// Runs between fork and exec: only async-signal-safe calls.
[[noreturn]] void execInChild(const char* path, char* const argv[], int reportFd)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    // The program gets none of this process's other descriptors (sockets, files) at exec.
    close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        close(devNull);
    }
    execv(path, argv);
    writeReport(reportFd, Report::ExecFailed, errno);
    _exit(127);
}

// The intermediate child starts the program in a new session and ends at once, so the program
// is re-parented and never lingers as our zombie.
[[noreturn]] void forkDetached(const char* path, char* const argv[], int reportFd)
{
    setsid();
    const pid_t child = fork();
    if (child == 0)
        execInChild(path, argv, reportFd);
    writeReport(reportFd, Report::Started, child);
    _exit(child < 0 ? 1 : 0);
}

pid_t readOutcome(int reportFd)
{
    pid_t started = -1;
    Report report;
    while (read(reportFd, &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
        if (report.kind == Report::ExecFailed)
            return -1;
        started = report.value;
    }
    return started;
}
} // namespace

std::string DetachedProcess::findOnPath(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return std::string();
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : kDefaultPath);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry would mean the current directory: never run programs from there.
        if (dir.empty())
            continue;
        const std::string candidate = dir + '/' + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::string();
}

pid_t DetachedProcess::start(const std::string& name)
{
    const std::string path = findOnPath(name);
    if (path.empty())
        return -1;
    std::string argv0 = name;
    char* const argv[] = {&argv0[0], nullptr};

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    const pid_t intermediate = fork();
    if (intermediate == 0) {
        close(pipeFds[0]);
        forkDetached(path.c_str(), argv, pipeFds[1]);
    }
    close(pipeFds[1]);
    if (intermediate < 0) {
        close(pipeFds[0]);
        return -1;
    }
    // The pipe reaches end of file once the intermediate has ended and the exec succeeded.
    const pid_t started = readOutcome(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    return started;
}

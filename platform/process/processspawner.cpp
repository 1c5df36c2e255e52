#include "process/processspawner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace yvk {

namespace {
// What the children report through the pipe; end of file without ExecFailed means the exec ran.
struct Report
{
    enum Kind : int { Started, ExecFailed } kind;
    int value; // process id, or errno of the failed exec
};

// Everything exec needs, made before fork: the child may only make async-signal-safe calls.
struct ExecImage
{
    explicit ExecImage(const SpawnRequest& request)
        : arguments(request.arguments)
        , environment(request.environment ? *request.environment : std::vector<std::string>())
        , argv(pointersTo(arguments))
        , envp(request.environment ? pointersTo(environment) : std::vector<char*>())
    {
    }

    static std::vector<char*> pointersTo(std::vector<std::string>& texts)
    {
        std::vector<char*> pointers;
        for (std::string& text : texts)
            pointers.push_back(&text[0]);
        pointers.push_back(nullptr);
        return pointers;
    }

    char* const* environmentPointers() const { return envp.empty() ? environ : envp.data(); }

    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

void writeReport(int fd, Report::Kind kind, int value)
{
    const Report report{kind, value};
    ssize_t ignored = write(fd, &report, sizeof report);
    (void)ignored;
}

void redirectStandardStreams(const SpawnRequest& request)
{
    if (request.stdinFromDevNull) {
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            close(devNull);
        }
    }
    if (request.outputFd >= 0) {
        dup2(request.outputFd, STDOUT_FILENO);
        dup2(request.outputFd, STDERR_FILENO);
    }
}

// Runs between fork and exec: only async-signal-safe calls.
[[noreturn]] void execInChild(const SpawnRequest& request, const ExecImage& image, int reportFd)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    redirectStandardStreams(request);
    // The program gets none of our other descriptors (sockets, records) at exec.
    close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    if (!request.workingDirectory.empty() && chdir(request.workingDirectory.c_str()) != 0) {
        // Programs of the set find their files by absolute paths: a vanished directory is no reason to fail.
    }
    execve(request.program.c_str(), image.argv.data(), image.environmentPointers());
    writeReport(reportFd, Report::ExecFailed, errno);
    _exit(127);
}

// The intermediate child: starts the program in a new session and ends at once.
[[noreturn]] void forkDetached(const SpawnRequest& request, const ExecImage& image, int reportFd)
{
    setsid();
    const pid_t child = fork();
    if (child == 0)
        execInChild(request, image, reportFd);
    writeReport(reportFd, child < 0 ? Report::ExecFailed : Report::Started, child < 0 ? errno : child);
    _exit(child < 0 ? 1 : 0);
}

// The started program's id as the children report it, or -1 with *error set.
pid_t readOutcome(int reportFd, pid_t child, int* error)
{
    pid_t started = child;
    Report report;
    ssize_t got;
    while ((got = read(reportFd, &report, sizeof report)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got != static_cast<ssize_t>(sizeof report))
            break;
        if (report.kind == Report::ExecFailed) {
            *error = report.value;
            return -1;
        }
        started = report.value;
    }
    if (started < 0)
        *error = ECHILD; // the intermediate child ended without a word
    return started;
}

void reap(pid_t child)
{
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}
} // namespace

pid_t ProcessSpawner::spawn(const SpawnRequest& request, int* error)
{
    int ignored = 0;
    int& reason = error ? *error : ignored;
    if (request.program.empty() || request.arguments.empty()) {
        reason = EINVAL;
        return -1;
    }
    const ExecImage image(request);
    int reportFds[2];
    if (pipe2(reportFds, O_CLOEXEC) != 0) {
        reason = errno;
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(reportFds[0]);
        if (request.detached)
            forkDetached(request, image, reportFds[1]);
        if (request.newSession)
            setsid();
        execInChild(request, image, reportFds[1]);
    }
    const int forkError = errno;
    close(reportFds[1]);
    if (child < 0) {
        close(reportFds[0]);
        reason = forkError;
        return -1;
    }
    // A detached program is no child of ours; a failed exec leaves a child to collect.
    const pid_t started = readOutcome(reportFds[0], request.detached ? -1 : child, &reason);
    close(reportFds[0]);
    if (request.detached || started < 0)
        reap(child);
    return started;
}

} // namespace yvk

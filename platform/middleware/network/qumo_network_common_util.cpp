#include "qumo_network_common_util.h"

#include "process/processspawner.h"

#include <cctype>
#include <cerrno>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

namespace {

const unsigned long kMacTextLength = 17;

// The middleware's contract is a command line for the shell; the caller answers for what is in it.
// The shell shares our standard streams and environment, none of our other descriptors.
pid_t spawnShell(const char* commandLine)
{
    yvk::SpawnRequest request;
    request.program = "/bin/sh";
    request.arguments = {"/bin/sh", "-c", commandLine};
    request.stdinFromDevNull = false;
    return yvk::ProcessSpawner::spawn(request);
}

// Exit status of pid, or -1 when it could not be collected or did not exit normally.
int waitForExit(pid_t pid)
{
    int raw = 0;
    pid_t done;
    do {
        done = waitpid(pid, &raw, 0);
    } while (done < 0 && errno == EINTR);
    if (done != pid || !WIFEXITED(raw))
        return -1;
    return WEXITSTATUS(raw);
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<unsigned char>(std::tolower(c));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

Qumo_Network_Common_Util* Qumo_Network_Common_Util::GetInstance()
{
    static Qumo_Network_Common_Util instance;
    return &instance;
}

int Qumo_Network_Common_Util::StartProcess(const char* commandLine, int* status, int* processId,
                                           unsigned char waitForEnd)
{
    int scratchStatus = 0;
    int scratchId = 0;
    int& exitStatus = status ? *status : scratchStatus;
    int& startedId = processId ? *processId : scratchId;
    exitStatus = -1;
    startedId = 0;
    if (!commandLine)
        return -1;

    const pid_t pid = spawnShell(commandLine);
    if (pid <= 0)
        return -1;
    if (!waitForEnd) {
        std::thread([pid] { waitForExit(pid); }).detach();
        exitStatus = 0;
        startedId = pid;
        return 0;
    }
    exitStatus = waitForExit(pid);
    if (exitStatus != 0)
        return -1;
    startedId = pid;
    return 0;
}

int Qumo_Network_Common_Util::StrMacToMac(unsigned char* text, unsigned long length,
                                          qumo_network_mac_s* mac)
{
    if (!text || !mac || length < kMacTextLength)
        return -1;
    qumo_network_mac_s parsed;
    for (unsigned long byte = 0; byte < 6; ++byte) {
        const unsigned char* pair = text + byte * 3;
        const int high = hexValue(pair[0]);
        const int low = hexValue(pair[1]);
        if (high < 0 || low < 0 || (byte < 5 && pair[2] != ':'))
            return -1;
        parsed.addr[byte] = static_cast<unsigned char>(high * 16 + low);
    }
    *mac = parsed;
    return 0;
}

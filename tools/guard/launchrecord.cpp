/*
 * Copies from /proc how a running process was started and spawns the same program again from that
 * copy. capture() has to run while the process is alive; start() then works from the stored
 * strings alone, so it also works after that process is gone. start() changes nothing in the
 * record, so one capture can serve several restarts.
 */
#include "launchrecord.h"

#include "process/processspawner.h"
#include "processentry.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// The NUL-separated lists of /proc/<pid>/cmdline and /proc/<pid>/environ.
bool readNulList(const std::string& path, std::vector<std::string>* items)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    items->clear();
    size_t begin = 0;
    while (begin < content.size()) {
        const size_t end = content.find('\0', begin);
        // The text "a\0\0b\0" gives "a", "" and "b": empty arguments keep their place, and the
        // final NUL adds no item.
        items->push_back(content.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return true;
}
} // namespace

bool LaunchRecord::capture(pid_t pid, LaunchRecord* record, std::string* error)
{
    // Everything is read into a local record first, so a failure halfway leaves *record as it was.
    LaunchRecord captured;
    // An empty command line, as a zombie has, counts as a failure.
    if (!readProcessLink(processEntry(pid, "exe"), &captured.m_program)
        || !readNulList(processEntry(pid, "cmdline"), &captured.m_arguments) || captured.m_arguments.empty()
        || !readNulList(processEntry(pid, "environ"), &captured.m_environment)
        || !readProcessLink(processEntry(pid, "cwd"), &captured.m_workingDirectory)) {
        *error = "cannot read how process " + std::to_string(pid) + " was started from /proc";
        return false;
    }
    *record = std::move(captured);
    return true;
}

pid_t LaunchRecord::start(int outputFd, std::string* error) const
{
    if (m_program.empty()) {
        *error = "no launcher has been seen yet";
        return -1;
    }
    yvk::SpawnRequest request;
    request.program = m_program;
    request.arguments = m_arguments;
    request.environment = &m_environment;
    request.workingDirectory = m_workingDirectory;
    request.newSession = true;
    request.outputFd = outputFd;
    int failure = 0;
    const pid_t child = yvk::ProcessSpawner::spawn(request, &failure);
    if (child < 0)
        *error = "cannot run " + m_program + ": " + std::strerror(failure);
    return child;
}

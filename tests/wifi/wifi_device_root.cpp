/*
 * Builds a throwaway directory tree that stands in for the device's file system and points the
 * environment at it, so that code run by a test finds its files and programs there. The
 * constructor makes the tree and sets the variables; the tests then talk to the fakes through
 * plain files under "fake", writing switches and scan results and reading back the call log and
 * pid files. Release undoes this in a fixed order: kill, remove the tree, restore the environment,
 * reap. The environment and the child processes belong to the whole test process, so only one root
 * should be alive at a time.
 */
#include "wifi_device_root.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kDirectories[] = { "bin", "fake", "fake/pids", "dev/shm", "config",
                                     "applications/ralink", "var/run" };
// Created empty, so a fresh root has no recorded calls; the scan results get their header line
// right afterwards.
const char* const kFakeFiles[] = { "fake/calls.log", "fake/requests", "fake/events",
                                   "fake/scan_results.txt" };
const auto kReapTimeout = std::chrono::seconds(20);

void copyExecutable(const fs::path& from, const fs::path& to)
{
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// A positive result means one child was reaped, so the loop asks again at once; 0 means children
// are still running, so it sleeps first; ECHILD means none are left. Since it waits for any child,
// it would also take the exit status of one that other code is waiting for.
bool reapAdoptedChildren()
{
    const auto deadline = std::chrono::steady_clock::now() + kReapTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t pid = waitpid(-1, nullptr, WNOHANG);
        if (pid < 0 && errno == ECHILD)
            return true;
        if (pid == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

WifiDeviceRoot::WifiDeviceRoot(bool withFakePrograms)
{
    // Must come before the first process is started: an orphan would otherwise pass to another
    // ancestor, where waitpid here could not see it.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    char pattern[] = "/tmp/wl-XXXXXX";  // short: command lines carry it twice
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    for (const char* dir : kDirectories)
        fs::create_directories(m_root + "/" + dir);
    for (const char* file : kFakeFiles)
        write("/" + std::string(file), std::string());
    setScanResults({});
    setenv("YVK_DEVICE_ROOT", m_root.c_str(), 1);
    const char* path = std::getenv("PATH");
    // Kept for release(); the fallback applies only when PATH is unset.
    m_savedPath = path ? path : "/usr/sbin:/usr/bin:/sbin:/bin";
    if (withFakePrograms) {
        installFakePrograms();
        setenv("PATH", (m_root + "/bin:" + m_savedPath).c_str(), 1);
    }
}

WifiDeviceRoot::~WifiDeviceRoot()
{
    release();
}

void WifiDeviceRoot::installFakePrograms() const
{
    const fs::path fakes(WIFI_FAKES_DIR);
    for (const char* program : { "wpa_supplicant", "wpa_cli", "killall" })
        copyExecutable(fakes / program, m_root + "/bin/" + program);
    // One script under two names, for loading and for unloading.
    copyExecutable(fakes / "driver_script", path("/config/load_ralink_7601"));
    copyExecutable(fakes / "driver_script", path("/config/unload_ralink_7601"));
    copyExecutable(fakes / "wifi_connectap_action.sh",
                   path("/applications/ralink/wifi_connectap_action.sh"));
}

std::string WifiDeviceRoot::path(const std::string& fixedPath) const
{
    return m_root + fixedPath;
}

void WifiDeviceRoot::write(const std::string& fixedPath, const std::string& text) const
{
    std::ofstream(path(fixedPath), std::ios::binary | std::ios::trunc) << text;
}

// A missing file reads as an empty string, the same as an empty one.
std::string WifiDeviceRoot::read(const std::string& fixedPath) const
{
    std::ifstream in(path(fixedPath), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Removing a file that is not there is no error, so a switch may be turned off twice.
void WifiDeviceRoot::setSwitch(const std::string& name, bool on) const
{
    if (on)
        write("/fake/" + name, std::string());
    else
        fs::remove(path("/fake/" + name));
}

void WifiDeviceRoot::setScanResults(const std::vector<std::string>& lines) const
{
    std::string text = "bssid / frequency / signal level / flags / ssid\n";
    for (const std::string& line : lines)
        text += line + "\n";
    write("/fake/scan_results.txt", text);
}

std::vector<std::string> WifiDeviceRoot::calls() const
{
    std::vector<std::string> lines;
    std::istringstream in(read("/fake/calls.log"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A plain substring match: "load_ralink_7601" is also found in a call of "unload_ralink_7601", so
// loads have to be counted before the first unload.
int WifiDeviceRoot::countCalls(const std::string& fragment) const
{
    int count = 0;
    for (const std::string& line : calls())
        count += line.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

int WifiDeviceRoot::runningFakes(const std::string& program) const
{
    int running = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(path("/fake/pids"), error)) {
        // The dot is part of the prefix, so a program whose name merely begins the same way is not
        // counted.
        if (entry.path().filename().string().rfind(program + ".", 0) != 0)
            continue;
        std::ifstream in(entry.path());
        pid_t pid = 0;
        // Signal 0 delivers nothing and only tests whether the process exists.
        if (in >> pid && pid > 0 && kill(pid, 0) == 0)
            ++running;
    }
    return running;
}

bool WifiDeviceRoot::release()
{
    if (m_released)
        return true;
    // Set before the work starts, so the destructor does nothing after an explicit release. A
    // repeated call returns true without checking again.
    m_released = true;
    std::error_code error;
    // The pid files are in the tree, so they must be read before it is removed.
    for (const auto& entry : fs::directory_iterator(path("/fake/pids"), error)) {
        std::ifstream in(entry.path());
        pid_t pid = 0;
        // Only positive ids are passed on: kill() with 0 or a negative id addresses whole process
        // groups.
        if (in >> pid && pid > 0)
            kill(pid, SIGKILL);
    }
    // Without the tree every fake loop ends by itself.
    fs::remove_all(m_root, error);
    setenv("PATH", m_savedPath.c_str(), 1);
    unsetenv("YVK_DEVICE_ROOT");
    return reapAdoptedChildren();
}

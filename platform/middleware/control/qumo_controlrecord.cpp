/*
 * Keeps a text log of control calls and parses it back. Append stamps a call with the monotonic
 * clock and adds one line; Read turns the lines into entries, and LastGpioStatus runs through
 * those for one device. Writer and reader share nothing but the file, so a change to the line
 * format must be made in both.
 */
#include "qumo_controlrecord.h"

#include "devicepaths/devicepaths.h"
#include "fileio/privatefile.h"
#include "fileio/writeall.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

std::string Qumo_ControlRecord::Path()
{
    const std::string dir = yvk::runtimeDir();
    return dir.empty() ? std::string() : dir + "/qumo_control.record";
}

long long Qumo_ControlRecord::NowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void Qumo_ControlRecord::Append(const std::string& call)
{
    const std::string path = Path();
    // Recording is best effort: with no runtime directory, or no file to open, the call is dropped
    // and the caller is not told.
    if (path.empty())
        return;
    const int fd = yvk::openPrivateFile(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0)
        return;
    // One write per line (O_APPEND) keeps lines whole when several processes record at once.
    yvk::writeAll(fd, std::to_string(NowUs()) + " " + call + "\n");
    close(fd);
}

std::vector<Qumo_ControlRecord::Entry_s> Qumo_ControlRecord::Read()
{
    std::vector<Entry_s> entries;
    std::ifstream in(Path());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // A "standby" line carries no further fields, so its entry keeps device 0 and status -1.
        Entry_s entry{0, std::string(), 0, -1};
        if (!(fields >> entry.s64TimeUs >> entry.call))
            continue;
        if (entry.call == "gpio" && !(fields >> entry.u32Device >> entry.s32Status))
            continue;
        entries.push_back(entry);
    }
    return entries;
}

int Qumo_ControlRecord::LastGpioStatus(unsigned long u32Device)
{
    int status = -1;
    for (const Entry_s& entry : Read()) {
        // Later lines overwrite earlier matches: device 36 set to 1 and then to 0 yields 0.
        if (entry.call == "gpio" && entry.u32Device == u32Device)
            status = entry.s32Status;
    }
    return status;
}

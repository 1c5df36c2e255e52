#include "qumo_controlrecord.h"

#include "devicepaths/devicepaths.h"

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
    if (path.empty())
        return;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    // One write per line keeps lines whole when several processes record at once.
    const std::string line = std::to_string(NowUs()) + " " + call + "\n";
    ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
}

std::vector<Qumo_ControlRecord::Entry_s> Qumo_ControlRecord::Read()
{
    std::vector<Entry_s> entries;
    std::ifstream in(Path());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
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
        if (entry.call == "gpio" && entry.u32Device == u32Device)
            status = entry.s32Status;
    }
    return status;
}

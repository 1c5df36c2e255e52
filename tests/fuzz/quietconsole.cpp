// Under libFuzzer's -close_fd_mask the console output of the code under test ends in /dev/null.
// The launcher and the Wi-Fi library log per request and per line of input, and each of those
// writes is a system call that can cost more than the parse itself: the standard streams named
// by the mask drop what they are given instead. The messages are still formatted; libFuzzer and
// the sanitizers report through descriptors of their own.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/types.h>

namespace {

ssize_t discard(void*, const char*, size_t size)
{
    return static_cast<ssize_t>(size);
}

FILE* discardingStream(FILE* fallback)
{
    FILE* stream = ::fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, discard, nullptr, nullptr});
    return stream ? stream : fallback;
}

// The mask given on the command line; 0 when there is none (a replay in the test suite).
int closedDescriptorMask()
{
    static const std::string option = "-close_fd_mask=";
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    for (std::string argument; std::getline(commandLine, argument, '\0');) {
        if (argument.compare(0, option.size(), option) == 0)
            return std::atoi(argument.c_str() + option.size());
    }
    return 0;
}

const bool g_quieted = [] {
    const int mask = closedDescriptorMask();
    if (mask & 1)
        stdout = discardingStream(stdout);
    if (mask & 2)
        stderr = discardingStream(stderr);
    return true;
}();

} // namespace

#include "wifi_clock.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <thread>

namespace {
const std::chrono::microseconds kRealSecond = std::chrono::seconds(1);
// 32 bits: on the set's 32-bit MIPS a 64-bit atomic is a call into libatomic, which the
// library's users do not link, so the library would not load there.
std::atomic<std::int32_t> g_secondInMicroseconds{ static_cast<std::int32_t>(kRealSecond.count()) };
} // namespace

void WifiClock::sleep(double seconds)
{
    const double length = seconds * static_cast<double>(g_secondInMicroseconds.load());
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(length)));
}

void WifiClock::setSecondForTests(std::chrono::microseconds length)
{
    const bool usable =
        length.count() > 0 && length.count() <= std::numeric_limits<std::int32_t>::max();
    g_secondInMicroseconds = static_cast<std::int32_t>((usable ? length : kRealSecond).count());
}

#include "wifi_clock.h"

#include <atomic>
#include <thread>

namespace {
const std::chrono::microseconds kRealSecond = std::chrono::seconds(1);
std::atomic<long long> g_secondInMicroseconds{ kRealSecond.count() };
} // namespace

void WifiClock::sleep(double seconds)
{
    const double length = seconds * static_cast<double>(g_secondInMicroseconds.load());
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(length)));
}

void WifiClock::setSecondForTests(std::chrono::microseconds length)
{
    g_secondInMicroseconds = length.count() > 0 ? length.count() : kRealSecond.count();
}

// The Wi-Fi library's waits: one polling pass is one second, and start-up pauses are given in
// the same seconds. Tests shorten the second so that time-outs of 21 to 91 passes run quickly;
// the library itself never changes it.
#ifndef WIFI_CLOCK_H
#define WIFI_CLOCK_H

#include <chrono>

class WifiClock
{
public:
    static void sleep(double seconds);

    // Length of one library second; zero, negative or over 35 minutes restores the real second.
    static void setSecondForTests(std::chrono::microseconds length);
};

#endif

// Records the library's callbacks: which one, its result, the thread it ran on, and whether the
// library could be called again from inside it (the mutex must be free by then).
#ifndef CALLBACK_RECORDER_H
#define CALLBACK_RECORDER_H

#include <wlandongle.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

struct RecordedCallback {
    enum Kind { Scan, Connect, Wps };
    Kind kind;
    long result;
    std::string ifName;
    std::string threadName;
    size_t stackSize;
    int32_t reentryResult;  // of GetCurrentConnectedApInfo, called from inside the callback
    std::string ssid;       // WPS only
    network_wifi_login_info_s login;  // WPS only
};

class CallbackRecorder
{
public:
    static void reset();
    // True once at least count callbacks have arrived.
    static bool waitFor(size_t count, std::chrono::seconds timeout = std::chrono::seconds(90));
    static std::vector<RecordedCallback> calls();

    static long onScan(network_if_info_s ifInfo, QUMO_NETWORK_WIFI_AP_SCAN_RESULT_e result);
    static long onConnect(network_if_info_s ifInfo, QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_RESULT_e result);
    static long onWps(network_if_info_s ifInfo, QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_RESULT_e result,
                      unsigned char* ssid, network_wifi_login_info_s login);

private:
    static void record(RecordedCallback call);
};

#endif

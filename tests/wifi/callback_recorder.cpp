/*
 * Collects what the library's callbacks see into one process-wide list that test threads can wait
 * on and copy. A callback first describes its own thread and calls back into the library, and only
 * then appends its record under the mutex and wakes the waiters. The list outlives a single test,
 * so reset() has to come before the next operation or waitFor() counts earlier callbacks too.
 */
#include "callback_recorder.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>

namespace {

std::mutex g_mutex;
std::condition_variable g_arrived;
std::vector<RecordedCallback> g_calls;

RecordedCallback describeCurrentThread(RecordedCallback::Kind kind, long result, network_if_info_s ifInfo)
{
    RecordedCallback call = {};
    call.kind = kind;
    call.result = result;
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    call.ifName = std::string(ifInfo.ifName, strnlen(ifInfo.ifName, sizeof ifInfo.ifName));
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    call.threadName = name;
    // These are the running thread's actual attributes; if they cannot be had, stackSize stays 0.
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &call.stackSize);
        pthread_attr_destroy(&attributes);
    }
    network_wifi_ap_scan_info_s ap;
    // Made while g_mutex is not held, so a slow call here does not block tests reading the list.
    call.reentryResult = Qumo_Network_Wifi_Rt_Util_7601::GetCurrentConnectedApInfo(ifInfo, &ap);
    return call;
}

} // namespace

void CallbackRecorder::reset()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.clear();
}

bool CallbackRecorder::waitFor(size_t count, std::chrono::seconds timeout)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    // The condition is checked before sleeping, so callbacks that arrived earlier count at once.
    return g_arrived.wait_for(lock, timeout, [count] { return g_calls.size() >= count; });
}

std::vector<RecordedCallback> CallbackRecorder::calls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_calls;
}

void CallbackRecorder::record(RecordedCallback call)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.push_back(call);
    g_arrived.notify_all();
}

long CallbackRecorder::onScan(network_if_info_s ifInfo, QUMO_NETWORK_WIFI_AP_SCAN_RESULT_e result)
{
    record(describeCurrentThread(RecordedCallback::Scan, result, ifInfo));
    return 0;
}

long CallbackRecorder::onConnect(network_if_info_s ifInfo, QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_RESULT_e result)
{
    record(describeCurrentThread(RecordedCallback::Connect, result, ifInfo));
    return 0;
}

long CallbackRecorder::onWps(network_if_info_s ifInfo, QUMO_NETWORK_WIFI_ACCESS_POINT_CONNECT_RESULT_e result,
                             unsigned char* ssid, network_wifi_login_info_s login)
{
    RecordedCallback call = describeCurrentThread(RecordedCallback::Wps, result, ifInfo);
    // The copy runs to the first NUL, so ssid must be non-null and terminated.
    call.ssid = reinterpret_cast<const char*>(ssid);
    call.login = login;
    record(call);
    return 0;
}

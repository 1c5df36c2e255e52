/*
 * A worker's life begins in start and ends in one of two ways: take followed by join, or
 * releaseOwn on the worker itself. Whichever clears the shared handle first decides which, with 0
 * meaning nobody is left to join.
 */
#include "wifi_worker_thread.h"

#include "wifi_log.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {
const size_t kStackBytes = 1024 * 1024;
const size_t kMaxThreadName = 15;  // the kernel keeps 15 characters of a thread's name
} // namespace

int WifiWorkerThread::start(void* (*entry)(void*), void* argument, const char* name, pthread_t* handle)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_t thread = 0;
    const int result = pthread_create(&thread, &attributes, entry, argument);
    pthread_attr_destroy(&attributes);
    if (result != 0)
        return result;
    // A longer name would be refused outright and leave the thread unnamed, hence the cut.
    pthread_setname_np(thread, std::string(name).substr(0, kMaxThreadName).c_str());
    *handle = thread;
    return 0;
}

pthread_t WifiWorkerThread::take(pthread_t* handle)
{
    const pthread_t worker = *handle;
    *handle = 0;
    return worker;
}

bool WifiWorkerThread::join(pthread_t worker)
{
    if (worker == 0)
        return true;
    const int result = pthread_join(worker, nullptr);
    if (result != 0 && result != ETIMEDOUT) {
        WIFI_LOG("pthread_join() fail(%d)\n", result);
        return false;
    }
    return true;
}

void WifiWorkerThread::releaseOwn(pthread_t* handle)
{
    // After take the handle no longer names this thread, so it must stay joinable for the stop
    // request that is about to join it.
    if (*handle != 0 && pthread_equal(*handle, pthread_self())) {
        *handle = 0;
        pthread_detach(pthread_self());
    }
}

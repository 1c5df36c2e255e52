// The Wi-Fi library's worker threads: 1 MiB stack, named after their function.
//
// A handle member names the worker that someone may still join. A stop request takes the
// handle under the library's mutex and joins outside it; a worker that ends by itself gives up
// its handle under the mutex and detaches, so every worker is either joined or detached.
#ifndef WIFI_WORKER_THREAD_H
#define WIFI_WORKER_THREAD_H

#include <pthread.h>

class WifiWorkerThread
{
public:
    // Starts entry(argument) and stores its handle. Returns 0 or the pthread error.
    static int start(void* (*entry)(void*), void* argument, const char* name, pthread_t* handle);

    // The handle, now cleared; 0 when there was none. Call with the mutex held.
    static pthread_t take(pthread_t* handle);

    // Joins a taken handle (0 does nothing). False after a join error, which is logged.
    static bool join(pthread_t worker);

    // Called by a worker that ends by itself, with the mutex held: when the handle still names
    // the calling thread it is cleared and the thread detached.
    static void releaseOwn(pthread_t* handle);
};

#endif

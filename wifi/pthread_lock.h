// Holds a pthread mutex for the lifetime of a scope.
#ifndef PTHREAD_LOCK_H
#define PTHREAD_LOCK_H

#include <pthread.h>

class PthreadLock
{
public:
    explicit PthreadLock(pthread_mutex_t* mutex) : m_mutex(mutex) { pthread_mutex_lock(m_mutex); }
    ~PthreadLock() { pthread_mutex_unlock(m_mutex); }
    PthreadLock(const PthreadLock&) = delete;
    PthreadLock& operator=(const PthreadLock&) = delete;

private:
    pthread_mutex_t* m_mutex;
};

#endif

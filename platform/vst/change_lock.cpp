/*
 * Wraps a recursive platform lock: a critical section on Windows, and a pthread mutex of recursive
 * type elsewhere. The same thread can therefore re-enter it, and tryLock answers at once.
 */
#include "change_lock.h"

#if defined(_WIN32)
ChangeLock::ChangeLock() { InitializeCriticalSection(&section); }
ChangeLock::~ChangeLock() { DeleteCriticalSection(&section); }
void ChangeLock::lock() { EnterCriticalSection(&section); }
void ChangeLock::unlock() { LeaveCriticalSection(&section); }
bool ChangeLock::tryLock() { return TryEnterCriticalSection(&section) != 0; }
#else
ChangeLock::ChangeLock()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Without this type, a nested lock from the same thread would deadlock.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}
ChangeLock::~ChangeLock() { pthread_mutex_destroy(&mutex); }
void ChangeLock::lock() { pthread_mutex_lock(&mutex); }
void ChangeLock::unlock() { pthread_mutex_unlock(&mutex); }
bool ChangeLock::tryLock() { return pthread_mutex_trylock(&mutex) == 0; }
#endif

// Serialises heavy state changes (rate designs, program and chunk loads, impulse installs)
// with the audio block. The audio thread only ever try-locks: it never waits for work that
// another thread is doing, and a block that finds a change in progress is skipped cleanly.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

class ChangeLock {
public:
    ChangeLock();
    ~ChangeLock();
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

    // Recursive: a program load sets parameters that redesign, each taking the lock again.
    void lock();
    void unlock();
    bool tryLock();

private:
#if defined(_WIN32)
    CRITICAL_SECTION section;
#else
    pthread_mutex_t mutex;
#endif
};

class ChangeGuard {
public:
    explicit ChangeGuard(ChangeLock& l) : held(l) { held.lock(); }
    ~ChangeGuard() { held.unlock(); }
    ChangeGuard(const ChangeGuard&) = delete;
    ChangeGuard& operator=(const ChangeGuard&) = delete;

private:
    ChangeLock& held;
};

// Single values written by the interface thread and read by the audio thread need no lock,
// only an untorn, race-free access; on x86 these compile to plain loads and stores.
template <typename T> inline T loadRelaxed(const T& v)
{
    T out;
    __atomic_load(&v, &out, __ATOMIC_RELAXED);
    return out;
}

template <typename T> inline void storeRelaxed(T& v, T x) { __atomic_store(&v, &x, __ATOMIC_RELAXED); }

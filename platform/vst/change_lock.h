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

// Single values written by one thread and read by another without a lock (a knob value or a
// switch written by the interface thread, read by the audio thread) need only an untorn,
// race-free access; on x86 these compile to plain loads and stores.
//
// The project's one idiom for them: declare the member Relaxed<T>; it reads and assigns like
// a T. loadRelaxed/storeRelaxed are its primitives, for a field another class declares (the
// layer's sampleRate, say).
template <typename T> inline T loadRelaxed(const T& v)
{
    T out;
    __atomic_load(&v, &out, __ATOMIC_RELAXED);
    return out;
}

template <typename T> inline void storeRelaxed(T& v, T x) { __atomic_store(&v, &x, __ATOMIC_RELAXED); }

template <typename T> class Relaxed {
public:
    Relaxed(T x = T()) : v(x) {}
    operator T() const { return loadRelaxed(v); }
    Relaxed& operator=(T x)
    {
        storeRelaxed(v, x);
        return *this;
    }

private:
    T v;
};

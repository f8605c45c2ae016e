// A prepared impulse handed to the audio thread when the change lock was busy: the next block
// installs it, so a load never waits for the lock. One per slot; a newer hand-over replaces
// one that was not yet taken.
#pragma once

#include "impulse_loader.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace drelk {

class PendingSpectrum {
public:
    PendingSpectrum() : values(size_t(kLongFftSize), 0.0) {}

    // From any thread outside the block. Waits only for another hand-over to the same slot
    // (a copy of one spectrum), never for the change lock.
    void put(const PreparedImpulse& prepared)
    {
        for (;;) {
            int seen = state.load(std::memory_order_relaxed);
            if ((seen == kFree || seen == kReady) &&
                state.compare_exchange_weak(seen, kWriting, std::memory_order_acquire))
                break;
            std::this_thread::yield();
        }
        std::copy(prepared.spectrum.begin(), prepared.spectrum.end(), values.begin());
        fftSize = prepared.fftSize;
        state.store(kReady, std::memory_order_release);
    }

    // By the block (or an install) under the change lock: hands a waiting spectrum to install
    // (values, fftSize) and frees the slot; false when none waits.
    template <class Install> bool take(Install install)
    {
        int ready = kReady;
        if (!state.compare_exchange_strong(ready, kTaking, std::memory_order_acquire))
            return false;
        install(values.data(), fftSize);
        state.store(kFree, std::memory_order_release);
        return true;
    }

    // An install made directly is newer than one still waiting: the waiting one is dropped.
    void drop()
    {
        int ready = kReady;
        state.compare_exchange_strong(ready, kFree, std::memory_order_acquire);
    }

private:
    enum { kFree, kWriting, kReady, kTaking };
    std::atomic<int> state{kFree};
    std::vector<double> values;
    int fftSize = 0;
};

} // namespace drelk

// A race for threading tests of plug-ins that redesign through a pending flag: a switch
// written on the interface thread while a host's rate call redesigns on a third thread must
// still reach the engine. Each round starts one rate call, makes the request a varying moment
// later, lets the rate call end and two one-frame blocks run on the audio thread (each under
// the change lock, as the layer runs them), and then asks, under the lock, whether the engine
// runs as requested. Returns the number of rounds in which it did not.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "audioeffect.h"

namespace mirox::testing {

inline int requestsLostToRateCalls(AudioEffect& fx, float rate, int rounds, const std::function<void(int round)>& request,
                                   const std::function<bool(int round)>& engineRunsAsRequested)
{
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<int> rateCalls{0};
    std::thread audio([&] {
        float in[2][1] = {{0.0f}, {0.0f}};
        float out[2][1] = {{0.0f}, {0.0f}};
        float* inputs[2] = {in[0], in[1]};
        float* outputs[2] = {out[0], out[1]};
        while (!stop.load()) {
            {
                ChangeGuard guard(fx.changeLock());
                fx.processReplacing(inputs, outputs, 1);
            }
            blocks.fetch_add(1);
            // Every thread here gives way between steps: on a machine with fewer cores than
            // threads, one spinning without yielding would hold its core for a whole time slice.
            std::this_thread::yield();
        }
    });
    std::thread rates([&] {
        while (!stop.load()) {
            if (rateCalls.load() > 0) {
                fx.setSampleRate(rate);
                rateCalls.fetch_sub(1);
            } else {
                std::this_thread::yield();
            }
        }
    });
    int lost = 0;
    for (int k = 0; k < rounds; ++k) {
        rateCalls.store(1);
        for (volatile int spin = 0; spin < (k * 7) % 400; spin = spin + 1) {
        }
        request(k);
        while (rateCalls.load() > 0)
            std::this_thread::yield();
        const long seen = blocks.load();
        while (blocks.load() < seen + 2)
            std::this_thread::yield();
        ChangeGuard guard(fx.changeLock());
        if (!engineRunsAsRequested(k))
            ++lost;
    }
    stop.store(true);
    audio.join();
    rates.join();
    return lost;
}

} // namespace mirox::testing

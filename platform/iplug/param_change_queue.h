// Parameter indexes whose OnParamChange waits for the audio thread, in the order they were
// written. Any number of threads may push; the thread that holds the plug-in mutex pops.
// Bounded and free of locks and allocation, so the audio thread can drain it in its frame.
#pragma once

#include <atomic>
#include <cstdint>

class ParamChangeQueue {
public:
    static constexpr uint32_t kCapacity = 1024; // a power of two

    ParamChangeQueue()
    {
        for (uint32_t i = 0; i < kCapacity; ++i)
            cells[i].sequence.store(i, std::memory_order_relaxed);
    }
    ParamChangeQueue(const ParamChangeQueue&) = delete;
    ParamChangeQueue& operator=(const ParamChangeQueue&) = delete;

    // False when the queue is full.
    bool Push(int index)
    {
        uint32_t position = tail.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells[position & (kCapacity - 1)];
            const uint32_t sequence = cell.sequence.load(std::memory_order_acquire);
            const int32_t lag = static_cast<int32_t>(sequence - position);
            if (lag == 0) {
                if (tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    cell.index = index;
                    cell.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (lag < 0) {
                return false;
            } else {
                position = tail.load(std::memory_order_relaxed);
            }
        }
    }

    // False when nothing is waiting (or a push is still half done: it is seen next time).
    bool Pop(int& index)
    {
        uint32_t position = head.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells[position & (kCapacity - 1)];
            const uint32_t sequence = cell.sequence.load(std::memory_order_acquire);
            const int32_t lag = static_cast<int32_t>(sequence - (position + 1));
            if (lag == 0) {
                if (head.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    index = cell.index;
                    cell.sequence.store(position + kCapacity, std::memory_order_release);
                    return true;
                }
            } else if (lag < 0) {
                return false;
            } else {
                position = head.load(std::memory_order_relaxed);
            }
        }
    }

private:
    struct Cell {
        std::atomic<uint32_t> sequence;
        int index;
    };
    Cell cells[kCapacity];
    alignas(64) std::atomic<uint32_t> tail{0};
    alignas(64) std::atomic<uint32_t> head{0};
};

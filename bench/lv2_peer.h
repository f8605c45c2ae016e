// An outside LV2 plug-in run as a small host runs it, for the benchmarks' side-by-side rows:
// lilv finds the plug-in by URI among the bundles installed on the system, the host gives
// it the features it may require (URID map, bounded block length with its options, a
// worker), sets every control input to its declared default and runs it on float blocks.
// Used by the benchmarks only; no plug-in links lilv.
#pragma once

#include <memory>
#include <string>

namespace mirox::bench {

class Lv2Peer {
public:
    // Null, with a reason in `error`, when lilv finds no such plug-in, when it asks for a
    // feature this host lacks or when it cannot be instantiated. The instance comes back
    // activated.
    static std::unique_ptr<Lv2Peer> open(const std::string& uri, double rate, int maxBlock, std::string* error);
    ~Lv2Peer();
    Lv2Peer(const Lv2Peer&) = delete;
    Lv2Peer& operator=(const Lv2Peer&) = delete;

    int audioInputs() const;
    int audioOutputs() const;
    // One cycle of `frames` (at most the block given to open()); work the plug-in schedules
    // is done at once in this thread and answered before the call returns.
    void run(const float* const* inputs, float* const* outputs, int frames);

    struct State;

private:
    explicit Lv2Peer(std::unique_ptr<State> state);
    std::unique_ptr<State> state;
};

} // namespace mirox::bench

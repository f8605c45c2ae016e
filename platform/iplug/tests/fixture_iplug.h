// A small gain effect on the IPlug-style layer, built for the layer's tests: it records every
// call the layer makes into it, so tests can see the call timing, and it keeps a state spread
// over many values that a frame checks is whole (a torn change shows as NaN output).
#pragma once

#include "in_process_host.h"
#include "iplug_base.h"

#include <atomic>
#include <vector>

namespace iplug_fixture {

enum Param : int { kGain, kMode, kSwitch, kLevel, kNumParams };
constexpr const char* kEffectName = "Mirox IPlug Fixture";
constexpr const char* kVendor = "Mirox plugins";
constexpr const char* kPresetName = "Start";
constexpr int kVendorVersion = 0x10203;
constexpr int kShadowSize = 16;
constexpr int kMaxEvents = 1 << 16;

enum class Call : int { ParamChange, Reset, Process };

struct Event {
    Call call;
    int value; // the parameter index, or the frame count of a process call
};

class FixturePlug : public IPlugVST {
public:
    explicit FixturePlug(const IPlugInstanceInfo& info);

    void Reset() override;
    void OnParamChange(int paramIdx) override;
    void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) override;

    // The calls so far. Read them only while no other thread calls the plug-in.
    int EventCount() const { return eventCount.load(); }
    const Event& EventAt(int i) const { return events[i]; }
    void ClearEvents() { eventCount.store(0); }
    double RateAtLastReset() const { return rateAtReset; }
    double Gain() const { return gain; }

private:
    void record(Call call, int value);

    Event events[kMaxEvents];
    std::atomic<int> eventCount{0};
    double gain = 1.0;
    double shadow[kShadowSize] = {};
    double rateAtReset = 0.0;
};

using InProcessHost = iplug_testing::InProcessHostOf<FixturePlug>;
using iplug_testing::HostReport;

inline std::vector<Event> eventsOf(const FixturePlug& plug)
{
    std::vector<Event> out;
    for (int i = 0; i < plug.EventCount(); ++i)
        out.push_back(plug.EventAt(i));
    return out;
}

} // namespace iplug_fixture

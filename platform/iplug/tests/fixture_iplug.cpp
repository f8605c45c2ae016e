/*
 * Gives the fixture its four parameters and one preset, and implements its three operations so
 * each logs an Event. OnParamChange, under the plug-in mutex, copies Gain into gain and every
 * shadow slot. A process call scales both channels by gain, or by NaN when any shadow slot differs
 * from gain, so a change seen half done shows in the output.
 */
#include "fixture_iplug.h"

#include <limits>

namespace iplug_fixture {

FixturePlug::FixturePlug(const IPlugInstanceInfo& info)
    : IPlugVST(info, kNumParams, "1-1 2-2", 1, kEffectName, "", kVendor, kVendorVersion, fourCharCode("MxIf"),
               fourCharCode("Mrxp"), 0, false, false, false, 0)
{
    // Declared out of index order on purpose: the index is what counts.
    GetParam(kLevel)->InitDouble("Level", 0.5, 0.0, 1.0, 0.001, "");
    GetParam(kGain)->InitDouble("Gain", 1.0, 0.0, 2.0, 0.01, "x");
    GetParam(kSwitch)->InitBool("Switch", false, "ignored");
    GetParam(kMode)->InitInt("Mode", 1, 0, 2, "steps");
    // The shadow starts equal to gain, 1.0, so a frame before any change sees a whole state.
    for (double& s : shadow)
        s = gain;
    MakeDefaultPreset(kPresetName, 1);
}

// The event is written before the count is published with release, so a reader that sees the count
// sees the event; once kMaxEvents are held, later calls are dropped.
void FixturePlug::record(Call call, int value)
{
    const int n = eventCount.load(std::memory_order_relaxed);
    if (n < kMaxEvents) {
        events[n] = {call, value};
        eventCount.store(n + 1, std::memory_order_release);
    }
}

void FixturePlug::Reset()
{
    IMutexLock lock(this);
    rateAtReset = GetSampleRate();
    record(Call::Reset, 0);
}

void FixturePlug::OnParamChange(int paramIdx)
{
    IMutexLock lock(this);
    record(Call::ParamChange, paramIdx);
    if (paramIdx == kGain) {
        gain = GetParam(kGain)->Value();
        // Spread over many writes, so a frame running in between would see a mix.
        for (double& s : shadow)
            s = gain;
    }
}

void FixturePlug::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames)
{
    record(Call::Process, nFrames);
    bool whole = true;
    for (double s : shadow)
        whole = whole && s == gain;
    const double g = whole ? gain : std::numeric_limits<double>::quiet_NaN();
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < nFrames; ++n)
            outputs[c][n] = inputs[c][n] * g;
}

} // namespace iplug_fixture

IPlugBase* MakePlug(const IPlugInstanceInfo& info) { return new iplug_fixture::FixturePlug(info); }

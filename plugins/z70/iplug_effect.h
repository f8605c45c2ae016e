// The Z70 amplifier on the IPlug-style layer: two amp channels (left or mono, right), each
// behind its own 2x / 4x oversampler, eleven parameters, and an editor with four lamps.
#pragma once

#include "amp_channel.h"
#include "iplug_base.h"
#include "oversampler.h"
#include "paired_channel.h"
#include "z70_parameters.h"

namespace z70 {

class IPlugEffect : public IPlugVST {
public:
    explicit IPlugEffect(const IPlugInstanceInfo& instanceInfo);
    ~IPlugEffect() override;

    void Reset() override;
    void OnParamChange(int paramIdx) override;
    void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) override;

    // For tests and the benchmark: the state behind the parameters.
    const AmpChannel& Channel(int side) const { return channels[side]; }
    int Factor() const { return factor; }
    double Rate() const { return rate; }
    int RetuneCount() const { return retunes; }
    // Stereo sides stepped together in two vector lanes (where the build has them), or one
    // after the other; both give the same bits.
    void SetPairedSides(bool on) { pairedSides = on; }

private:
    void BuildEditor(void* moduleHandle);
    // Both channels to factor x rate, then the warm-up.
    void Retune();
    void WarmUp();
    void SetLamp(int lamp, int lit);
    // Both sides of a stereo block stepped together in vector lanes; false where the build has
    // none or the sides' tone paths differ, and the block is left to the sides in turn.
    bool ProcessPaired(double** inputs, double** outputs, int nFrames);

    AmpChannel channels[2];
    Oversampler oversamplers[2];
    int stereo = 0;
    int hiQuality = 0;
    int factor = kLowFactor;
    int gain = 0;
    double input = 0.5, output = 0.5, drive = 0.5, bass = 0.5, loMid = 0.5, hiMid = 0.5, high = 0.5;
    double rate = 0.0;
    bool tone = false;
    int retunes = 0;
    bool pairedSides = true;
#if defined(__SSE2__)
    PairedChannel pairedChannel;
    PairedOversampler pairedOversampler;
#endif
};

} // namespace z70

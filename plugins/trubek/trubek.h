// The Trubek amplifier on the IPlug-style layer: three preamp channels, a power stage,
// 2x/4x/8x oversampling chosen by a switch, mono or dual-mono stereo, and its editor.
#pragma once

#include "amp_chain.h"
#include "amp_chain_pair.h"
#include "iplug_base.h"

namespace trubek {

constexpr const char* kEffectName = "Trubek";
constexpr const char* kProductName = "";
constexpr const char* kVendorName = "Mirox plugins";
constexpr int kVendorVersion = 0x10000;
constexpr const char* kChannelIO = "1-1 2-2";
constexpr const char* kPresetName = "-";

// The working values live in WorkingValues (the members the chain reads and writes), so that
// both AmpChain records share them.
class Trubek : public IPlugVST, public WorkingValues {
public:
    explicit Trubek(const IPlugInstanceInfo& info);
    ~Trubek() override = default;

    void Reset() override;
    void OnParamChange(int paramIdx) override;
    void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) override;
    // The same with the stereo sides one after the other in each frame (the reference for the
    // lane path, which gives each side these bits).
    void ProcessDoubleReplacingSidesInTurn(double** inputs, double** outputs, int nFrames);

    const AmpChain& LeftChain() const { return left; }
    const AmpChain& RightChain() const { return right; }

private:
    void declareParameters();
    void buildEditor(const IPlugInstanceInfo& info);

    AmpChain left;
    AmpChain right;
#if defined(__SSE2__)
    // Both sides in the lanes, packed for the length of a stereo block.
    void processPaired(double** inputs, double** outputs, int nFrames);
    PairedAmpChain pair;
#endif
};

// The Drive knob through the cubic pot taper, kept away from both ends of the pot.
double TaperedDrive(double knob);
// The level factor of the Contour knob.
double ContourFactor(double contour);
// A three-way switch value (0, 1, 2) as the reversed index the chain reads (2, 1, 0).
int ReversedIndex(double value);

} // namespace trubek

// The Zolvend's six host parameters: three knobs, two switches and the oversampling choice,
// which the editor offers as a menu and which has no name of its own for the host.
#pragma once

#include "held_value.h"
#include "vst_abi.h"

namespace zolvend {

enum ParameterIndex : VstInt32 {
    kParamGain = 0,
    kParamTone = 1,
    kParamVolume = 2,
    kParamPower = 3,
    kParamOversampling = 4,
    kParamStereo = 5,
    kParamCount = 6,
};

// Switches are on from this value up.
constexpr float kSwitchOn = 0.5f;

// Menu entries "2x", "4x", "8x": the entry index, its factor and its stored value.
constexpr int kOversamplingEntries = 3;
constexpr int kFactorOfEntry[kOversamplingEntries] = {2, 4, 8};
constexpr float entryValue(int entry) { return static_cast<float>(entry) / 2.0f; }

// The factor choice from a parameter value when no menu decides it. The host's float is
// compared with float constants, so the 0.6 a host sends (0.6000000238...) still gives 4x.
constexpr int oversamplingEntryOf(float value)
{
    constexpr float kLowest = 0.3f;
    constexpr float kHighest = 0.6f;
    if (value < kLowest)
        return 0;
    if (value > kHighest)
        return 2;
    return 1;
}

// The cubic taper of Gain and Volume: taper(0.5) = 0.112725, taper(1) = 0.9993.
constexpr double taper(double x) { return 1.1426 * x * x * x - 0.1662 * x * x + 0.0229 * x; }

// The gain network's pot must stay strictly inside its track.
constexpr double kGainLowest = 0.0001;
constexpr double kGainHighest = 0.9999;
constexpr double kToneLowest = 0.001;
constexpr double kToneHighest = 0.999;

inline double gainTargetOf(float x) { return heldWithin(taper(x), kGainLowest, kGainHighest); }

// Reversed here and again inside the tone network, so the network's A follows the knob.
inline double toneTargetOf(float x) { return heldWithin(1.0 - static_cast<double>(x), kToneLowest, kToneHighest); }

// The output follows its target by a thousandth per host sample: a target far beyond the
// pot's travel (a Volume of 1e30 gives 1.1e90) would take seconds to come back once the
// knob is sane again. The signal path takes the pot held at its ends.
constexpr double kVolumeLowest = taper(0.0);
constexpr double kVolumeHighest = taper(1.0);

inline double volumeTargetOf(float x) { return heldWithin(taper(x), kVolumeLowest, kVolumeHighest); }

} // namespace zolvend

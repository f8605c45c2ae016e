// The Ulvren's host parameters and which field of a channel memory keeps each knob.
#pragma once

#include "held_value.h"
#include "vst_abi.h"

namespace ulvren {

// The index is also the value's position in the live values and in a program record.
enum ParameterIndex : VstInt32 {
    kParamInput = 0,
    kParamChannel = 1, // on: the serial channel
    kParamDrive = 2,
    kParamMix = 3, // blend of the parallel channel's two stages
    kParamLow = 4,
    kParamMid = 5,
    kParamHigh = 6,
    kParamContour = 7,
    kParamVolume = 8,
    kParamStereo = 9,
    kParamHighQuality = 10,
    kParamBoost = 11, // serial channel only
    kParamCount = 12,
};

// Fields of an UlvrenChannelMemory, in their stored order.
enum MemoryField {
    kMemInput = 0,
    kMemDrive = 1,
    kMemContour = 2,
    kMemLow = 3,
    kMemMid = 4,
    kMemHigh = 5,
    kMemVolume = 6,
    kMemoryFieldCount = 7,
    kMemNone = -1,
};

// Which memory belongs to which channel: the channel flag's value.
enum Channel { kParallelChannel = 0, kSerialChannel = 1 };

struct ParameterInfo {
    const char* name;
    MemoryField memoryField; // kMemNone: not kept in the channel memories
};

// Parameter names are written whole, beyond the host's nominal 8 characters.
constexpr int kLongestParameterName = 15;
// Switches are on from this value up.
constexpr float kSwitchOn = 0.5f;

inline const ParameterInfo& parameterInfo(VstInt32 index)
{
    static const ParameterInfo table[kParamCount] = {
        {"Input", kMemInput},     {"Channel", kMemNone},     {"Drive", kMemDrive},
        {"Mix PLS", kMemNone},    {"Low", kMemLow},          {"Mid", kMemMid},
        {"High", kMemHigh},       {"Contour", kMemContour},  {"Volume", kMemVolume},
        {"Mono/Stereo", kMemNone}, {"LowQ/HighQ", kMemNone}, {"KVT Boost", kMemNone},
    };
    return table[index];
}

inline bool isParameter(VstInt32 index) { return index >= 0 && index < kParamCount; }

// Drive knob law: 0.089125 at 0 (the drive never mutes), 0.29855 at 0.5, 1.000025 at 1.
inline double driveGain(double v) { return 0.9841 * v * v - 0.0732 * v + 0.089125; }

// The tone-stack pots (Low, Mid, High, Contour; Contour's make-up gain too) are taken within
// their travel: Contour or Mid below 0 with the others at 0 already puts a pole outside the
// unit circle (Contour at -0.2 does with every knob at noon), and the bass taper overflows far
// beyond 1. The gain knobs (Input, Drive, Mix PLS, Volume) are taken within ten times full
// travel. See held_value.h.

} // namespace ulvren

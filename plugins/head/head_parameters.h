// The head's host parameters, where each value lives in a program record, and which
// voicing memory field keeps it.
#pragma once

#include "vst_abi.h"

namespace head {

enum ParameterIndex : VstInt32 {
    kParamInput = 0,
    kParamChannel = 1,
    kParamCleanCrunch = 2,
    kParamBoost = 3,
    kParamBright = 4,
    kParamDrive1 = 5,
    kParamDrive2 = 6,
    kParamLow = 7,
    kParamMid = 8,
    kParamHigh = 9,
    kParamContour = 10,
    kParamPowerAmp = 11,
    kParamVolume = 12,
    kParamStereo = 13,
    kParamHighQuality = 14,
    kParamCount = 15,
};

// Positions of the live values and of a program record's floats; they differ from the
// parameter index for the last four parameters.
enum RecordSlot {
    kSlotInput = 0,
    kSlotChannel = 1,
    kSlotCleanCrunch = 2,
    kSlotBoost = 3,
    kSlotBright = 4,
    kSlotDrive1 = 5,
    kSlotDrive2 = 6,
    kSlotLow = 7,
    kSlotMid = 8,
    kSlotHigh = 9,
    kSlotContour = 10,
    kSlotVolume = 11,
    kSlotStereo = 12,
    kSlotHighQuality = 13,
    kSlotPowerAmp = 14,
    kSlotCount = 15,
};

// Fields of a voicing memory. The Clean and Crunch memories end with Power Amp at 9; the
// Overdrive memory keeps Overdrive Boost at 9 and Power Amp at 10.
enum MemoryField {
    kMemInput = 0,
    kMemDrive1 = 1,
    kMemDrive2 = 2,
    kMemBright = 3,
    kMemContour = 4,
    kMemLow = 5,
    kMemMid = 6,
    kMemHigh = 7,
    kMemVolume = 8,
    kMemBoost = 9, // Overdrive memory only
    kMemNone = -1,
};
constexpr int kPlainMemorySize = 10;
constexpr int kOverdriveMemorySize = 11;

struct ParameterInfo {
    const char* name;
    RecordSlot slot;
    MemoryField memoryField; // kMemNone: not kept in the memories (Power Amp: see below)
};

// Parameter names are written whole, beyond the host's nominal 8 characters.
constexpr int kLongestParameterName = 15;

// Switches are on from this value up.
constexpr float kSwitchOn = 0.5f;

inline const ParameterInfo& parameterInfo(VstInt32 index)
{
    static const ParameterInfo table[kParamCount] = {
        {"Input", kSlotInput, kMemInput},
        {"Channel", kSlotChannel, kMemNone},
        {"Clean/Crunch", kSlotCleanCrunch, kMemNone},
        {"Overdrive Boost", kSlotBoost, kMemBoost},
        {"Bright/Normal", kSlotBright, kMemBright},
        {"Drive1", kSlotDrive1, kMemDrive1},
        {"Drive2", kSlotDrive2, kMemDrive2},
        {"Low", kSlotLow, kMemLow},
        {"Mid", kSlotMid, kMemMid},
        {"High", kSlotHigh, kMemHigh},
        {"Contour", kSlotContour, kMemContour},
        {"Power Amp", kSlotPowerAmp, kMemNone},
        {"Volume", kSlotVolume, kMemVolume},
        {"Mono/Stereo", kSlotStereo, kMemNone},
        {"LowQ/HighQ", kSlotHighQuality, kMemNone},
    };
    return table[index];
}

inline bool isParameter(VstInt32 index) { return index >= 0 && index < kParamCount; }

} // namespace head

// The Torvig's host parameters, where each value lives in a program record, which channel
// memory field keeps it, and the tapers that turn knob positions into circuit values.
#pragma once

#include "held_value.h"
#include "vst_abi.h"

namespace torvig {

enum ParameterIndex : VstInt32 {
    kParamInput = 0,
    kParamChannel = 1,
    kParamRhythmLead = 2,
    kParamDrive = 3,
    kParamStack = 4,
    kParamLow = 5,
    kParamMid = 6,
    kParamHigh = 7,
    kParamContour = 8,
    kParamPresence = 9,
    kParamVolume = 10,
    kParamStereo = 11,
    kParamHighQuality = 12,
    kParamCount = 13,
};

// Positions of a program record's floats; they are not in parameter order.
enum RecordSlot {
    kSlotInput = 0,
    kSlotChannel = 1,
    kSlotDrive = 2,
    kSlotRhythmLead = 3,
    kSlotLow = 4,
    kSlotMid = 5,
    kSlotHigh = 6,
    kSlotContour = 7,
    kSlotVolume = 8,
    kSlotStereo = 9,
    kSlotHighQuality = 10,
    kSlotStack = 11,
    kSlotPresence = 12,
    kSlotCount = 13,
};

// Fields of a channel memory.
enum MemoryField {
    kMemInput = 0,
    kMemDrive = 1,
    kMemRhythmLead = 2,
    kMemLow = 3,
    kMemMid = 4,
    kMemHigh = 5,
    kMemContour = 6,
    kMemVolume = 7,
    kMemStack = 8,
    kMemPresence = 9,
    kMemorySize = 10,
    kMemNone = -1,
};

struct ParameterInfo {
    const char* name;
    RecordSlot slot;
    MemoryField memoryField; // kMemNone: Channel, Mono/Stereo and LowQ/HighQ belong to no memory
};

// The longest name, "Rhythm/Lead", is written whole.
constexpr int kLongestParameterName = 11;

// Switches are on from this value up.
constexpr float kSwitchOn = 0.5f;

inline const ParameterInfo& parameterInfo(VstInt32 index)
{
    static const ParameterInfo table[kParamCount] = {
        {"Input", kSlotInput, kMemInput},
        {"Channel", kSlotChannel, kMemNone},
        {"Rhythm/Lead", kSlotRhythmLead, kMemRhythmLead},
        {"Drive", kSlotDrive, kMemDrive},
        {"Stack", kSlotStack, kMemStack},
        {"Low", kSlotLow, kMemLow},
        {"Mid", kSlotMid, kMemMid},
        {"High", kSlotHigh, kMemHigh},
        {"Contour", kSlotContour, kMemContour},
        {"Presence", kSlotPresence, kMemPresence},
        {"Volume", kSlotVolume, kMemVolume},
        {"Mono/Stereo", kSlotStereo, kMemNone},
        {"LowQ/HighQ", kSlotHighQuality, kMemNone},
    };
    return table[index];
}

inline bool isParameter(VstInt32 index) { return index >= 0 && index < kParamCount; }

// The order in which a channel switch replays a memory: parameter and memory field.
struct RecallStep {
    ParameterIndex index;
    MemoryField field;
};
constexpr RecallStep kChannelRecall[kMemorySize] = {
    {kParamInput, kMemInput},     {kParamDrive, kMemDrive},       {kParamRhythmLead, kMemRhythmLead},
    {kParamLow, kMemLow},         {kParamMid, kMemMid},           {kParamHigh, kMemHigh},
    {kParamContour, kMemContour}, {kParamStack, kMemStack},       {kParamVolume, kMemVolume},
    {kParamPresence, kMemPresence},
};

// The order in which a program is applied: parameter and record slot.
struct ProgramStep {
    ParameterIndex index;
    RecordSlot slot;
};
constexpr ProgramStep kProgramReplay[kParamCount] = {
    {kParamInput, kSlotInput},     {kParamDrive, kSlotDrive},       {kParamChannel, kSlotChannel},
    {kParamRhythmLead, kSlotRhythmLead}, {kParamLow, kSlotLow},     {kParamMid, kSlotMid},
    {kParamHigh, kSlotHigh},       {kParamContour, kSlotContour},   {kParamStack, kSlotStack},
    {kParamVolume, kSlotVolume},   {kParamPresence, kSlotPresence}, {kParamStereo, kSlotStereo},
    {kParamHighQuality, kSlotHighQuality},
};

// Cubic audio taper of the bass and channel 1 drive pots; 0.112725 at half travel.
inline double cubicTaper(double v) { return 1.1426 * v * v * v - 0.1662 * v * v + 0.0229 * v; }

// Keeps a pot position off its ends, where the networks would divide by zero.
inline double clampPot(double v) { return v < 0.01 ? 0.01 : (v > 0.99 ? 0.99 : v); }

// Tone-stack pots are taken within their travel (bass below 0 with Mid at 1, or Mid beyond 1
// with bass at 0, already puts a pole outside the unit circle; Low at -0.15 does with every
// knob at noon), gain knobs within ten times full travel: see held_value.h.

// The input-gain target of an Input position.
inline double inputGainTarget(double v) { return 2.0 * v + 0.0001; }

// Channel 1: the ratio of a 1 M pot divider whose lower part is shunted by 470 k, on the
// cubic taper. Channel 2: the wiper position of its drive network.
inline double driveTarget(bool channel2, double v)
{
    if (channel2)
        return clampPot(v);
    const double t = clampPot(cubicTaper(v));
    const double lower = t * 470000.0 * 1000000.0 / (t * 1000000.0 + 470000.0);
    return lower / (lower + (1.0 - t) * 1000000.0);
}

// The make-up gain after the tone stack, from the clamped Contour position.
inline double contourGain(double clampedContour)
{
    const double c = clampedContour;
    return 2.5623 * c - 0.211 * c * c + 1.004;
}

} // namespace torvig

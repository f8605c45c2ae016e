// The Trubek's 15 parameters as the host numbers them, and how each is declared.
#pragma once

namespace trubek {

// Enumerators run from 0 (kInput) to 14 (kMonoStereo) in written order, so kNumParams counts them:
// 15.
enum Param : int {
    kInput,
    kChannel,
    kDrive,
    kLow,
    kMid,
    kHigh,
    kContour,
    kPreEq,
    kStructure,
    kPlexi,
    kBoost,
    kOutput,
    kOversampling,
    kPower,
    kMonoStereo,
    kNumParams
};

struct DoubleParamDecl {
    Param index;
    const char* name;
    double defaultValue, minValue, maxValue, step;
};

struct IntParamDecl {
    Param index;
    const char* name;
    int defaultValue, minValue, maxValue;
};

// Knob resolution: a 0 to 1 knob has 1001 steps, and Input's 0 to 2 range has 2001.
constexpr double kKnobStep = 0.001;

// In the order they are declared; every label is empty.
constexpr DoubleParamDecl kDoubleParams[] = {
    {kInput, "Input", 1.0, 0.0, 2.0, kKnobStep},     {kDrive, "Drive", 0.5, 0.0, 1.0, kKnobStep},
    {kLow, "Low", 0.5, 0.0, 1.0, kKnobStep},         {kMid, "Mid", 0.5, 0.0, 1.0, kKnobStep},
    {kHigh, "High", 0.5, 0.0, 1.0, kKnobStep},       {kContour, "Contour", 0.5, 0.0, 1.0, kKnobStep},
    {kPower, "Power", 0.5, 0.0, 1.0, kKnobStep},     {kOutput, "Output", 0.5, 0.0, 1.0, kKnobStep},
};

// Switch positions: Oversampling, Channel and PreEQ take 0 to 2, and the rest take 0 or 1;
// together with the eight double declarations, these seven cover each Param below kNumParams
// exactly once.
constexpr IntParamDecl kIntParams[] = {
    {kOversampling, "Oversampling", 2, 0, 2}, {kChannel, "Channel", 2, 0, 2}, {kBoost, "Boost", 0, 0, 1},
    {kMonoStereo, "Mono/Stereo", 0, 0, 1},    {kPreEq, "PreEQ", 2, 0, 2},     {kStructure, "Structure", 0, 0, 1},
    {kPlexi, "Plexi", 0, 0, 1},
};

} // namespace trubek

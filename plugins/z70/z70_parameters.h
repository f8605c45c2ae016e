// The amplifier's identity, parameters and editor layout, as data.
#pragma once

namespace z70 {

constexpr int fourCharCode(const char (&c)[5])
{
    return (c[0] << 24) | (c[1] << 16) | (c[2] << 8) | c[3];
}
constexpr int threeCharCode(const char (&c)[4])
{
    return (c[0] << 16) | (c[1] << 8) | c[2];
}

constexpr const char* kEffectName = "ZVN Z70 v0.6";
constexpr const char* kVendorName = "ZVN AUDIO";
constexpr const char* kChannelIO = "1-1 2-2";
constexpr const char* kPresetName = "Z70 Default";
constexpr int kVendorVersion = 0x10000;
constexpr int kUniqueID = fourCharCode("Kxob");
constexpr int kManufacturerID = threeCharCode("ZVN");

enum Param {
    kInput,
    kDrive,
    kBass,
    kLoMid,
    kHiMid,
    kHigh,
    kTone,
    kGain,
    kOutput,
    kStereo,
    kHiQuality,
    kNumParams
};

// Lamps bound to pseudo parameter indexes that no parameter has.
enum Lamp { kLampGain = -76, kLampHiQuality = -77, kLampStereo = -78, kLampTone = -79 };

// The host rate's multiple the channels run at.
constexpr int kLowFactor = 2;
constexpr int kHighFactor = 4;
// Zero samples each channel runs after a re-tuning, so the filters settle before audio.
constexpr int kWarmUpSamples = 3000;

// Editor pictures: resource id, name, frames.
struct Picture {
    int id;
    const char* name;
    int frames;
};
constexpr Picture kBackground = {102, "./resources/img/bg_600x170.png", 1};
constexpr Picture kKnob = {101, "./resources/img/knob_z65_50x50_100fr.png", 100};
constexpr Picture kSwitch = {100, "./resources/img/switch_toggle_32x32_2fr.png", 2};
constexpr Picture kLampPicture = {104, "./resources/img/led_red_16x16_2fr.png", 2};
constexpr int kPanelWidth = 600;
constexpr int kPanelHeight = 170;

struct Placement {
    int index; // parameter or lamp pseudo-index
    int x, y;
};
constexpr int kKnobRow = 95;
constexpr int kSwitchRow = 107;
constexpr int kLampRow = 99;
constexpr Placement kKnobs[] = {{kInput, 39, kKnobRow},  {kDrive, 121, kKnobRow}, {kBass, 171, kKnobRow},
                                {kLoMid, 221, kKnobRow}, {kHiMid, 271, kKnobRow}, {kHigh, 321, kKnobRow},
                                {kOutput, 409, kKnobRow}};
constexpr Placement kSwitches[] = {{kGain, 89, kSwitchRow}, {kTone, 375, kSwitchRow},
                                   {kStereo, 456, kSwitchRow}, {kHiQuality, 483, kSwitchRow}};
constexpr Placement kLamps[] = {{kLampGain, 97, kLampRow}, {kLampTone, 383, kLampRow},
                                {kLampStereo, 464, kLampRow}, {kLampHiQuality, 491, kLampRow}};

} // namespace z70

// The cabinet's 86 host parameters: indexes, names, where each live value is kept, and the
// display texts.
#pragma once

namespace drelk {

constexpr int kNumParams = 86;

// Families of six: slot s (0..5) has index base + s.
enum ParamBase {
    kPhase = 0,
    kVolume = 6,
    kPan = 12,
    kLoadButton = 18,
    kFreqHp = 24,
    kFreqLp = 30,
    kBypassCab = 36,
    kDelay = 42,
    kOutput = 48,
    kOnOff = 49,
    kFileList = 50,
    kPreviousCab = 56,
    kNextCab = 62,
    kChannelCab = 68,
    kSolo = 74,
    kLatency = 80,
    kLinkIr = 81,  // three pairs: 1&2, 3&4, 5&6
    kBlendIr = 84, // two pairs: 1&3, 2&4
};

// Internal messages between the plug-in and its editor; no host parameters.
constexpr int kNotifySlotLoaded = 7777;
constexpr int kNotifySlotEmpty = 8888;
constexpr int kNotifyFolders = 9999;

constexpr int kNumLiveValues = 62;
// Where the families kept apart from their parameter index start in the live values
// (Phase, Volume, Pan and 24-47 sit at their own index).
constexpr int kLiveSolo = 18;
constexpr int kLiveChannel = 48;
constexpr int kLiveLinkBlend = 54;
// Positions of the singles in the live values.
constexpr int kLiveOutput = 59;
constexpr int kLiveOnOff = 60;
constexpr int kLiveLatency = 61;

// Where the live value of a parameter is kept, or -1 for the commands and unknown indexes.
int liveValueIndex(int index);

// The name, or null for the name-less command indexes and unknown indexes.
const char* parameterName(int index);

// What the display texts read besides the parameter's own value.
struct DisplayContext {
    double highpassCutoff; // of the parameter's slot, Hz
    double lowpassCutoff;  // of the parameter's slot, Hz
    int delaySamples;      // of the parameter's slot
    float blockSizeFloat;
    float sampleRate;
};

// Writes the display text (at most 8 characters and the terminator) and returns true, or
// writes nothing and returns false for indexes without a text.
bool formatDisplay(int index, float value, const DisplayContext& context, char* text);

} // namespace drelk

/*
 * Turns a host parameter index into its name, the position of its live value, and its display
 * text. liveValueIndex packs the 86 indexes into the 62 live values: Phase, Volume, Pan and 24..47
 * stay at their own index, and the other families move into the gaps. formatDisplay picks a text
 * by family range, builds it in a 64-byte local buffer and only at the end cuts it to 8
 * characters, taking the cutoffs, delay, block size and rate from the DisplayContext.
 */
#include "cab_params.h"

#include "audioeffect.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace drelk {
namespace {

// The texts are bounded like the layer's own number texts.
constexpr int kDisplayChars = 8;
// Room for any printf result before the final cut to kDisplayChars.
constexpr int kLocalText = 64;

// The null entries are the load-button and file-list command families, which have no name.
const char* const kNames[kNumParams] = {
    "Phase1", "Phase2", "Phase3", "Phase4", "Phase5", "Phase6",
    "Volume1", "Volume2", "Volume3", "Volume4", "Volume5", "Volume6",
    "Pan1", "Pan2", "Pan3", "Pan4", "Pan5", "Pan6",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Freq HP1", "Freq HP2", "Freq HP3", "Freq HP4", "Freq HP5", "Freq HP6",
    "Freq LP1", "Freq LP2", "Freq LP3", "Freq LP4", "Freq LP5", "Freq LP6",
    "Bypass cab1", "Bypass cab2", "Bypass cab3", "Bypass cab4", "Bypass cab5", "Bypass cab6",
    "Delay1", "Delay2", "Delay3", "Delay4", "Delay5", "Delay6",
    "Output", "On/Off",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Previous cab1", "Previous cab2", "Previous cab3", "Previous cab4", "Previous cab5", "Previous cab6",
    "Next cab1", "Next cab2", "Next cab3", "Next cab4", "Next cab5", "Next cab6",
    "Channel cab1", "Channel cab2", "Channel cab3", "Channel cab4", "Channel cab5", "Channel cab6",
    "Solo1", "Solo2", "Solo3", "Solo4", "Solo5", "Solo6",
    "Latency",
    "Link IR1&2", "Link IR3&4", "Link IR5&6",
    "Blend IR1&3", "Blend IR2&4",
};

// printf follows the host's locale; the texts always show "." as the decimal point.
void formatNumber(char* out, const char* format, double value)
{
    std::snprintf(out, kLocalText, format, value);
    const char* point = std::localeconv()->decimal_point;
    // Only a one-character decimal point is replaced, so "0,500" becomes "0.500"; a multi-byte
    // point is left as it is.
    if (point && point[0] && point[0] != '.' && point[1] == 0)
        for (char* p = out; *p; ++p)
            if (*p == point[0])
                *p = '.';
}

// A float-to-int conversion outside the int range is undefined: saturate first.
int saturatedInt(double value)
{
    // A NaN is the only value that differs from itself; it maps to 0.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    // Written as -2147483647 - 1 because 2147483648 alone does not fit in an int.
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

void appendInt(char* out, double value, const char* suffix)
{
    AudioEffect::int2string(saturatedInt(value), out, kDisplayChars);
    // The bound leaves room for the terminator in the 64-byte buffer.
    std::strncat(out, suffix, kLocalText - std::strlen(out) - 1);
}

} // namespace

// Example: Solo of slot 3 is index 76, which maps to 76 - 74 + 18 = 20, one of the places at
// 18..23 left free by the load buttons; 18..23 and 50..67 return -1.
int liveValueIndex(int index)
{
    if (index >= 0 && index < kLoadButton)
        return index;
    if (index >= kFreqHp && index < kOutput)
        return index;
    if (index >= kChannelCab && index < kSolo)
        return index - kChannelCab + kLiveChannel;
    if (index >= kSolo && index < kLatency)
        return index - kSolo + kLiveSolo;
    if (index >= kLinkIr && index < kNumParams)
        return index - kLinkIr + kLiveLinkBlend;
    if (index == kOutput)
        return kLiveOutput;
    if (index == kOnOff)
        return kLiveOnOff;
    if (index == kLatency)
        return kLiveLatency;
    return -1;
}

const char* parameterName(int index) { return index >= 0 && index < kNumParams ? kNames[index] : nullptr; }

bool formatDisplay(int index, float value, const DisplayContext& context, char* text)
{
    const double v = value;
    char out[kLocalText] = {0};
    if (index >= kPhase && index < kVolume) {
        std::strcpy(out, v > 0.5 ? "INVERT" : "NORM");
    } else if ((index >= kVolume && index < kPan) || index == kOutput) {
        formatNumber(out, "%4.3f", v);
    } else if (index >= kPan && index < kLoadButton) {
        // At exactly 0.5 the text stays "<C>"; otherwise appendInt writes the side percentage, for
        // example 0.25 gives 100 - 50 = 50 with " %L".
        std::strcpy(out, "<C>");
        if (v < 0.5)
            appendInt(out, std::trunc(100.0 - 200.0 * v), " %L");
        else if (v > 0.5)
            appendInt(out, std::trunc(200.0 * v - 100.0), " %R");
    } else if (index >= kFreqHp && index < kFreqLp) {
        std::strcpy(out, "OFF");
        // Only an exact 0 reads "OFF"; any other value shows the slot's cutoff from the context,
        // not the raw value.
        if (v > 0.0)
            appendInt(out, std::trunc(context.highpassCutoff), " Hz");
    } else if (index >= kFreqLp && index < kBypassCab) {
        std::strcpy(out, "OFF");
        // Only an exact 1.0 reads "OFF"; for example a 12000 Hz cutoff gives "12.0 kHz", exactly 8
        // characters.
        if (v < 1.0) {
            formatNumber(out, "%4.1f", context.lowpassCutoff * 0.001);
            std::strncat(out, " kHz", kLocalText - std::strlen(out) - 1);
        }
    } else if (index >= kDelay && index < kOutput) {
        // Shows the slot's delay from the context; the parameter value is not read.
        std::snprintf(out, kLocalText, "%d smp", context.delaySamples);
    } else if (index == kOnOff || (index >= kSolo && index < kLatency)) {
        std::strcpy(out, v > 0.5 ? "ON" : "OFF");
    } else if (index >= kChannelCab && index < kSolo) {
        std::strcpy(out, v > 0.5 ? "RIGHT" : "LEFT");
    } else if (index == kLatency) {
        // For example a block of 512 at 44100 gives 512 * 1000 / 44100, which is about 11.6, shown
        // as "11.6 ms".
        formatNumber(out, "%4.1f", double(context.blockSizeFloat * 1000.0f / context.sampleRate));
        std::strncat(out, " ms", kLocalText - std::strlen(out) - 1);
    } else {
        // Bypass (36..41), the command families and unknown indexes land here and leave text
        // untouched.
        return false;
    }
    AudioEffect::vst_strncpy(text, out, kDisplayChars);
    return true;
}

} // namespace drelk

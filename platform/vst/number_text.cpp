// Number-to-text routines for parameter displays. Written without printf so that the
// decimal point is "." whatever locale the host has set.
#include "audioeffect.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kMostDecimals = 6;
constexpr const char* kOverflowText = "********";

// Writes |value| rounded to `decimals` places, with a leading "-" when negative and not
// shown as zero. Returns the text's length, or -1 when it would exceed maxLen.
int formatFixed(double value, int decimals, char* text, int maxLen)
{
    double scale = 1.0;
    for (int d = 0; d < decimals; ++d)
        scale *= 10.0;
    const double scaled = std::floor(std::fabs(value) * scale + 0.5);
    if (scaled >= 1e17)
        return -1;
    unsigned long long digits = static_cast<unsigned long long>(scaled);
    const bool negative = value < 0.0 && digits != 0;

    char reversed[32];
    int count = 0;
    for (int d = 0; d < decimals; ++d) {
        reversed[count++] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    if (decimals > 0)
        reversed[count++] = '.';
    do {
        reversed[count++] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    if (negative)
        reversed[count++] = '-';
    if (count > maxLen)
        return -1;
    for (int k = 0; k < count; ++k)
        text[k] = reversed[count - 1 - k];
    text[count] = 0;
    return count;
}

void writeOverflow(char* text, int maxLen) { AudioEffect::vst_strncpy(text, kOverflowText, maxLen); }

} // namespace

char* AudioEffect::vst_strncpy(char* dst, const char* src, VstInt32 maxLen)
{
    VstInt32 n = 0;
    while (n < maxLen && src[n] != 0) {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = 0;
    return dst;
}

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen)
{
    if (!std::isfinite(value)) {
        writeOverflow(text, maxLen);
        return;
    }
    for (int decimals = kMostDecimals; decimals >= 0; --decimals)
        if (formatFixed(value, decimals, text, maxLen) >= 0)
            return;
    writeOverflow(text, maxLen);
}

void AudioEffect::dB2string(float value, char* text, VstInt32 maxLen)
{
    if (!(value > 0.0f)) {
        vst_strncpy(text, "-oo", maxLen);
        return;
    }
    float2string(static_cast<float>(20.0 * std::log10(value)), text, maxLen);
}

void AudioEffect::int2string(VstInt32 value, char* text, VstInt32 maxLen)
{
    if (formatFixed(static_cast<double>(value), 0, text, maxLen) < 0)
        writeOverflow(text, maxLen);
}

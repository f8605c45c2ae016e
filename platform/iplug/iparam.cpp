/*
 * Keeps each IParam's kind, range and value consistent and turns values into host text. init
 * orders the bounds, takes the display decimals from the step for doubles only, and limits the
 * default, so every stored value has passed through limit. Set and SetNormalized refuse values
 * that are not finite before limiting. formatFixedPoint builds its text from integers, so no
 * locale changes the decimal point.
 */
#include "iparam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMostDecimals = 6;

void copyText(char* dst, const char* src)
{
    // dst must hold kMaxTextLength + 1 bytes: strncpy writes no terminator when src is that long
    // or longer, so the next line adds one.
    std::strncpy(dst, src ? src : "", IParam::kMaxTextLength);
    dst[IParam::kMaxTextLength] = 0;
}

// The decimals a step needs to be shown exactly: 1 -> 0, 0.01 -> 2, 0.001 -> 3.
int decimalsOfStep(double step)
{
    int decimals = 0;
    double scaled = std::fabs(step);
    // Scales by ten until the step is whole within a relative tolerance: 0.25 becomes 2.5, then
    // 25, giving 2 decimals. A step such as 1/3 never becomes whole and stops at six.
    while (decimals < kMostDecimals && std::fabs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, scaled)) {
        scaled *= 10.0;
        ++decimals;
    }
    return decimals;
}

} // namespace

void formatFixedPoint(double value, int decimals, char* text, size_t size)
{
    if (!text || size == 0)
        return;
    decimals = std::clamp(decimals, 0, kMostDecimals);
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) {
        std::snprintf(text, size, "%s", std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
        return;
    }
    long long scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    // Whole units and decimals as integers: no locale reaches the text.
    long long units = std::llround(std::fabs(value) * static_cast<double>(scale));
    // A value that rounds to zero, such as -0.0004 at 3 decimals, gives units 0 and prints "0.000"
    // with no minus sign.
    const bool negative = value < 0.0 && units != 0;
    const long long whole = units / scale;
    const long long fraction = units % scale;
    if (decimals == 0)
        std::snprintf(text, size, "%s%lld", negative ? "-" : "", whole);
    else
        std::snprintf(text, size, "%s%lld.%0*lld", negative ? "-" : "", whole, decimals, fraction);
}

void IParam::init(EParamType kind, const char* newName, double defaultVal, double minVal, double maxVal,
                  double newStep, const char* newLabel)
{
    type = kind;
    copyText(name, newName);
    copyText(label, newLabel);
    // Swapped bounds are reordered rather than refused, which keeps min <= max as std::clamp in
    // limit requires.
    minValue = std::min(minVal, maxVal);
    maxValue = std::max(minVal, maxVal);
    step = newStep;
    precision = kind == kTypeDouble ? decimalsOfStep(newStep) : 0;
    defaultValue = limit(defaultVal);
    value.store(defaultValue, std::memory_order_relaxed);
}

void IParam::InitDouble(const char* newName, double defaultVal, double minVal, double maxVal, double newStep,
                        const char* newLabel)
{
    init(kTypeDouble, newName, defaultVal, minVal, maxVal, newStep, newLabel);
}

void IParam::InitInt(const char* newName, int defaultVal, int minVal, int maxVal, const char* newLabel)
{
    init(kTypeInt, newName, defaultVal, minVal, maxVal, 1.0, newLabel);
}

void IParam::InitBool(const char* newName, bool defaultVal, const char* newLabel)
{
    init(kTypeBool, newName, defaultVal ? 1.0 : 0.0, 0.0, 1.0, 1.0, newLabel);
}

double IParam::limit(double plainValue) const
{
    double v = std::clamp(plainValue, minValue, maxValue);
    if (type == kTypeInt || type == kTypeBool)
        v = std::clamp(std::floor(v + 0.5), minValue, maxValue);
    return v;
}

bool IParam::Set(double plainValue)
{
    if (!std::isfinite(plainValue))
        return false;
    value.store(limit(plainValue), std::memory_order_relaxed);
    return true;
}

bool IParam::SetNormalized(double normalizedValue)
{
    if (!std::isfinite(normalizedValue))
        return false;
    return Set(FromNormalized(normalizedValue));
}

double IParam::ToNormalized(double plainValue) const
{
    const double span = maxValue - minValue;
    // When min equals max, every value maps to 0 instead of dividing by zero; the negated test
    // also catches a NaN span.
    if (!(span > 0.0))
        return 0.0;
    return std::clamp((plainValue - minValue) / span, 0.0, 1.0);
}

double IParam::FromNormalized(double normalizedValue) const
{
    // For an int parameter 0..10, 0.46 scales to 4.6, which limit rounds to 5.
    return limit(minValue + std::clamp(normalizedValue, 0.0, 1.0) * (maxValue - minValue));
}

void IParam::GetDisplayForHost(double plainValue, char* text, size_t size) const
{
    if (!text || size == 0)
        return;
    switch (type) {
    case kTypeBool:
        std::snprintf(text, size, "%s", plainValue >= 0.5 ? "on" : "off");
        break;
    case kTypeInt:
        // The value is limited first, so the text shows the whole number this parameter would
        // store.
        formatFixedPoint(limit(plainValue), 0, text, size);
        break;
    default:
        formatFixedPoint(plainValue, precision, text, size);
        break;
    }
}

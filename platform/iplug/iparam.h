// A parameter of an IPlug-style plug-in: its kind, range, default, name and label, and its
// current value. The host sees every parameter as a number from 0 to 1; the plug-in reads the
// plain value (Value()). Ints and bools hold whole numbers only.
//
// Threads: the value is one atomic double, so a write from any thread is seen whole at once
// by getParameter, the editor and the next OnParamChange.
#pragma once

#include <atomic>
#include <cstddef>

class IParam {
public:
    enum EParamType { kTypeNone, kTypeBool, kTypeInt, kTypeDouble };

    // Longest name or label kept, without the terminator.
    static constexpr int kMaxTextLength = 31;

    IParam() = default;
    IParam(const IParam&) = delete;
    IParam& operator=(const IParam&) = delete;

    // step sets the decimals of the display (0.001 shows three); values are not snapped to it.
    void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                    const char* label = "");
    void InitInt(const char* name, int defaultVal, int minVal, int maxVal, const char* label = "");
    // Shows "off" and "on" and no label, whatever label is passed.
    void InitBool(const char* name, bool defaultVal, const char* label = "");

    EParamType Type() const { return type; }
    double Value() const { return value.load(std::memory_order_relaxed); }
    int Int() const { return static_cast<int>(Value()); }
    bool Bool() const { return Value() >= 0.5; }

    // A plain value: limited to the range, rounded (half up) for ints and bools. A value that
    // is not finite is refused and changes nothing; the return says whether it was taken.
    bool Set(double plainValue);
    // A host value 0..1, limited to 0..1 first; not finite is refused as for Set.
    bool SetNormalized(double normalizedValue);
    double GetNormalized() const { return ToNormalized(Value()); }
    double ToNormalized(double plainValue) const;
    double FromNormalized(double normalizedValue) const;

    double GetDefault() const { return defaultValue; }
    double GetMin() const { return minValue; }
    double GetMax() const { return maxValue; }
    double GetStep() const { return step; }
    int GetDisplayPrecision() const { return precision; }

    const char* GetNameForHost() const { return name; }
    const char* GetLabelForHost() const { return type == kTypeBool ? "" : label; }
    // The current value as the host shows it; always terminated within size bytes.
    void GetDisplayForHost(char* text, size_t size) const { GetDisplayForHost(Value(), text, size); }
    void GetDisplayForHost(double plainValue, char* text, size_t size) const;

private:
    void init(EParamType kind, const char* newName, double defaultVal, double minVal, double maxVal,
              double newStep, const char* newLabel);
    double limit(double plainValue) const;

    EParamType type = kTypeNone;
    char name[kMaxTextLength + 1] = {};
    char label[kMaxTextLength + 1] = {};
    double minValue = 0.0;
    double maxValue = 1.0;
    double step = 0.001;
    double defaultValue = 0.0;
    int precision = 3;
    std::atomic<double> value{0.0};
};

// Fixed-point text with this many decimals and "." as the decimal point in any locale;
// -0 shows as 0. Always terminated within size bytes.
void formatFixedPoint(double value, int decimals, char* text, size_t size);

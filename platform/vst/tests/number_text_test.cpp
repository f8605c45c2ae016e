// The number-to-text routines of the layer: exact texts, bounds, and "." as the decimal
// point whatever locale the host has set.
#include "audioeffect.h"
#include "testing/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Every call uses the host's parameter text limit, the same bound the fixture's own display
// passes.
constexpr VstInt32 kLimit = kVstMaxParamStrLen;
// The buffer is filled with this byte beforehand so that format can find the last byte a routine
// changed.
constexpr unsigned char kFill = 0x5A;
constexpr int kBufferSize = 64;

enum class Routine { Float, Decibel, Integer };

struct NumberCase {
    Routine routine;
    double value;
    const char* text;
};

// The table shows the layout: at most eight visible characters, with fraction digits filling what
// the integer part leaves (123.456 gives "123.4560", 12345678 gives no point at all), and
// asterisks when the integer part cannot fit or the value is not finite. Zero and a tiny negative
// print unsigned. Decibels are 20 times log10 of the value: 0.5 gives -6.02060, 10 gives 20, and 0
// or below gives "-oo".
const NumberCase kCases[] = {
    {Routine::Float, 0.5, "0.500000"},
    {Routine::Float, 1.0, "1.000000"},
    {Routine::Float, 0.0, "0.000000"},
    {Routine::Float, -0.0, "0.000000"},
    {Routine::Float, -1e-9, "0.000000"},
    {Routine::Float, -6.0206, "-6.02060"},
    {Routine::Float, 123.456, "123.4560"},
    {Routine::Float, 12345678.0, "12345678"},
    {Routine::Float, -1234567.0, "-1234567"},
    {Routine::Float, 123456789.0, "********"},
    {Routine::Float, std::numeric_limits<double>::quiet_NaN(), "********"},
    {Routine::Float, std::numeric_limits<double>::infinity(), "********"},
    {Routine::Decibel, 0.0, "-oo"},
    {Routine::Decibel, -0.5, "-oo"},
    {Routine::Decibel, 1.0, "0.000000"},
    {Routine::Decibel, 0.5, "-6.02060"},
    {Routine::Decibel, 10.0, "20.00000"},
    {Routine::Integer, 100, "100"},
    {Routine::Integer, -5, "-5"},
    {Routine::Integer, 0, "0"},
    {Routine::Integer, 12345678, "12345678"},
    {Routine::Integer, -1234567, "-1234567"},
    {Routine::Integer, 123456789, "********"},
};

// Returns the text up to its terminator and, through bytesWritten, one past the highest index
// whose byte differs from kFill, or 0 if none does.
std::string format(const NumberCase& c, int* bytesWritten)
{
    char buffer[kBufferSize];
    std::memset(buffer, kFill, sizeof(buffer));
    switch (c.routine) {
    case Routine::Float:
        AudioEffect::float2string(static_cast<float>(c.value), buffer, kLimit);
        break;
    case Routine::Decibel:
        AudioEffect::dB2string(static_cast<float>(c.value), buffer, kLimit);
        break;
    case Routine::Integer:
        AudioEffect::int2string(static_cast<VstInt32>(c.value), buffer, kLimit);
        break;
    }
    *bytesWritten = 0;
    // Scanning from the end catches any byte written beyond the terminator, not just the text.
    for (int k = kBufferSize - 1; k >= 0; --k)
        if (static_cast<unsigned char>(buffer[k]) != kFill) {
            *bytesWritten = k + 1;
            break;
        }
    return std::string(buffer, std::strlen(buffer));
}

void expectTable()
{
    for (const NumberCase& c : kCases) {
        int written = 0;
        const std::string text = format(c, &written);
        EXPECT_EQ(text, c.text) << "value " << c.value << " routine " << static_cast<int>(c.routine);
        // The terminator must be the last byte touched: "-oo" must give exactly 4, so no routine
        // writes past its text.
        EXPECT_EQ(written, static_cast<int>(text.size()) + 1) << c.text;
    }
}

using mirox::testing::CommaLocale;

TEST(NumberText, Table) { expectTable(); }

// The table is run again under a comma-decimal locale, and every text must still use a point.
TEST(NumberText, DecimalPointIsAPointInACommaLocale)
{
    CommaLocale locale;
    if (!locale.isActive())
        GTEST_SKIP() << "no locale with a decimal comma available";
    char check[32];
    std::snprintf(check, sizeof(check), "%.1f", 0.5);
    // The snprintf check proves the locale is really in effect; otherwise the rerun would prove
    // nothing.
    ASSERT_STREQ(check, "0,5") << "locale " << locale.name() << " not in effect";
    expectTable();
}

TEST(NumberText, LimitsShorterThanTheDefault)
{
    char buffer[16];
    AudioEffect::float2string(123.456f, buffer, 4);
    EXPECT_STREQ(buffer, "123");
    AudioEffect::float2string(0.5f, buffer, 1);
    EXPECT_STREQ(buffer, "1");
    AudioEffect::int2string(12345, buffer, 4);
    EXPECT_EQ(std::strlen(buffer), 4u);
    AudioEffect::dB2string(0.0f, buffer, 2);
    EXPECT_STREQ(buffer, "-o");
}

TEST(NumberText, StrncpyTerminatesAtTheLimit)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof(buffer));
    // With limit 5 the copy keeps five characters and terminates at index 5, so index 6 keeps its
    // 'x'.
    AudioEffect::vst_strncpy(buffer, "abcdefghij", 5);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(buffer[6], 'x');
    AudioEffect::vst_strncpy(buffer, "ab", 5);
    EXPECT_STREQ(buffer, "ab");
}

} // namespace

// The parameter kinds as the host sees them: 0..1 values both ways, display texts, labels.
#include "iparam.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Formats a plain value through the host text call into a 64-byte buffer.
std::string display(const IParam& p, double plain)
{
    char text[64];
    p.GetDisplayForHost(plain, text, sizeof(text));
    return text;
}

struct NormalCase {
    double normalized;
    double plain;
};

// For range 0..2, a normalized n maps to 2n, so 0.8 gives 1.6. Values outside 0..1 are held at the
// ends, and SetNormalized still returns true for them.
TEST(IParam, DoubleMapsLinearlyAndShowsTheDecimalsOfItsStep)
{
    IParam input;
    input.InitDouble("Input", 1.0, 0.0, 2.0, 0.001, "");
    EXPECT_EQ(input.Value(), 1.0);
    EXPECT_EQ(input.GetNormalized(), 0.5);
    const NormalCase cases[] = {{0.0, 0.0}, {0.25, 0.5}, {0.5, 1.0}, {0.8, 1.6}, {1.0, 2.0},
                                // outside 0..1: limited to the range
                                {-0.5, 0.0}, {1.5, 2.0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(input.SetNormalized(c.normalized));
        EXPECT_DOUBLE_EQ(input.Value(), c.plain) << c.normalized;
    }
    struct Shown {
        double step, plain;
        const char* text;
    };
    // The display shows as many decimals as the step has. Step 0.001 gives three, so 0.0005 shows
    // 0.001 and -0.0004 shows 0.000; step 1.0 gives none, so 1.6 shows 2.
    const Shown shown[] = {{0.001, 1.0, "1.000"},   {0.001, 0.0005, "0.001"}, {0.001, 1.9994, "1.999"},
                           {0.001, -0.0004, "0.000"}, {0.01, 0.5, "0.50"},    {0.1, 2.0, "2.0"},
                           {1.0, 1.6, "2"}};
    for (const auto& s : shown) {
        IParam p;
        p.InitDouble("P", 0.0, -1.0, 2.0, s.step, "dB");
        EXPECT_EQ(display(p, s.plain), s.text) << s.step << " " << s.plain;
        EXPECT_STREQ(p.GetLabelForHost(), "dB");
    }
}

// Range 0..2 holds three whole values, and a normalized n becomes 2n rounded half up: 0.25 gives
// 0.5 and then 1, while 0.74 gives 1.48 and then 1. The inputs 7.0 and -3.0 are held to the range
// ends.
TEST(IParam, IntRoundsHalfUpAndShowsWholeNumbers)
{
    IParam channel;
    channel.InitInt("Channel", 2, 0, 2, "");
    EXPECT_EQ(channel.Value(), 2.0);
    EXPECT_EQ(channel.GetNormalized(), 1.0);
    const NormalCase cases[] = {{0.0, 0.0},  {0.24, 0.0}, {0.25, 1.0}, {0.5, 1.0},  {0.74, 1.0},
                                {0.75, 2.0}, {1.0, 2.0},  {7.0, 2.0},  {-3.0, 0.0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(channel.SetNormalized(c.normalized));
        EXPECT_EQ(channel.Value(), c.plain) << c.normalized;
        EXPECT_EQ(display(channel, channel.Value()), std::to_string(static_cast<int>(c.plain)));
    }
    // The host reads back the whole value's position.
    channel.SetNormalized(0.3);
    // 0.3 gives 0.6, which rounds to 1, and 1 sits at position 0.5 in the range 0..2.
    EXPECT_EQ(channel.GetNormalized(), 0.5);
}

// The bool turns on from 0.5 up. The "On/Off" passed at init is not reported to the host, which
// reads an empty label.
TEST(IParam, BoolShowsOffAndOnAndNoLabel)
{
    IParam sw;
    sw.InitBool("Stereo", false, "On/Off");
    EXPECT_STREQ(sw.GetLabelForHost(), "");
    EXPECT_STREQ(sw.GetNameForHost(), "Stereo");
    const NormalCase cases[] = {{0.0, 0.0}, {0.49, 0.0}, {0.5, 1.0}, {1.0, 1.0}};
    for (const auto& c : cases) {
        sw.SetNormalized(c.normalized);
        EXPECT_EQ(sw.Value(), c.plain);
    }
    EXPECT_EQ(display(sw, 0.0), "off");
    EXPECT_EQ(display(sw, 1.0), "on");
}

TEST(IParam, ValuesThatAreNotFiniteChangeNothing)
{
    IParam p;
    p.InitDouble("Drive", 0.5, 0.0, 1.0, 0.001, "");
    p.Set(0.25);
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(p.SetNormalized(bad));
        EXPECT_FALSE(p.Set(bad));
        EXPECT_EQ(p.Value(), 0.25);
    }
}

// Tries locales that write a decimal comma and keeps the first one available; if none is, the
// check runs in the current locale. The numeric locale is reset to C afterwards, even when the
// check fails, so later tests are unaffected.
TEST(IParam, DisplayKeepsItsPointInAnyLocale)
{
    const char* locales[] = {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "C.UTF-8"};
    const char* set = nullptr;
    for (const char* l : locales)
        if ((set = std::setlocale(LC_NUMERIC, l)))
            break;
    IParam p;
    p.InitDouble("Output", 0.5, 0.0, 1.0, 0.001, "");
    EXPECT_EQ(display(p, 0.25), "0.250") << (set ? set : "no other locale available");
    std::setlocale(LC_NUMERIC, "C");
}

// The name is cut to kMaxTextLength characters. A 4-byte buffer holds three characters and the
// terminator, so 0.123 shows as 0.1.
TEST(IParam, NamesAndTextsAreBounded)
{
    IParam p;
    p.InitDouble("A name far longer than any host would ever show", 0.0, 0.0, 1.0, 0.001,
                 "and a label that is just as long as that name");
    EXPECT_EQ(std::string(p.GetNameForHost()).size(), static_cast<size_t>(IParam::kMaxTextLength));
    char small[4];
    p.GetDisplayForHost(0.123, small, sizeof(small));
    EXPECT_STREQ(small, "0.1");
}

} // namespace

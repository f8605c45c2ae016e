/*
 * Tests the host's command-line parser and its parameter-assignment reader. A helper turns a list
 * of words into an argv and parses it against just the options "rate" and "param". The tests check
 * that the first free word becomes the plug-in and that repeated options keep their order. They
 * also check that malformed lines fail with a message, that bad numbers are refused only when read
 * through number(), and which "index=value" texts parseParamAssignment accepts.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <vector>

using mirox::host::CommandLine;

namespace {

bool parse(std::vector<const char*> words, CommandLine* line, std::string* error)
{
    // The words stand for what main passes on after the command word, so there is no program name
    // in front of the plug-in.
    std::vector<char*> argv;
    for (const char* w : words)
        argv.push_back(const_cast<char*>(w));
    return line->parse(static_cast<int>(argv.size()), argv.data(), {"rate", "param"}, error);
}

TEST(CommandLine, OptionsAndRepeats)
{
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse({"fx.so", "--param", "0=0.5", "--rate", "44100", "--param", "3=1"}, &line, &error))
        << error;
    EXPECT_EQ(line.plugin(), "fx.so");
    EXPECT_EQ(line.all("param"), (std::vector<std::string>{"0=0.5", "3=1"}));
    double rate = 0;
    // The bounds 1000 and 768000 are the ones that make "0" and "1e9" fail in NumbersOutOfRange
    // below.
    EXPECT_TRUE(line.number("rate", 48000, 1000, 768000, &rate, &error));
    EXPECT_EQ(rate, 44100);
}

TEST(CommandLine, Rejections)
{
    const std::vector<std::vector<const char*>> bad = {
        {},                         // no plug-in
        {"fx.so", "--bogus", "1"},  // unknown option
        {"fx.so", "--rate"},        // missing value
        {"fx.so", "other.so"},      // two plug-ins
    };
    for (const auto& words : bad) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(parse(words, &line, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLine, NumbersOutOfRange)
{
    for (const char* value : {"0", "abc", "44100x", "nan", "1e9"}) {
        CommandLine line;
        std::string error;
        // Parsing accepts any option text, so each bad value gets past parse and must be refused
        // by number().
        ASSERT_TRUE(parse({"fx.so", "--rate", value}, &line, &error));
        double rate = 0;
        EXPECT_FALSE(line.number("rate", 48000, 1000, 768000, &rate, &error)) << value;
    }
}

TEST(CommandLine, ParamAssignments)
{
    struct Case {
        const char* text;
        bool ok;
        int index;
        float value;
    };
    const Case cases[] = {
        {"0=0.5", true, 0, 0.5f}, {"14=1", true, 14, 1.0f}, {"2=-0.25", true, 2, -0.25f},
        {"=0.5", false, 0, 0},    {"1", false, 0, 0},       {"1=", false, 0, 0},
        {"-1=0.5", false, 0, 0},  {"a=1", false, 0, 0},     {"1=nan", false, 0, 0},
    };
    for (const Case& c : cases) {
        // The -7 outputs are only compared for accepted cases, where a true return must have
        // overwritten both.
        int index = -7;
        float value = -7.0f;
        EXPECT_EQ(mirox::host::parseParamAssignment(c.text, &index, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(index, c.index) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

} // namespace

// The editor key opcodes hand the virtual key and the modifier bits as a pointer-sized integer
// and a float; whatever a host puts there, the key event holds a byte it really sent, or 0.
#include "audioeffect.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(KeyCode, OnlyValuesThatFitAByteAreTaken)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        VstIntPtr value;
        float opt;
        unsigned char virt, modifier;
    } cases[] = {
        {"plain", 0, 0.0f, 0, 0},
        {"arrow with shift and control", 12, 9.0f, 12, 9},
        {"largest byte", 255, 255.0f, 255, 255},
        {"fractional modifiers", 3, 5.75f, 3, 5},
        {"one above a byte", 256, 256.0f, 0, 0},
        {"far above", 70000, 300.0f, 0, 0},
        {"negative", -1, -1.0f, 0, 0},
        {"huge float", 1, 3.0e38f, 1, 0},
        {"not a number", 1, nan, 1, 0},
        {"infinite", 1, -inf, 1, 0},
    };
    for (const auto& c : cases) {
        const VstKeyCode key = keyCodeFromHost('q', c.value, c.opt);
        EXPECT_EQ(key.character, 'q') << c.name;
        EXPECT_EQ(key.virt, c.virt) << c.name;
        EXPECT_EQ(key.modifier, c.modifier) << c.name;
    }
}

} // namespace

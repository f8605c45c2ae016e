// The fixture built as a module and loaded as a host loads it: the entry is all it shows.
#include "plugin_loader.h"

#include <gtest/gtest.h>

using mirox::host::LoadedPlugin;
using mirox::host::PluginLibrary;

namespace {

// Opens the fixture as a host would and looks names up with symbol(). Both entry names must
// resolve, and each listed other name, plain or C++-mangled, must not.
TEST(IPlugEntry, ModuleExportsOnlyItsEntry)
{
    std::string error;
    auto lib = PluginLibrary::open(IPLUG_FIXTURE_PATH, &error);
    ASSERT_TRUE(lib) << error;
    EXPECT_TRUE(lib->symbol("VSTPluginMain"));
    EXPECT_TRUE(lib->symbol("main"));
    for (const char* hidden : {"createEffectInstance", "_Z19createEffectInstancePFlP7AEffectiilPvfE",
                               "_Z8MakePlugRK17IPlugInstanceInfo"})
        EXPECT_FALSE(lib->symbol(hidden)) << hidden;
}

// Two instances are loaded from the same module. Writing parameter 0 on one must leave the other's
// at its starting 0.5, so no parameter value is shared between instances.
TEST(IPlugEntry, EveryInstanceIsWholeAndOwnsItsValues)
{
    auto a = LoadedPlugin::load(IPLUG_FIXTURE_PATH);
    auto b = LoadedPlugin::load(IPLUG_FIXTURE_PATH);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->effect()->numPrograms, 1);
    EXPECT_EQ(a->programName(0), "Start");
    a->setParameter(0, 0.0f);
    EXPECT_EQ(a->parameter(0), 0.0f);
    EXPECT_EQ(b->parameter(0), 0.5f);
}

// The callback answers only audioMasterVersion. The instance is processed straight after the entry
// returns, with no effOpen, sample rate or block size sent, and the right output must still carry
// the 0.5 input unchanged.
TEST(IPlugEntry, AHostThatProcessesBeforeOpeningGetsSound)
{
    std::string error;
    auto lib = PluginLibrary::open(IPLUG_FIXTURE_PATH, &error);
    ASSERT_TRUE(lib) << error;
    AEffect* e = lib->entry()([](AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) -> VstIntPtr {
        return opcode == audioMasterVersion ? kVstVersion : 0;
    });
    ASSERT_TRUE(e);
    float in[2][8], out[2][8];
    for (int n = 0; n < 8; ++n)
        in[0][n] = in[1][n] = 0.5f;
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    e->processReplacing(e, ins, outs, 8);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(out[1][n], 0.5f);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}

} // namespace

// The exported entry and the record it hands the host.
#include "fixture_support.h"

#include <cstdio>
#include <set>
#include <sstream>

using mirox::host::LoadedPlugin;
using mirox::host::LoadOptions;
using mirox::host::PluginLibrary;

namespace {

// A host version of 0 makes the entry return no instance, so load yields null and its error text
// must carry the phrase "no instance".
TEST(Entry, HostThatAnswersVersionZeroGetsNoInstance)
{
    LoadOptions oldHost;
    oldHost.hostVersion = 0;
    std::string error;
    EXPECT_EQ(LoadedPlugin::load(fixture_facts::kPath, oldHost, &error), nullptr);
    EXPECT_NE(error.find("no instance"), std::string::npos) << error;
}

// A version of 1 is the smallest answer above the 0 rejected in the test before, so this shows
// that only 0 is refused.
TEST(Entry, AnyNonZeroHostVersionGetsAnInstance)
{
    LoadOptions oldHost;
    oldHost.hostVersion = 1;
    EXPECT_NE(loadFixture(oldHost), nullptr);
}

// The entry is called straight from the library with a null host callback, outside LoadedPlugin,
// and must build nothing.
TEST(Entry, NullCallbackGivesNull)
{
    auto lib = PluginLibrary::open(fixture_facts::kPath);
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->entry()(nullptr), nullptr);
}

// entryName reports which exported entry the loader picked, and both names must still resolve for
// hosts that look up either one.
TEST(Entry, BothNamesAreExportedAndVstPluginMainIsPreferred)
{
    auto lib = PluginLibrary::open(fixture_facts::kPath);
    ASSERT_TRUE(lib);
    EXPECT_STREQ(lib->entryName(), "VSTPluginMain");
    EXPECT_NE(lib->symbol("VSTPluginMain"), nullptr);
    EXPECT_NE(lib->symbol("main"), nullptr);
}

TEST(Entry, LayerSymbolsStayHidden)
{
    auto lib = PluginLibrary::open(fixture_facts::kPath);
    ASSERT_TRUE(lib);
    // Mangled names of a few layer functions that every plug-in carries its own copy of.
    const char* const internals[] = {
        "createEffectInstance",
        "_Z20createEffectInstancePFlP7AEffectiilPvfE",
        "_ZN11AudioEffect12float2stringEfPci",
        "_ZN11AudioEffect11vst_strncpyEPcPKci",
        "_ZN10ChangeLock4lockEv",
    };
    // A null lookup for each name shows it is not exported; the failure message names whichever
    // symbol resolved.
    for (const char* name : internals)
        EXPECT_EQ(lib->symbol(name), nullptr) << name;
}

// Reads the library's defined dynamic symbols through nm and requires the set to be exactly the
// two entry names.
TEST(Entry, OnlyTheTwoEntriesAreInTheDynamicSymbolTable)
{
    // The path is single-quoted for the shell, and stderr is discarded so that a missing tool
    // shows up as an empty read.
    const std::string command = std::string("nm -D --defined-only '") + fixture_facts::kPath + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        GTEST_SKIP() << "cannot run nm";
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof(line), pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        // Each nm line is "address type name"; a line with fewer than three fields is skipped.
        if (fields >> address >> type >> name)
            names.insert(name);
    }
    // A non-zero exit status or an empty list means nm gave nothing usable, so the test skips
    // rather than failing.
    if (pclose(pipe) != 0 || names.empty())
        GTEST_SKIP() << "nm unavailable or gave nothing";
    EXPECT_EQ(names, (std::set<std::string>{"VSTPluginMain", "main"}));
}

TEST(Entry, RecordDescribesThePlugin)
{
    auto plugin = loadFixture();
    ASSERT_TRUE(plugin);
    const AEffect* fx = plugin->effect();
    EXPECT_EQ(fx->magic, kEffectMagic);
    // The magic is compared with the named constant and with its literal value, so a change to the
    // constant is caught as well.
    EXPECT_EQ(fx->magic, 0x56737450);
    EXPECT_EQ(fx->numPrograms, fixture_facts::kNumPrograms);
    EXPECT_EQ(fx->numParams, fixture_facts::kNumParams);
    EXPECT_EQ(fx->numInputs, 2);
    EXPECT_EQ(fx->numOutputs, 2);
    // Only the two flags set in the fixture's constructor may appear: replacing processing and
    // programs as chunks.
    EXPECT_EQ(fx->flags, effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(fx->version, 1);
    EXPECT_EQ(fx->initialDelay, 0);
    EXPECT_EQ(plugin->uniqueIdText(), "MxFx");
    EXPECT_EQ(fx->uniqueID, 0x4D784678);
    EXPECT_NE(fx->dispatcher, nullptr);
    EXPECT_NE(fx->process, nullptr);
    EXPECT_NE(fx->processReplacing, nullptr);
    EXPECT_EQ(fx->processDoubleReplacing, nullptr);
    EXPECT_NE(fx->setParameter, nullptr);
    EXPECT_NE(fx->getParameter, nullptr);
    // Every reserved byte of the record must be zero.
    for (char c : fx->future)
        EXPECT_EQ(c, 0);
}

// Two loads give separate records and separate program state: moving a to program 1 leaves b on
// program 0.
TEST(Entry, TwoInstancesAreIndependent)
{
    auto a = loadFixture();
    auto b = loadFixture();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->effect(), b->effect());
    a->setProgram(1);
    EXPECT_EQ(a->program(), 1);
    EXPECT_EQ(b->program(), 0);
}

} // namespace

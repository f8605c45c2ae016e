// What the layer tests know about the fixture plug-in, and how they load it.
#pragma once

#include "plugin_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fixture_facts {

constexpr const char* kPath = FIXTURE_PLUGIN_PATH;
constexpr VstInt32 kNumPrograms = 3;
constexpr VstInt32 kNumParams = 4;
constexpr VstInt32 kGain = 0;
constexpr VstInt32 kQuality = 1;
constexpr VstInt32 kLongName = 2;
constexpr VstInt32 kHugeDisplay = 3;
constexpr float kProgramGains[kNumPrograms] = {1.0f, 0.25f, 0.5f};
constexpr VstIntPtr kAutomateRequest = fourCharCode("Auto");
constexpr const char* kEffectName = "Mirox_Fixture_Gain_Effect_Name_Is_Longer";
constexpr const char* kVendor = "Mirox Plugins test vendor string that runs on past sixty-four chars..";
constexpr const char* kProduct = "Mirox fixture product string that is also longer than sixty-four chars";
constexpr const char* kLongProgramName = "A program name that is far too long for hosts";
constexpr const char* kLongParamName = "A parameter name of 31 chars...";
constexpr const char* kHugeDisplayText = "0123456789abcdefghijklmnopqrstuvwxyz";
// The program record as the fixture stores it: name[24], 4 floats, flags.
constexpr size_t kProgramRecordSize = 24 + 4 * 4 + 4;
constexpr size_t kFlagsOffset = 24 + 4 * 4;
constexpr unsigned char kSlowLoadFlag = 1;
// A load with that flag waits under the change lock until released; these ask and release.
constexpr VstIntPtr kSlowLoadWaitingRequest = fourCharCode("Wait");
constexpr VstIntPtr kSlowLoadReleaseRequest = fourCharCode("Rels");

} // namespace fixture_facts

inline std::unique_ptr<mirox::host::LoadedPlugin> loadFixture(const mirox::host::LoadOptions& options = {})
{
    std::string error;
    auto plugin = mirox::host::LoadedPlugin::load(fixture_facts::kPath, options, &error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

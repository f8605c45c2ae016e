// vsthost info <plugin>: what a host sees of the plug-in before it processes anything.
#include "commands.h"
#include "plugin_loader.h"

#include <cstdio>
#include <string>

namespace mirox::host {

namespace {

// Pairs one AEffect flag bit with the short word printed for it.
struct FlagName {
    VstInt32 bit;
    const char* name;
};

// Words print in this order, and set bits with no entry here appear only in the hex value.
constexpr FlagName kFlagNames[] = {
    {effFlagsHasEditor, "editor"},          {effFlagsCanReplacing, "replacing"},
    {effFlagsProgramChunks, "chunks"},      {effFlagsIsSynth, "synth"},
    {effFlagsNoSoundInStop, "no-tail"},     {effFlagsCanDoubleReplacing, "double"},
};

// Joins the words of the set bits with single spaces: editor plus chunks gives "editor chunks".
std::string flagText(VstInt32 flags)
{
    std::string text;
    for (const FlagName& flag : kFlagNames)
        if (flags & flag.bit)
            text += (text.empty() ? "" : " ") + std::string(flag.name);
    // "none" means no listed bit is set, even when unlisted bits are.
    return text.empty() ? "none" : text;
}

} // namespace

int runInfo(const CommandLine& line)
{
    std::string error;
    // If loading fails, error holds the reason and the command exits with 1.
    auto plugin = LoadedPlugin::load(line.plugin(), LoadOptions(), &error);
    if (!plugin) {
        std::fprintf(stderr, "vsthost: %s\n", error.c_str());
        return 1;
    }
    const AEffect* fx = plugin->effect();
    std::printf("file: %s\n", line.plugin().c_str());
    std::printf("entry: %s\n", plugin->library().entryName());
    std::printf("effect name: %s\n", plugin->effectName().c_str());
    std::printf("vendor: %s\n", plugin->vendorString().c_str());
    std::printf("product: %s\n", plugin->productString().c_str());
    std::printf("vendor version: %d\n", plugin->vendorVersion());
    // The ID is shown twice, once in its text form and once as eight hex digits.
    std::printf("unique id: %s (0x%08X)\n", plugin->uniqueIdText().c_str(), static_cast<unsigned>(fx->uniqueID));
    std::printf("version: %d\n", fx->version);
    // The dispatcher's wider return value is narrowed to int for printing.
    std::printf("vst version: %d\n", static_cast<int>(plugin->dispatch(effGetVstVersion)));
    std::printf("category: %d\n", static_cast<int>(plugin->dispatch(effGetPlugCategory)));
    std::printf("flags: 0x%X (%s)\n", static_cast<unsigned>(fx->flags), flagText(fx->flags).c_str());
    std::printf("inputs: %d\noutputs: %d\n", fx->numInputs, fx->numOutputs);
    std::printf("initial delay: %d\n", fx->initialDelay);
    std::printf("parameters: %d\n", fx->numParams);
    // One row per parameter: index, name, display text and label in padded columns, then the
    // normalised value to six decimals.
    for (VstInt32 i = 0; i < fx->numParams; ++i)
        std::printf("  %3d  %-16s %-10s %-6s %.6f\n", i, plugin->parameterName(i).c_str(),
                    plugin->parameterDisplay(i).c_str(), plugin->parameterLabel(i).c_str(),
                    static_cast<double>(plugin->parameter(i)));
    // Program names are listed by index, and the current one comes from program().
    std::printf("programs: %d (current %d)\n", fx->numPrograms, plugin->program());
    for (VstInt32 p = 0; p < fx->numPrograms; ++p)
        std::printf("  %3d  %s\n", p, plugin->programName(p).c_str());
    return 0;
}

} // namespace mirox::host

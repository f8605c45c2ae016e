// The library's only exported symbols: VSTPluginMain, and the same function as the legacy
// name "main" that older hosts look for.
#include "audioeffect.h"

#include <new>

#if defined(_WIN32)
#define VST_EXPORT __declspec(dllexport)
#else
#define VST_EXPORT __attribute__((visibility("default")))
#endif

extern "C" VST_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster)
{
    if (!audioMaster)
        return nullptr;
#if !defined(MIROX_ENTRY_ANY_HOST_VERSION)
    // A host that answers 0 does not speak VST 2: it gets no instance. (The IPlug-style
    // plug-ins' entry asks no version and serves every host.)
    if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
#endif
    AudioEffect* effect = nullptr;
    try {
        effect = createEffectInstance(audioMaster);
    } catch (const std::bad_alloc&) {
        effect = nullptr;
    }
    return effect ? effect->getAeffect() : nullptr;
}

#if !defined(_WIN32) && !defined(MIROX_ENTRY_WITHOUT_MAIN)
// (Test programs that link a plug-in in define MIROX_ENTRY_WITHOUT_MAIN: their main is their own.)
// C++ cannot define a function called main with this signature; the assembler name can.
// (On Windows the module definition file adds the alias.)
extern "C" VST_EXPORT AEffect* legacyMainEntry(audioMasterCallback audioMaster) __asm__("main");
extern "C" AEffect* legacyMainEntry(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }
#endif

// The IPlug-style plug-ins' side of the one VST entry (platform/vst/entry.cpp): instances are
// created one at a time under a process-wide lock, and each gets at least its default preset.
#include "iplug_base.h"

#include <mutex>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Constant-initialised, so its first use is itself free of races; it ends with the module.
std::mutex creationLock;

void* thisModule()
{
    static const char anchor = 0;
#if defined(_WIN32)
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &anchor, &module);
    return module;
#else
    Dl_info info;
    return dladdr(&anchor, &info) ? info.dli_fbase : nullptr;
#endif
}

} // namespace

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    std::lock_guard<std::mutex> guard(creationLock);
    IPlugInstanceInfo info;
    info.mVSTHostCallback = audioMaster;
    info.mModuleHandle = thisModule();
    IPlugBase* plug = nullptr;
    try {
        plug = MakePlug(info);
    } catch (const std::bad_alloc&) {
        plug = nullptr;
    }
    if (!plug)
        return nullptr;
    plug->EnsureDefaultPreset();
    return plug;
}

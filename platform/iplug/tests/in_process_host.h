// Drives an IPlug-style plug-in linked into the test program through its entry and its
// AEffect record, exactly as a host would, while the test can also look inside the instance.
#pragma once

#include "iplug_base.h"

#include <mutex>
#include <vector>

// Declared here so the test can call the entry directly; its definition must be linked in with the
// plug-in.
extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster);

namespace iplug_testing {

// One automation message from the plug-in: the parameter index and the value it passed in opt.
struct HostReport {
    int index;
    float value;
};

template <class Plug> class InProcessHostOf {
public:
    InProcessHostOf()
    {
        effect = VSTPluginMain(&InProcessHostOf::callback);
        // The object field is cast through AudioEffect to Plug, so Plug must derive from
        // AudioEffect and be the class the entry creates. plug stays null when the entry returns
        // null.
        plug = effect ? static_cast<Plug*>(static_cast<AudioEffect*>(effect->object)) : nullptr;
    }
    ~InProcessHostOf()
    {
        // effClose is sent only when the entry gave an instance.
        if (effect)
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    // A copy would close the same instance a second time.
    InProcessHostOf(const InProcessHostOf&) = delete;
    InProcessHostOf& operator=(const InProcessHostOf&) = delete;

    // These forwarding calls assume the entry returned an instance.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    void setParameter(VstInt32 index, float value) { effect->setParameter(effect, index, value); }
    float parameter(VstInt32 index) { return effect->getParameter(effect, index); }
    void process(float** in, float** out, VstInt32 frames) { effect->processReplacing(effect, in, out, frames); }

    // Returns a copy taken under the lock, so the callback may keep appending from other threads
    // while the test reads.
    static std::vector<HostReport> automations()
    {
        std::lock_guard<std::mutex> guard(reportLock());
        return reports();
    }
    static void clearAutomations()
    {
        std::lock_guard<std::mutex> guard(reportLock());
        reports().clear();
    }

    AEffect* effect = nullptr;
    Plug* plug = nullptr;

private:
    // Function-local statics are shared by every host of the same Plug type, not kept per
    // instance; call clearAutomations before a check that counts reports.
    static std::mutex& reportLock()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<HostReport>& reports()
    {
        static std::vector<HostReport> r;
        return r;
    }
    // Answers the version query, records every automate message, and returns 0 for anything else.
    static VstIntPtr VSTCALLBACK callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
    {
        if (opcode == audioMasterVersion)
            return kVstVersion;
        if (opcode == audioMasterAutomate) {
            std::lock_guard<std::mutex> guard(reportLock());
            reports().push_back({index, opt});
        }
        return 0;
    }
};

} // namespace iplug_testing

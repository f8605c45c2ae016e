// Loads a VST 2.4 plug-in file the way a host does and drives it through the binary
// interface only. Used by the test host and by the tests of our layer, so it records what
// tests need to see (automation reports, how many bytes a string reply wrote).
#pragma once

#include "vst_abi.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace mirox::host {

typedef AEffect*(VSTCALLBACK* PluginEntryProc)(audioMasterCallback host);

// The loaded library file and its entry point. Unloads the file when destroyed.
class PluginLibrary {
public:
    // Null (with a reason in `error`) when the file cannot be loaded or exports no entry.
    static std::unique_ptr<PluginLibrary> open(const std::string& path, std::string* error = nullptr);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // VSTPluginMain when exported, else the legacy "main".
    PluginEntryProc entry() const { return entryProc; }
    const char* entryName() const { return entryProcName; }
    // Any exported symbol by name, or null.
    void* symbol(const char* name) const;
    const std::string& path() const { return filePath; }

private:
    PluginLibrary() = default;
    void* handle = nullptr;
    PluginEntryProc entryProc = nullptr;
    const char* entryProcName = "";
    std::string filePath;
};

// A string reply read from a 512-byte buffer that was pre-filled before the call.
struct HostText {
    std::string text;        // up to the first zero, or everything written when none
    int bytesWritten = 0;    // highest byte index the plug-in changed, plus one
    bool terminated = false; // a zero lies within the written bytes
    VstIntPtr result = 0;    // the dispatcher's return value
};

// What the plug-in told the host about one parameter: a new value, or the begin or the end of
// a user gesture on it (the marks that automation in touch and latch modes records by).
struct Automation {
    enum Kind { kValue, kBegin, kEnd };
    VstInt32 index;
    float value;
    Kind kind = kValue;
};

struct LoadOptions {
    VstIntPtr hostVersion = kVstVersion; // answer to audioMasterVersion; 0 plays a pre-2.0 host
    float sampleRate = 44100.0f;         // answered to audioMasterGetSampleRate until set
    VstInt32 blockSize = 1024;           // answered to audioMasterGetBlockSize until set
};

class LoadedPlugin {
public:
    static constexpr int kTextBufferSize = 512;
    static constexpr unsigned char kTextFill = 0x5A;

    // Loads the file, calls its entry with our host callback and opens the instance
    // (effOpen). Null, with a reason in `error`, when any step fails.
    static std::unique_ptr<LoadedPlugin> load(const std::string& path, const LoadOptions& options = {},
                                              std::string* error = nullptr);
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    AEffect* effect() const { return fx; }
    const PluginLibrary& library() const { return *lib; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    // Runs a text opcode against a fresh pre-filled buffer.
    HostText queryText(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0);

    // Identity.
    std::string effectName() { return queryText(effGetEffectName).text; }
    std::string vendorString() { return queryText(effGetVendorString).text; }
    std::string productString() { return queryText(effGetProductString).text; }
    VstInt32 vendorVersion() { return static_cast<VstInt32>(dispatch(effGetVendorVersion)); }
    std::string uniqueIdText() const;

    // Parameters.
    std::string parameterName(VstInt32 index) { return queryText(effGetParamName, index).text; }
    std::string parameterDisplay(VstInt32 index) { return queryText(effGetParamDisplay, index).text; }
    std::string parameterLabel(VstInt32 index) { return queryText(effGetParamLabel, index).text; }
    float parameter(VstInt32 index);
    void setParameter(VstInt32 index, float value);

    // Programs.
    std::string programName(VstInt32 index) { return queryText(effGetProgramNameIndexed, index, -1).text; }
    std::string currentProgramName() { return queryText(effGetProgramName).text; }
    VstInt32 program() { return static_cast<VstInt32>(dispatch(effGetProgram)); }
    void setProgram(VstInt32 index) { dispatch(effSetProgram, 0, index); }

    // Processing set-up; the host's answers to the plug-in's rate and block queries follow.
    void setSampleRate(float rate);
    void setBlockSize(VstInt32 frames);
    void resume();
    void suspend();
    void process(float** inputs, float** outputs, VstInt32 frames);

    // Chunks: index 0 is the bank, 1 the current program. The bytes are copied out at once,
    // since the plug-in owns them only until the next call.
    std::vector<unsigned char> getChunk(bool preset);
    VstIntPtr setChunk(const std::vector<unsigned char>& bytes, bool preset);

    // Automated values received so far, in order.
    std::vector<Automation> automations() const;
    // Values and gesture marks together, in the order they came.
    std::vector<Automation> edits() const;
    void clearAutomations();

    // effClose; the record is gone afterwards. Also done by the destructor.
    void close();

private:
    friend struct HostCallbacks;
    LoadedPlugin() = default;
    VstIntPtr hostCall(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    std::unique_ptr<PluginLibrary> lib;
    AEffect* fx = nullptr;
    VstIntPtr hostVersion = kVstVersion;
    // Read from whatever thread the plug-in asks on.
    std::atomic<float> hostRate{44100.0f};
    std::atomic<VstInt32> hostBlockSize{1024};
    bool resumed = false;
    mutable std::mutex automationMutex;
    std::vector<Automation> automationLog;
};

} // namespace mirox::host

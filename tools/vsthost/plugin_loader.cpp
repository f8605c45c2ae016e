/*
 * Loads a plug-in library, finds its entry function, and wraps the AEffect record that the entry
 * returns in a LoadedPlugin that owns both. The plug-in calls back through the static audioMaster
 * function. That function finds its LoadedPlugin through the record's resvd1 field, or through a
 * thread-local during the entry call, and forwards to hostCall. hostCall answers version, rate and
 * block queries from fields the setters keep in step with what they dispatch, and logs automation
 * and gesture reports under a mutex. The other methods wrap dispatcher opcodes and the record's
 * function pointers; those that go through the record do nothing once fx is null.
 */
#include "plugin_loader.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace mirox::host {

namespace {

// The instance whose entry call is running on this thread: the plug-in asks for the host
// version before its record exists, and may call back from its constructor before we have
// tied the record to us.
thread_local LoadedPlugin* instanceBeingCreated = nullptr;

} // namespace

struct HostCallbacks {
    static VstIntPtr VSTCALLBACK audioMaster(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                             void* ptr, float opt)
    {
        LoadedPlugin* host = nullptr;
        // resvd1 is set only after the entry returns. Before that, a callback made from inside the
        // entry on this thread finds the instance through instanceBeingCreated.
        if (effect && effect->resvd1)
            host = reinterpret_cast<LoadedPlugin*>(effect->resvd1);
        else
            host = instanceBeingCreated;
        if (!host)
            return opcode == audioMasterVersion ? kVstVersion : 0;
        return host->hostCall(opcode, index, value, ptr, opt);
    }
};

// ---- PluginLibrary ----

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string* error)
{
    std::unique_ptr<PluginLibrary> lib(new PluginLibrary());
    lib->filePath = path;
#if defined(_WIN32)
    // The Windows error code from GetLastError goes into the message.
    lib->handle = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
    if (!lib->handle) {
        if (error)
            *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
#else
    // RTLD_NOW resolves every symbol at load time, so a missing one fails here. RTLD_LOCAL keeps
    // the plug-in's symbols from resolving references in libraries loaded later.
    lib->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib->handle) {
        if (error) {
            const char* reason = dlerror();
            *error = reason ? reason : ("cannot load " + path);
        }
        return nullptr;
    }
#endif
    // VSTPluginMain is tried first, and the first name found is used.
    static const char* const kEntryNames[] = {"VSTPluginMain", "main"};
    for (const char* name : kEntryNames) {
        if (void* address = lib->symbol(name)) {
            lib->entryProc = reinterpret_cast<PluginEntryProc>(address);
            lib->entryProcName = name;
            break;
        }
    }
    // Returning null here destroys lib, and its destructor unloads the file again.
    if (!lib->entryProc) {
        if (error)
            *error = path + " exports neither VSTPluginMain nor main";
        return nullptr;
    }
    return lib;
}

PluginLibrary::~PluginLibrary()
{
    // The handle is null only when loading failed, so there is nothing to unload.
    if (!handle)
        return;
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

void* PluginLibrary::symbol(const char* name) const
{
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}

// ---- LoadedPlugin ----

std::unique_ptr<LoadedPlugin> LoadedPlugin::load(const std::string& path, const LoadOptions& options,
                                                 std::string* error)
{
    std::unique_ptr<LoadedPlugin> plugin(new LoadedPlugin());
    // These are stored before the entry call because the plug-in may ask for the version, rate or
    // block size from inside it.
    plugin->hostVersion = options.hostVersion;
    plugin->hostRate = options.sampleRate;
    plugin->hostBlockSize = options.blockSize;
    plugin->lib = PluginLibrary::open(path, error);
    if (!plugin->lib)
        return nullptr;

    // The thread-local is set only around the entry call, so other threads and later callbacks
    // never reach this instance through it.
    instanceBeingCreated = plugin.get();
    AEffect* effect = plugin->lib->entry()(HostCallbacks::audioMaster);
    instanceBeingCreated = nullptr;
    // On either failure below the LoadedPlugin is destroyed while fx is still null, so close does
    // nothing and no effClose is sent to the record.
    if (!effect) {
        if (error)
            *error = path + ": the entry returned no instance";
        return nullptr;
    }
    if (effect->magic != kEffectMagic) {
        // Not a record we can drive; we cannot even close it safely.
        if (error)
            *error = path + ": the entry returned a record without the VST magic";
        return nullptr;
    }
    // From here on, callbacks on any thread find this instance through the record itself.
    effect->resvd1 = reinterpret_cast<VstIntPtr>(plugin.get());
    plugin->fx = effect;
    // effOpen is sent only after fx is set, because dispatch does nothing while fx is null.
    plugin->dispatch(effOpen);
    return plugin;
}

LoadedPlugin::~LoadedPlugin() { close(); }

void LoadedPlugin::close()
{
    if (!fx)
        return;
    // A resumed instance is suspended first, so the plug-in sees stop-process and mains-off before
    // effClose.
    if (resumed)
        suspend();
    fx->dispatcher(fx, effClose, 0, 0, nullptr, 0.0f);
    // Clearing fx makes a second close do nothing, including the destructor's close after an
    // explicit one.
    fx = nullptr;
}

VstIntPtr LoadedPlugin::hostCall(VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    switch (opcode) {
    case audioMasterVersion:
        return hostVersion;
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit: {
        // The three opcodes share one log entry type, told apart by kind. A value report returns
        // 0, and a begin or end mark returns 1.
        const Automation::Kind kind = opcode == audioMasterAutomate ? Automation::kValue
                                      : opcode == audioMasterBeginEdit ? Automation::kBegin
                                                                       : Automation::kEnd;
        // The plug-in may report from its own threads, so both writers and readers take
        // automationMutex.
        std::lock_guard<std::mutex> lock(automationMutex);
        automationLog.push_back({index, opt, kind});
        return opcode == audioMasterAutomate ? 0 : 1;
    }
    case audioMasterGetSampleRate:
        // The rate is truncated to an integer, so a rate of 44100.5 answers 44100.
        return static_cast<VstIntPtr>(hostRate.load());
    case audioMasterGetBlockSize:
        return hostBlockSize.load();
    default:
        return 0;
    }
}

VstIntPtr LoadedPlugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return fx ? fx->dispatcher(fx, opcode, index, value, ptr, opt) : 0;
}

HostText LoadedPlugin::queryText(VstInt32 opcode, VstInt32 index, VstIntPtr value)
{
    unsigned char buffer[kTextBufferSize];
    // Pre-filling with kTextFill lets the backward scan find where the plug-in stopped writing:
    // the last byte that differs from the fill ends the written range.
    std::memset(buffer, kTextFill, sizeof(buffer));
    HostText reply;
    reply.result = dispatch(opcode, index, value, buffer);
    // For example, a plug-in that writes "Gain" and its zero changes bytes 0 to 4, so bytesWritten
    // is 5, terminated is true and text is "Gain". If nothing is written, bytesWritten stays 0 and
    // text is empty.
    for (int k = kTextBufferSize - 1; k >= 0; --k) {
        if (buffer[k] != kTextFill) {
            reply.bytesWritten = k + 1;
            break;
        }
    }
    const void* zero = std::memchr(buffer, 0, static_cast<size_t>(reply.bytesWritten));
    reply.terminated = zero != nullptr;
    const size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - buffer)
                               : static_cast<size_t>(reply.bytesWritten);
    reply.text.assign(reinterpret_cast<const char*>(buffer), length);
    return reply;
}

std::string LoadedPlugin::uniqueIdText() const
{
    if (!fx)
        return "";
    // Each byte of the ID, from the highest down, becomes one character, and bytes outside
    // printable ASCII show as '?'. For example, 0x41424344 reads as "ABCD".
    const auto id = static_cast<std::uint32_t>(fx->uniqueID);
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((id >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

float LoadedPlugin::parameter(VstInt32 index) { return fx ? fx->getParameter(fx, index) : 0.0f; }

void LoadedPlugin::setParameter(VstInt32 index, float value)
{
    if (fx)
        fx->setParameter(fx, index, value);
}

void LoadedPlugin::setSampleRate(float rate)
{
    // hostRate is updated before the dispatch, so a plug-in that asks back during effSetSampleRate
    // gets the new rate.
    hostRate = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void LoadedPlugin::setBlockSize(VstInt32 frames)
{
    hostBlockSize = frames;
    dispatch(effSetBlockSize, 0, frames);
}

void LoadedPlugin::resume()
{
    // Mains-on comes before start-process, and suspend undoes them in reverse order. The resumed
    // flag lets close know whether to suspend.
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    resumed = true;
}

void LoadedPlugin::suspend()
{
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    resumed = false;
}

void LoadedPlugin::process(float** inputs, float** outputs, VstInt32 frames)
{
    // A plug-in without processReplacing leaves the output buffers untouched.
    if (fx && fx->processReplacing)
        fx->processReplacing(fx, inputs, outputs, frames);
}

std::vector<unsigned char> LoadedPlugin::getChunk(bool preset)
{
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
    // A non-positive size or a null pointer means there is no chunk. Otherwise the bytes are
    // copied straight into the returned vector.
    if (size <= 0 || !data)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

VstIntPtr LoadedPlugin::setChunk(const std::vector<unsigned char>& bytes, bool preset)
{
    // The plug-in takes a non-const pointer; give it a copy it may do anything with.
    std::vector<unsigned char> copy(bytes);
    // The size goes in value and the pointer in ptr. An empty chunk is passed as a null pointer
    // with size 0.
    return dispatch(effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(copy.size()),
                    copy.empty() ? nullptr : copy.data());
}

std::vector<Automation> LoadedPlugin::automations() const
{
    std::vector<Automation> values;
    // This filters the copy that edits took under the lock, so the lock is not held while
    // filtering.
    for (const Automation& a : edits())
        if (a.kind == Automation::kValue)
            values.push_back(a);
    return values;
}

std::vector<Automation> LoadedPlugin::edits() const
{
    std::lock_guard<std::mutex> lock(automationMutex);
    return automationLog;
}

void LoadedPlugin::clearAutomations()
{
    std::lock_guard<std::mutex> lock(automationMutex);
    automationLog.clear();
}

} // namespace mirox::host

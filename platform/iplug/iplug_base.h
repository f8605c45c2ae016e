// Our IPlug-style plug-in base, standing on the same VST 2.4 record, entry and dispatcher as
// the SDK-style plug-ins (platform/vst). A plug-in derives from IPlugVST and overrides the
// four operations of the base below: its destructor, Reset, OnParamChange and
// ProcessDoubleReplacing.
//
// When the layer calls the plug-in:
// - OnParamChange(i): after a host or editor write of parameter i; for every index in turn
//   when the host opens the plug-in (before any processing) and when it selects the preset.
//   Never during construction.
// - Reset(): when the host sets the sample rate or the block size, and when it switches the
//   plug-in off.
// - ProcessDoubleReplacing: on the audio thread, with 2 double inputs and 2 double outputs
//   converted from the host's floats, at most the host's block size at a time.
//
// The plug-in mutex (recursive) serialises all of these. Heavy host changes (rate, block size,
// switching, opening, preset selection) take it and wait; the audio thread only try-locks it,
// and skips a block cleanly (silence) that meets such a change. A parameter write from another
// thread stores the value at once and never costs a block: its OnParamChange runs at once when
// no audio is running, and otherwise at the start of the next frame on the audio thread, in the
// order the writes came.
#pragma once

#include "audioeffect.h"
#include "iparam.h"
#include "param_change_queue.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// What the entry knows about the instance it creates.
struct IPlugInstanceInfo {
    audioMasterCallback mVSTHostCallback = nullptr;
    // The module (library) the plug-in lives in: HMODULE on Windows, the load address elsewhere.
    void* mModuleHandle = nullptr;
};

class IGraphics;

// What the layer needs of an attached editor; IGraphics is one.
class IPlugEditorLink {
public:
    virtual ~IPlugEditorLink() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Into the host's parent window (an X11 window id or an HWND).
    virtual bool OpenWindow(void* parentWindow) = 0;
    virtual void CloseWindow() = 0;
    // Host's editor idle, on its interface thread.
    virtual void Idle() = 0;
    // A parameter changed outside the editor; any thread. Moves the controls bound to it.
    virtual void SetParameterFromPlug(int paramIdx, double value, bool normalized) = 0;
};

class IPlugBase : public AudioEffectX {
public:
    IPlugBase(IPlugInstanceInfo instanceInfo, int nParams, const char* channelIOStr, int nPresets,
              const char* effectName, const char* productName, const char* mfrName, int vendorVersion,
              int uniqueID, int mfrID, int latency, bool plugDoesMidi, bool plugDoesChunks, bool plugIsInst,
              int plugScChans);
    ~IPlugBase() override;

    // The plug-in's own operations.
    virtual void Reset() {}
    virtual void OnParamChange(int paramIdx) { (void)paramIdx; }
    // Default: the inputs pass unchanged.
    virtual void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames);

    int NParams() const { return static_cast<int>(params.size()); }
    // Null for an index outside 0 .. NParams() - 1.
    IParam* GetParam(int paramIdx);
    const IParam* GetParam(int paramIdx) const;
    double GetSampleRate() const { return static_cast<double>(sampleRate); }
    int GetBlockSize() const { return blockSize; }
    int GetUniqueID() const { return cEffect.uniqueID; }
    int GetMfrID() const { return mfrID; }
    const IPlugInstanceInfo& GetInstanceInfo() const { return instanceInfo; }

    // The plug-in mutex: recursive; the same lock the VST layer's dispatcher holds.
    ChangeLock& GetMutex() { return changeLock(); }

    // Presets hold parameter values. MakeDefaultPreset adds nPresets presets with the current
    // values; EnsureDefaultPreset makes one when there is none. The host's program count
    // follows the presets.
    void MakeDefaultPreset(const char* name, int nPresets);
    void EnsureDefaultPreset();
    int NPresets() const { return static_cast<int>(presets.size()); }
    // Restores the preset's values and calls OnParamChange for every index.
    bool RestorePreset(int index);

    // The editor, owned from here on and deleted with the plug-in.
    void AttachGraphics(IGraphics* graphics);
    IPlugEditorLink* GetEditorLink() const { return editorLink.get(); }
    IGraphics* GetGUI() const { return graphics; }

    // An editor gesture: stores the value, has OnParamChange run (at once or in the next
    // frame, as for host writes), and reports the value to the host.
    void SetParameterFromGUI(int paramIdx, double normalizedValue);
    // Tell the host a gesture starts or ends (automation recording, undo grouping).
    void BeginInformHostOfParamChange(int paramIdx);
    void EndInformHostOfParamChange(int paramIdx);

protected:
    // Attaches any editor link (AttachGraphics passes its IGraphics here).
    void AttachEditorLink(std::unique_ptr<IPlugEditorLink> link, IGraphics* asGraphics);

    // A parameter was written outside the audio frame: runs or queues its OnParamChange.
    void ParamChangedOutside(int paramIdx);
    // Runs the queued OnParamChange calls; the caller holds the mutex.
    void ApplyPendingParamChanges();
    // Resizes the double buffers of the processing bridge (not on the audio path).
    void SizeScratch(int frames);
    // The processing bridge: floats to doubles and back, sliced to the scratch size.
    void ProcessFloatsAsDoubles(float** inputs, float** outputs, int frames);
    void TellEditor(int paramIdx);
    void TellEditorAll();

    // Set while the host may be running audio frames (switched on, or has processed).
    std::atomic<bool> audioRunning{false};

private:
    struct Preset {
        char name[kVstMaxProgNameLen + 1];
        std::vector<double> values;
    };

    IPlugInstanceInfo instanceInfo;
    char effectName[kVstMaxEffectNameLen + 1];
    char productName[kVstMaxProductStrLen + 1];
    char vendorName[kVstMaxVendorStrLen + 1];
    int vendorVersion;
    int mfrID;
    bool doesMidi;
    std::vector<std::unique_ptr<IParam>> params;
    std::vector<Preset> presets;
    std::unique_ptr<IPlugEditorLink> editorLink;
    IGraphics* graphics = nullptr;
    AEffEditor* editorBridge = nullptr;

    ParamChangeQueue pending;
    // Writes that found the queue full: each index flagged once, applied after the queue.
    std::unique_ptr<std::atomic<bool>[]> overflowFlags;
    std::atomic<bool> overflowed{false};

    std::vector<double> scratchIn[2];
    std::vector<double> scratchOut[2];

    friend class IPlugVST;
};

// The VST 2.4 face of IPlugBase: the host's opcodes mapped to the base.
class IPlugVST : public IPlugBase {
public:
    using IPlugBase::IPlugBase;

    void open() override;
    void setSampleRate(float newRate) override;
    void setBlockSize(VstInt32 newSize) override;
    void suspend() override;
    void resume() override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;

    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return vendorVersion; }
    VstInt32 canDo(char* text) override;
};

// Holds the plug-in mutex for a scope.
class IMutexLock {
public:
    explicit IMutexLock(IPlugBase* plug) : lock(plug->GetMutex()) { lock.lock(); }
    ~IMutexLock() { lock.unlock(); }
    IMutexLock(const IMutexLock&) = delete;
    IMutexLock& operator=(const IMutexLock&) = delete;

private:
    ChangeLock& lock;
};

// Supplied by each IPlug-style plug-in: constructs one instance. The layer's entry calls it
// under the process-wide creation lock.
IPlugBase* MakePlug(const IPlugInstanceInfo& instanceInfo);

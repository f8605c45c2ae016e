/*
 * Joins the IPlug-style plug-in to the VST base classes: it owns the parameters and presets,
 * passes the host's editor calls to an attached editor link, and converts the host's float buffers
 * into double frames for ProcessDoubleReplacing. A parameter change from the host or the GUI
 * reaches OnParamChange at once, under the plug-in mutex, when audio is not running; otherwise it
 * waits in a queue that the audio thread drains at the start of each block. When the queue is
 * full, per-parameter flags make the next drain apply the change. The lifecycle calls drain the
 * queue before they act.
 */
#include "iplug_base.h"

#include "host_samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Until the host tells its block size, the bridge converts this many frames at a time.
constexpr int kDefaultScratchFrames = 1024;
// Never more than this: longer calls are sliced, so a host's announced block size, however
// large, cannot make the layer allocate gigabytes (or fail to, inside a host call).
constexpr int kMostScratchFrames = 8192;

// The host's editor calls, handed to the attached editor.
class EditorBridge : public AEffEditor {
public:
    EditorBridge(AudioEffect* plug, IPlugEditorLink* editorLink) : AEffEditor(plug), link(editorLink)
    {
        rect.top = 0;
        rect.left = 0;
        // The panel's size becomes the editor rectangle, narrowed to its 16-bit fields.
        rect.bottom = static_cast<std::int16_t>(link->Height());
        rect.right = static_cast<std::int16_t>(link->Width());
    }
    bool open(void* parentWindow) override
    {
        AEffEditor::open(parentWindow);
        // The base call runs first; the host then sees whether the link could open its window.
        return link->OpenWindow(parentWindow);
    }
    void close() override
    {
        // Reverse order of open: the link detaches its window before the base close runs.
        link->CloseWindow();
        AEffEditor::close();
    }
    void idle() override { link->Idle(); }

private:
    IPlugEditorLink* link;
};

int channelsOf(const char* channelIOStr)
{
    // "1-1 2-2": the widest in-out pair decides; the layer always presents two of each.
    int widest = 2;
    // Each digit is read on its own, and the result never falls below 2: "1-1" gives 2 and "4-4"
    // gives 4.
    for (const char* c = channelIOStr; c && *c; ++c)
        if (*c >= '0' && *c <= '9')
            widest = std::max(widest, *c - '0');
    return widest;
}

} // namespace

IPlugBase::IPlugBase(IPlugInstanceInfo info, int nParams, const char* channelIOStr, int nPresets,
                     const char* effect, const char* product, const char* mfrName, int version, int uniqueID,
                     int mfr, int latency, bool plugDoesMidi, bool plugDoesChunks, bool plugIsInst,
                     int plugScChans)
    : AudioEffectX(info.mVSTHostCallback, std::max(nPresets, 0), std::max(nParams, 0)), instanceInfo(info),
      vendorVersion(version), mfrID(mfr), doesMidi(plugDoesMidi)
{
    (void)plugScChans;
    vst_strncpy(effectName, effect ? effect : "", kVstMaxEffectNameLen);
    vst_strncpy(productName, product ? product : "", kVstMaxProductStrLen);
    vst_strncpy(vendorName, mfrName ? mfrName : "", kVstMaxVendorStrLen);
    for (int i = 0; i < nParams; ++i)
        params.push_back(std::make_unique<IParam>());
    // One flag per parameter, and at least one element, so the array is never empty when there are
    // no parameters.
    overflowFlags = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(std::max(nParams, 1)));
    for (int i = 0; i < std::max(nParams, 1); ++i)
        overflowFlags[i].store(false, std::memory_order_relaxed);

    // Presets come from MakeDefaultPreset; until then the host sees none.
    this->numPrograms = 0;
    // Both the wrapper's count and the count in the host-visible structure are cleared;
    // MakeDefaultPreset raises both again.
    cEffect.numPrograms = 0;
    const int channels = channelsOf(channelIOStr);
    setNumInputs(channels);
    setNumOutputs(channels);
    setUniqueID(uniqueID);
    setInitialDelay(latency);
    // Hosts read this field as the plug-in's own version.
    cEffect.version = version;
    canProcessReplacing();
    programsAreChunks(plugDoesChunks);
    setFlag(effFlagsIsSynth, plugIsInst);
    // Scratch is sized now, so processing works before the host sends its block size.
    SizeScratch(kDefaultScratchFrames);
}

IPlugBase::~IPlugBase()
{
    // The window closes before the link is destroyed; graphics is a raw pointer set with the link
    // and is cleared after it.
    if (editorLink)
        editorLink->CloseWindow();
    editorLink.reset();
    graphics = nullptr;
}

void IPlugBase::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames)
{
    // The default passes channels 0 and 1 straight through and copies nothing when the host
    // processes in place.
    for (int c = 0; c < 2; ++c)
        if (inputs[c] != outputs[c])
            std::memcpy(outputs[c], inputs[c], sizeof(double) * static_cast<size_t>(std::max(nFrames, 0)));
}

IParam* IPlugBase::GetParam(int paramIdx)
{
    return paramIdx >= 0 && paramIdx < NParams() ? params[static_cast<size_t>(paramIdx)].get() : nullptr;
}

const IParam* IPlugBase::GetParam(int paramIdx) const
{
    return paramIdx >= 0 && paramIdx < NParams() ? params[static_cast<size_t>(paramIdx)].get() : nullptr;
}

void IPlugBase::MakeDefaultPreset(const char* name, int nPresets)
{
    // Each call appends nPresets copies of the current values under one name, so a second call
    // adds presets and replaces none.
    for (int p = 0; p < nPresets; ++p) {
        Preset preset;
        std::memset(preset.name, 0, sizeof(preset.name));
        vst_strncpy(preset.name, name ? name : "", kVstMaxProgNameLen);
        for (const auto& param : params)
            preset.values.push_back(param->Value());
        presets.push_back(std::move(preset));
    }
    this->numPrograms = NPresets();
    cEffect.numPrograms = NPresets();
}

void IPlugBase::EnsureDefaultPreset()
{
    if (presets.empty())
        MakeDefaultPreset("Default", 1);
}

bool IPlugBase::RestorePreset(int index)
{
    if (index < 0 || index >= NPresets())
        return false;
    IMutexLock lock(this);
    // Changes waiting in the queue are applied first, so nothing older than the preset remains
    // queued. Afterwards every parameter gets OnParamChange and the editor is sent every value.
    ApplyPendingParamChanges();
    const Preset& preset = presets[static_cast<size_t>(index)];
    for (int i = 0; i < NParams(); ++i)
        params[static_cast<size_t>(i)]->Set(preset.values[static_cast<size_t>(i)]);
    curProgram = index;
    for (int i = 0; i < NParams(); ++i)
        OnParamChange(i);
    TellEditorAll();
    return true;
}

void IPlugBase::AttachEditorLink(std::unique_ptr<IPlugEditorLink> link, IGraphics* asGraphics)
{
    if (!link)
        return;
    // A second attach replaces the earlier one: the old bridge is deleted before the move releases
    // the old link that it points to.
    delete editorBridge;
    editorLink = std::move(link);
    graphics = asGraphics;
    // The bridge registers itself as the effect's editor (has-editor flag); the VST base
    // deletes it with the plug-in.
    editorBridge = new EditorBridge(this, editorLink.get());
}

void IPlugBase::SetParameterFromGUI(int paramIdx, double normalizedValue)
{
    IParam* param = GetParam(paramIdx);
    // An unknown index or a value that is not finite is dropped before the host hears of it. The
    // host is sent the stored value, which limiting and rounding may have changed from the value
    // given.
    if (!param || !param->SetNormalized(normalizedValue))
        return;
    ParamChangedOutside(paramIdx);
    callHost(audioMasterAutomate, paramIdx, 0, nullptr, static_cast<float>(param->GetNormalized()));
}

void IPlugBase::BeginInformHostOfParamChange(int paramIdx)
{
    if (GetParam(paramIdx))
        beginEdit(paramIdx);
}

void IPlugBase::EndInformHostOfParamChange(int paramIdx)
{
    if (GetParam(paramIdx))
        endEdit(paramIdx);
}

void IPlugBase::ParamChangedOutside(int paramIdx)
{
    // No audio running: nothing to collide with, so the change runs now, after whatever an
    // earlier write left waiting. (Waiting here is fine: this is not the audio thread's frame.)
    if (!audioRunning.load(std::memory_order_acquire)) {
        IMutexLock lock(this);
        ApplyPendingParamChanges();
        OnParamChange(paramIdx);
        return;
    }
    // Audio may be running: the audio thread applies it at the start of its next frame.
    if (!pending.Push(paramIdx)) {
        // With the queue full, the parameter's flag and the shared flag are set, so the next drain
        // calls OnParamChange once for it, however many pushes failed.
        overflowFlags[paramIdx].store(true, std::memory_order_release);
        overflowed.store(true, std::memory_order_release);
    }
}

void IPlugBase::ApplyPendingParamChanges()
{
    int index;
    // The queue is emptied first; the flags are scanned only when the shared flag shows that a
    // push failed.
    while (pending.Pop(index))
        OnParamChange(index);
    if (overflowed.exchange(false, std::memory_order_acq_rel))
        for (int i = 0; i < NParams(); ++i)
            if (overflowFlags[i].exchange(false, std::memory_order_acq_rel))
                OnParamChange(i);
}

void IPlugBase::SizeScratch(int frames)
{
    // Clamped to 1..8192 frames: a block of 20000 still works, processed in slices of 8192, 8192
    // and 3616.
    const size_t size = static_cast<size_t>(std::clamp(frames, 1, kMostScratchFrames));
    for (int c = 0; c < 2; ++c) {
        scratchIn[c].assign(size, 0.0);
        scratchOut[c].assign(size, 0.0);
    }
}

void IPlugBase::ProcessFloatsAsDoubles(float** inputs, float** outputs, int frames)
{
    const int slice = static_cast<int>(scratchIn[0].size());
    double* in[2] = {scratchIn[0].data(), scratchIn[1].data()};
    double* out[2] = {scratchOut[0].data(), scratchOut[1].data()};
    const int inputCount = std::min(cEffect.numInputs, 2);
    const int outputCount = std::min(cEffect.numOutputs, 2);
    for (int done = 0; done < frames; done += slice) {
        const int count = std::min(slice, frames - done);
        for (int c = 0; c < 2; ++c) {
            // One input only: the second channel hears the first.
            const float* source = inputs[std::min(c, inputCount - 1)] + done;
            for (int n = 0; n < count; ++n)
                in[c][n] = host_samples::limitInput(source[n]);
        }
        ProcessDoubleReplacing(in, out, count);
        // Only the outputs the effect declares, at most two, are written back.
        for (int c = 0; c < outputCount; ++c)
            for (int n = 0; n < count; ++n)
                outputs[c][done + n] = static_cast<float>(out[c][n]);
    }
}

void IPlugBase::TellEditor(int paramIdx)
{
    if (editorLink)
        if (const IParam* param = GetParam(paramIdx))
            editorLink->SetParameterFromPlug(paramIdx, param->GetNormalized(), true);
}

void IPlugBase::TellEditorAll()
{
    for (int i = 0; i < NParams(); ++i)
        TellEditor(i);
}

// ---- the VST face -------------------------------------------------------------------------

void IPlugVST::open()
{
    IMutexLock lock(this);
    ApplyPendingParamChanges();
    // Every parameter gets OnParamChange, so whatever the plug-in derives from its values is
    // brought up to date when the host opens it.
    for (int i = 0; i < NParams(); ++i)
        OnParamChange(i);
}

void IPlugVST::setSampleRate(float newRate)
{
    if (!(std::isfinite(newRate) && newRate > 0.0f))
        return;
    IMutexLock lock(this);
    ApplyPendingParamChanges();
    AudioEffectX::setSampleRate(newRate);
    Reset();
}

void IPlugVST::setBlockSize(VstInt32 newSize)
{
    if (newSize <= 0)
        return;
    IMutexLock lock(this);
    ApplyPendingParamChanges();
    AudioEffectX::setBlockSize(newSize);
    // Scratch follows the host's block size, within SizeScratch's limits, before Reset.
    SizeScratch(newSize);
    Reset();
}

void IPlugVST::suspend()
{
    IMutexLock lock(this);
    // audioRunning is cleared before the drain, so later changes take the direct path under the
    // lock.
    audioRunning.store(false, std::memory_order_release);
    ApplyPendingParamChanges();
    Reset();
}

void IPlugVST::resume()
{
    IMutexLock lock(this);
    // Changes queued so far are applied before audioRunning is set, from which point new changes
    // go to the queue.
    ApplyPendingParamChanges();
    audioRunning.store(true, std::memory_order_release);
    AudioEffectX::resume();
}

void IPlugVST::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    // The host's entry already holds the mutex (try-locked); a direct caller gets it here.
    IMutexLock lock(this);
    // Set on every block, so a host that never calls resume still sends changes through the queue.
    // The drain runs before the empty-buffer check, so a zero-frame call still applies changes.
    audioRunning.store(true, std::memory_order_release);
    ApplyPendingParamChanges();
    if (sampleFrames <= 0 || !inputs || !outputs)
        return;
    ProcessFloatsAsDoubles(inputs, outputs, sampleFrames);
}

void IPlugVST::setParameter(VstInt32 index, float value)
{
    IParam* param = GetParam(index);
    if (!param || !param->SetNormalized(value))
        return;
    ParamChangedOutside(index);
    // Unlike SetParameterFromGUI, nothing is sent back to the host; only the editor is told of the
    // change.
    TellEditor(index);
}

float IPlugVST::getParameter(VstInt32 index)
{
    const IParam* param = GetParam(index);
    // An unknown index reads as 0.
    return param ? static_cast<float>(param->GetNormalized()) : 0.0f;
}

void IPlugVST::getParameterName(VstInt32 index, char* text)
{
    if (const IParam* param = GetParam(index))
        vst_strncpy(text, param->GetNameForHost(), IParam::kMaxTextLength);
}

void IPlugVST::getParameterLabel(VstInt32 index, char* text)
{
    if (const IParam* param = GetParam(index))
        vst_strncpy(text, param->GetLabelForHost(), IParam::kMaxTextLength);
}

void IPlugVST::getParameterDisplay(VstInt32 index, char* text)
{
    // At most kMaxTextLength characters plus the terminator.
    if (const IParam* param = GetParam(index))
        param->GetDisplayForHost(text, IParam::kMaxTextLength + 1);
}

// An out-of-range program number is ignored, because RestorePreset refuses it.
void IPlugVST::setProgram(VstInt32 program) { RestorePreset(program); }

void IPlugVST::setProgramName(char* name)
{
    if (!name || curProgram < 0 || curProgram >= NPresets())
        return;
    Preset& preset = presets[static_cast<size_t>(curProgram)];
    vst_strncpy(preset.name, name, kVstMaxProgNameLen - 1);
}

void IPlugVST::getProgramName(char* name)
{
    if (curProgram >= 0 && curProgram < NPresets())
        vst_strncpy(name, presets[static_cast<size_t>(curProgram)].name, kVstMaxProgNameLen);
    else
        *name = 0;
}

bool IPlugVST::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    if (index < 0 || index >= NPresets())
        return false;
    vst_strncpy(text, presets[static_cast<size_t>(index)].name, kVstMaxProgNameLen);
    return true;
}

bool IPlugVST::getEffectName(char* name)
{
    vst_strncpy(name, effectName, kVstMaxEffectNameLen);
    return true;
}

bool IPlugVST::getVendorString(char* text)
{
    vst_strncpy(text, vendorName, kVstMaxVendorStrLen);
    return true;
}

bool IPlugVST::getProductString(char* text)
{
    vst_strncpy(text, productName, kVstMaxProductStrLen);
    return true;
}

VstInt32 IPlugVST::canDo(char* text)
{
    if (!text)
        return 0;
    // Only the two MIDI queries are answered yes, and only when the plug-in takes MIDI; every
    // other query gets 0.
    if (doesMidi && (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0))
        return 1;
    return 0;
}

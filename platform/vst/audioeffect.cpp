/*
 * Implements the VST 2.4 base classes. The constructor fills the AEffect record with static entry
 * functions, which recover the AudioEffect from its object field and forward to virtual methods.
 * dispatchEntry holds the change lock around state-changing opcodes and deletes the effect after
 * effClose. processReplacingEntry only try-locks, and writes silence when it cannot get the lock
 * or the buffers are unusable. Both dispatchers check indexes, sizes and pointers before calling
 * overrides, and send text replies through TextScratch; AudioEffectX::dispatcher adds the 2.x
 * opcodes and falls back to the base one.
 */
#include "audioeffect.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define MIROX_HAS_MXCSR 1
#endif

namespace {

// Texts the plug-in writes go to this scratch first, so that the host's buffer receives a
// bounded, terminated copy whatever the plug-in wrote. The scratch starts without any zero,
// so a call that writes nothing leaves the host's buffer untouched.
constexpr int kScratchSize = 512;
// This byte only has to differ from the terminator, so that written() can tell an untouched
// scratch.
constexpr unsigned char kScratchFill = 0xA5;
// Parameter names are written whole up to this many characters (beyond the nominal 8).
constexpr int kParamTextLimit = 15;

struct TextScratch {
    char text[kScratchSize];
    TextScratch() { std::memset(text, kScratchFill, sizeof(text)); }
    // A scratch with no zero anywhere in its 512 bytes counts as not written, so an unterminated
    // text is never copied.
    bool written() const { return std::memchr(text, 0, sizeof(text)) != nullptr; }
    // vst_strncpy terminates at index maxLen at the latest, so up to maxLen + 1 bytes land in dst.
    void copyTo(void* dst, int maxLen) const
    {
        if (dst && written())
            AudioEffect::vst_strncpy(static_cast<char*>(dst), text, maxLen);
    }
};

// The constructor stores the instance in the object field; a null AEffect gives null.
AudioEffect* effectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

// Opcodes that change what the audio block works on: they wait for a running block to end.
bool changesState(VstInt32 opcode)
{
    switch (opcode) {
    case effOpen:
    case effClose:
    case effSetProgram:
    case effSetProgramName:
    case effSetSampleRate:
    case effSetBlockSize:
    case effMainsChanged:
    case effSetChunk:
        return true;
    default:
        return false;
    }
}

// Clears only the output pointers that are non-null, each for frames floats. The count comes from
// the record, so setNumOutputs applies.
void writeSilence(AudioEffect* fx, float** outputs, VstInt32 frames)
{
    if (!outputs)
        return;
    const VstInt32 count = fx->getAeffect()->numOutputs;
    for (VstInt32 c = 0; c < count; ++c)
        if (outputs[c])
            std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));
}

// Both arrays, and every channel pointer the record declares, must be non-null before a block
// runs.
bool buffersUsable(AudioEffect* fx, float** inputs, float** outputs)
{
    const AEffect* e = fx->getAeffect();
    if (!inputs || !outputs)
        return false;
    for (VstInt32 c = 0; c < e->numInputs; ++c)
        if (!inputs[c])
            return false;
    for (VstInt32 c = 0; c < e->numOutputs; ++c)
        if (!outputs[c])
            return false;
    return true;
}

// Flush-to-zero and denormals-are-zero for the duration of a block, where the CPU has them.
class DenormalGuard {
public:
#ifdef MIROX_HAS_MXCSR
    // The guard ORs in the flush-to-zero and denormals-are-zero bits and saves the whole previous
    // word, which the destructor restores. Without MXCSR the class is empty and does nothing.
    DenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040u); }
    ~DenormalGuard() { _mm_setcsr(saved); }

private:
    unsigned int saved;
#endif
};

VstIntPtr VSTCALLBACK dispatchEntry(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                    float opt)
{
    AudioEffect* fx = effectOf(e);
    if (!fx)
        return 0;
    // The lock lives inside the object, so the inner scope releases it before the delete.
    if (opcode == effClose) {
        {
            ChangeGuard guard(fx->changeLock());
            fx->dispatcher(opcode, index, value, ptr, opt);
        }
        delete fx;
        return 1;
    }
    // Opcodes the plug-in serialises itself go through unlocked, so it can prepare slow work
    // first. Opcodes outside changesState never take the lock.
    if (changesState(opcode) && !fx->takesChangeLockItself(opcode)) {
        ChangeGuard guard(fx->changeLock());
        return fx->dispatcher(opcode, index, value, ptr, opt);
    }
    return fx->dispatcher(opcode, index, value, ptr, opt);
}

// This accumulating path runs without the lock or the denormal guard, and it leaves the outputs
// alone when the buffers are unusable.
void VSTCALLBACK processEntry(AEffect* e, float** inputs, float** outputs, VstInt32 frames)
{
    AudioEffect* fx = effectOf(e);
    if (fx && frames > 0 && buffersUsable(fx, inputs, outputs))
        fx->process(inputs, outputs, frames);
}

void VSTCALLBACK processReplacingEntry(AEffect* e, float** inputs, float** outputs, VstInt32 frames)
{
    AudioEffect* fx = effectOf(e);
    if (!fx || frames <= 0)
        return;
    // Existing output buffers get zeros rather than keep whatever the host left in them.
    if (!buffersUsable(fx, inputs, outputs)) {
        writeSilence(fx, outputs, frames);
        return;
    }
    // A change in progress on another thread: skip this block rather than wait for it.
    if (!fx->changeLock().tryLock()) {
        writeSilence(fx, outputs, frames);
        return;
    }
    {
        // The guard's scope ends before unlock, so the register is restored while the lock is
        // still held.
        [[maybe_unused]] DenormalGuard denormals;
        fx->processReplacing(inputs, outputs, frames);
    }
    fx->changeLock().unlock();
}

void VSTCALLBACK setParameterEntry(AEffect* e, VstInt32 index, float value)
{
    AudioEffect* fx = effectOf(e);
    // The index is checked against the record's numParams, so out-of-range host calls never reach
    // the plug-in.
    if (fx && index >= 0 && index < e->numParams)
        fx->setParameter(index, value);
}

float VSTCALLBACK getParameterEntry(AEffect* e, VstInt32 index)
{
    AudioEffect* fx = effectOf(e);
    if (fx && index >= 0 && index < e->numParams)
        return fx->getParameter(index);
    return 0.0f;
}

} // namespace

VstKeyCode keyCodeFromHost(VstInt32 index, VstIntPtr value, float opt)
{
    // A float outside the byte's range has no defined conversion, and a wrapped integer would
    // name another key: anything that does not fit a byte counts as no key, no modifier.
    constexpr int kByteMax = 255;
    // Example: value 300 gives virt 0; opt 3.7 gives modifier 3, because the cast truncates.
    const unsigned char virt = value >= 0 && value <= kByteMax ? static_cast<unsigned char>(value) : 0;
    const unsigned char modifier =
        opt >= 0.0f && opt <= static_cast<float>(kByteMax) ? static_cast<unsigned char>(opt) : 0;
    return {index, virt, modifier};
}

// Registering here gives the effect ownership: ~AudioEffect deletes this editor, so it must be
// allocated with new.
AEffEditor::AEffEditor(AudioEffect* owner) : effect(owner)
{
    if (effect)
        effect->setEditor(this);
}

bool AEffEditor::getRect(ERect** outRect)
{
    *outRect = &rect;
    return true;
}

// The base opens nothing and returns false, yet isOpen reports true afterwards when parentWindow
// was non-null.
bool AEffEditor::open(void* parentWindow)
{
    systemWindow = parentWindow;
    return false;
}

void AEffEditor::close() { systemWindow = nullptr; }

// The record starts with one input and two outputs until the setters change them. processReplacing
// is always installed, but the can-replacing flag stays off until canProcessReplacing.
AudioEffect::AudioEffect(audioMasterCallback master, VstInt32 programs, VstInt32 params)
    : audioMaster(master), numPrograms(programs), numParams(params)
{
    // Zeroing first leaves flags, initialDelay and every field not assigned below at 0.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = fourCharCode("NoEf");
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
    cEffect.processDoubleReplacing = nullptr;
}

AudioEffect::~AudioEffect()
{
    delete editor;
    editor = nullptr;
}

void AudioEffect::setFlag(VstInt32 flag, bool state)
{
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

// Replacing an editor does not delete the previous one.
void AudioEffect::setEditor(AEffEditor* newEditor)
{
    editor = newEditor;
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

VstInt32 AudioEffect::getChunk(void**, bool) { return 0; }

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) { return 0; }

void AudioEffect::process(float**, float**, VstInt32) {}

// With no host callback, every host request answers 0.
VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

// The plug-in's value is current before the host is told, so a host that reads it back during
// audioMasterAutomate sees the new value.
void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 1;
    case effSetProgram:
        // Only programs that exist; a negative index would address memory before the array.
        if (value >= 0 && value < numPrograms)
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        // The name is cut at kVstMaxProgNameLen characters into a local buffer, so setProgramName
        // gets a terminated, writable string.
        if (ptr) {
            char name[kScratchSize];
            vst_strncpy(name, static_cast<const char*>(ptr), kVstMaxProgNameLen);
            setProgramName(name);
        }
        return 0;
    case effGetProgramName: {
        // If the override writes nothing, the host's buffer stays untouched.
        TextScratch scratch;
        getProgramName(scratch.text);
        scratch.copyTo(ptr, kVstMaxProgNameLen);
        return 0;
    }
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName: {
        // Out-of-range indexes return before any scratch exists, so nothing is written to ptr.
        if (index < 0 || index >= numParams)
            return 0;
        TextScratch scratch;
        if (opcode == effGetParamLabel)
            getParameterLabel(index, scratch.text);
        else if (opcode == effGetParamDisplay)
            getParameterDisplay(index, scratch.text);
        else
            getParameterName(index, scratch.text);
        // With a limit of 15, copyTo can write up to 16 bytes into ptr.
        scratch.copyTo(ptr, kParamTextLimit);
        return 0;
    }
    case effSetSampleRate:
        // A rate of 0, below 0 or not finite would poison every design: keep the last one.
        if (std::isfinite(opt) && opt > 0.0f)
            setSampleRate(opt);
        return 0;
    // value is pointer-sized; anything above INT_MAX would wrap in the cast, so it is dropped
    // along with zero and negatives.
    case effSetBlockSize:
        if (value > 0 && value <= INT_MAX)
            setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (editor && ptr)
            return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen:
        return editor ? (editor->open(ptr) ? 1 : 0) : 0;
    case effEditClose:
        if (editor)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor)
            editor->idle();
        return 0;
    case effGetChunk:
        if (!ptr)
            return 0;
        // A nonzero index asks for a single preset instead of the bank; the override's byte count
        // is returned as is.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        // value carries the byte count; zero, negative and over-INT_MAX sizes are refused before
        // the plug-in sees them.
        if (!ptr || value <= 0 || value > INT_MAX)
            return 0;
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    // Events are accepted and ignored.
    case effProcessEvents:
        return 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed: {
        // index is the program; value is passed through as the first argument of
        // getProgramNameIndexed.
        if (index < 0 || index >= numPrograms)
            return 0;
        TextScratch scratch;
        // The result follows the override, but any text it wrote is copied either way.
        const bool known = getProgramNameIndexed(static_cast<VstInt32>(value), index, scratch.text);
        scratch.copyTo(ptr, kVstMaxProgNameLen);
        return known ? 1 : 0;
    }
    case effGetPlugCategory:
        return getPlugCategory();
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString: {
        TextScratch scratch;
        bool known;
        // The vendor string keeps this default limit; the other two replace it.
        int limit = kVstMaxVendorStrLen;
        if (opcode == effGetEffectName) {
            known = getEffectName(scratch.text);
            limit = kVstMaxEffectNameLen;
        } else if (opcode == effGetVendorString) {
            known = getVendorString(scratch.text);
        } else {
            known = getProductString(scratch.text);
            limit = kVstMaxProductStrLen;
        }
        scratch.copyTo(ptr, limit);
        return known ? 1 : 0;
    }
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo:
        return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effGetVstVersion:
        return getVstVersion();
    case effSetEditKnobMode:
        return editor ? (editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0) : 0;
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!editor)
            return 0;
        VstKeyCode key = keyCodeFromHost(index, value, opt);
        return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
    }
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetProcessPrecision:
        return value == 0 ? 1 : 0; // 32-bit float processing only
    default:
        // Every state-changing opcode reaches the base dispatcher through this fallback.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

// Asks the host for MIDI only when canDo answers 1. The base canDo answers 0, so the base asks
// nothing. The feature text sits in a writable array because canDo takes char*.
void AudioEffectX::resume()
{
    char wantsEvents[] = "receiveVstMidiEvent";
    if (canDo(wantsEvents) == 1)
        callHost(audioMasterWantMidi, 0, 1);
}

// Both report whether the host answered nonzero, so they give false when there is no host
// callback.
bool AudioEffectX::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }
bool AudioEffectX::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }


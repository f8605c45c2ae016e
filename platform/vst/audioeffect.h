// Our VST 2.4 plug-in base classes. The host sees only the AEffect record; these classes
// give the plug-ins the calls they override and the defaults they rely on.
#pragma once

#include "change_lock.h"
#include "vst_abi.h"

class AudioEffect;

struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;
    unsigned char modifier;
};

// The key event of the editor key opcodes: the character comes in the index, the virtual key
// in the value and the modifier bits in the float argument.
VstKeyCode keyCodeFromHost(VstInt32 index, VstIntPtr value, float opt);

// Base of every editor. The constructor registers the editor with its effect (which sets
// the has-editor flag); the effect deletes its editor when it is destroyed.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr);
    virtual ~AEffEditor() {}

    virtual AudioEffect* getEffect() { return effect; }
    // Hands the host a pointer to our own rectangle, which stays valid while we live.
    virtual bool getRect(ERect** outRect);
    virtual bool open(void* parentWindow);
    virtual void close();
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode&) { return false; }
    virtual bool onKeyUp(VstKeyCode&) { return false; }
    virtual bool onWheel(float) { return false; }
    virtual bool setKnobMode(VstInt32) { return false; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
    ERect rect = {0, 0, 0, 0};
};

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();

    // The host's entry into the plug-in; effClose deletes the object.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}

    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { *name = 0; }

    virtual void getParameterLabel(VstInt32, char*) {}
    virtual void getParameterDisplay(VstInt32, char*) {}
    virtual void getParameterName(VstInt32, char*) {}

    virtual VstInt32 getChunk(void** data, bool isPreset = false);
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false);

    virtual void setParameter(VstInt32, float) {}
    virtual float getParameter(VstInt32) { return 0.0f; }
    // Sets the value through the plug-in's own setParameter, then reports it to the host.
    virtual void setParameterAutomated(VstInt32 index, float value);

    virtual void setSampleRate(float newRate) { sampleRate = newRate; }
    virtual void setBlockSize(VstInt32 newSize) { blockSize = newSize; }
    virtual void suspend() {}
    virtual void resume() {}

    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;

    virtual AEffect* getAeffect() { return &cEffect; }
    virtual void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }

    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }

    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);

    // Heavy changes take this lock; processReplacing is skipped while another thread holds it.
    ChangeLock& changeLock() { return stateLock; }
    // True for a state-changing opcode (program, chunk, rate) that the plug-in serialises
    // itself, because it prepares heavy work (file reads) before taking the lock; the layer
    // then calls it without holding the lock.
    virtual bool takesChangeLockItself(VstInt32 opcode) { return (void)opcode, false; }

    // Number-to-text routines: at most maxLen visible characters, "." as the decimal point in
    // any locale, terminator right after the text.
    static void float2string(float value, char* text, VstInt32 maxLen);
    static void dB2string(float value, char* text, VstInt32 maxLen);
    static void int2string(VstInt32 value, char* text, VstInt32 maxLen);
    // Copies at most maxLen characters and always terminates, at index maxLen at the latest.
    static char* vst_strncpy(char* dst, const char* src, VstInt32 maxLen);

protected:
    void setFlag(VstInt32 flag, bool state);

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    AEffect cEffect;

private:
    ChangeLock stateLock;
};

// The 2.x level: more opcodes with their defaults, and more host helpers.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
        : AudioEffect(audioMaster, numPrograms, numParams)
    {
    }

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    void resume() override;

    virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
    virtual bool canParameterBeAutomated(VstInt32 index) { return index >= 0 && index < numParams; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstInt32 canDo(char*) { return 0; }
    virtual VstInt32 getPlugCategory() { return kPlugCategEffect; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }

    bool beginEdit(VstInt32 index);
    bool endEdit(VstInt32 index);
};

// Supplied by each plug-in: allocates one instance, or returns null.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);

// A small gain effect on our VST layer, built only for the tests: it exercises every path
// of the layer that a host reaches (texts of every kind, programs, chunks, automation, the
// change lock) without the weight of a real plug-in. Its texts are deliberately longer
// than the host limits so that the tests can see the layer bound them.
#include "audioeffect.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

namespace fixture {

enum Param : VstInt32 { kGain, kQuality, kLongName, kHugeDisplay, kNumParams };
constexpr VstInt32 kNumPrograms = 3;
constexpr VstInt32 kUniqueId = fourCharCode("MxFx");
constexpr VstInt32 kVendorVersion = 1234;

// 40 characters: beyond the effect-name limit of 32.
constexpr const char* kEffectName = "Mirox_Fixture_Gain_Effect_Name_Is_Longer";
// 70 characters: beyond the vendor and product limit of 64.
constexpr const char* kVendor = "Mirox Plugins test vendor string that runs on past sixty-four chars..";
constexpr const char* kProduct = "Mirox fixture product string that is also longer than sixty-four chars";
constexpr const char* kParamNames[kNumParams] = {"Gain", "Quality", "A parameter name of 31 chars...", "Huge"};
constexpr const char* kProgramNames[kNumPrograms] = {"Unity", "Quiet",
                                                     "A program name that is far too long for hosts"};
constexpr float kProgramGains[kNumPrograms] = {1.0f, 0.25f, 0.5f};

// A chunk record whose flags carry this bit makes its load wait under the change lock until
// the test lets it go, standing in for a heavy load (an impulse install, a long redesign):
// the test asks whether a load waits, and lets it finish, through vendor-specific requests.
constexpr VstInt32 kSlowLoadFlag = 1;
constexpr VstIntPtr kSlowLoadWaitingRequest = fourCharCode("Wait");
constexpr VstIntPtr kSlowLoadReleaseRequest = fourCharCode("Rels");
constexpr auto kSlowLoadPoll = std::chrono::microseconds(50);

constexpr VstIntPtr kAutomateRequest = fourCharCode("Auto");

// The design table stands in for a plug-in's coefficient sets: every heavy change rewrites
// all of it, one entry at a time, and the audio block checks it is whole. A block that ever
// sees a half-written table outputs NaN, which the tests look for.
constexpr int kDesignSize = 64;

struct ProgramRecord {
    char name[24];
    float values[kNumParams];
    VstInt32 flags;
};

class FixtureEffect : public AudioEffectX {
public:
    explicit FixtureEffect(audioMasterCallback master) : AudioEffectX(master, kNumPrograms, kNumParams)
    {
        std::memset(programs, 0, sizeof(programs));
        for (VstInt32 p = 0; p < kNumPrograms; ++p) {
            vst_strncpy(programs[p].name, kProgramNames[p], sizeof(programs[p].name) - 1);
            programs[p].values[kGain] = kProgramGains[p];
        }
        setProgram(0);
        setNumInputs(2);
        setNumOutputs(2);
        setUniqueID(kUniqueId);
        canProcessReplacing();
        programsAreChunks();
    }

    void setSampleRate(float rate) override
    {
        AudioEffectX::setSampleRate(rate);
        redesign();
    }

    void setProgram(VstInt32 index) override
    {
        ChangeGuard guard(changeLock());
        curProgram = index;
        for (VstInt32 i = 0; i < kNumParams; ++i)
            setParameter(i, programs[index].values[i]);
        redesign();
    }

    void setProgramName(char* name) override
    {
        vst_strncpy(programs[curProgram].name, name, sizeof(programs[curProgram].name) - 1);
    }
    // The record's name field holds 23 characters; the host's limit is 24.
    void getProgramName(char* name) override { std::memcpy(name, programs[curProgram].name, 24); name[24] = 0; }
    bool getProgramNameIndexed(VstInt32, VstInt32 index, char* text) override
    {
        // Writes the long table name unbounded; the layer must cut it for the host.
        std::strcpy(text, kProgramNames[index]);
        return true;
    }

    void setParameter(VstInt32 index, float value) override
    {
        values[index] = value;
        programs[curProgram].values[index] = value;
        if (index == kQuality) {
            // A switch whose write redesigns, as some amps do inside setParameter.
            ChangeGuard guard(changeLock());
            redesign();
        }
    }
    float getParameter(VstInt32 index) override { return values[index]; }

    void getParameterName(VstInt32 index, char* text) override { std::strcpy(text, kParamNames[index]); }
    void getParameterLabel(VstInt32 index, char* text) override
    {
        if (index == kGain)
            std::strcpy(text, "dB");
        // Other parameters have no unit and write nothing at all.
    }
    void getParameterDisplay(VstInt32 index, char* text) override
    {
        const float v = values[index];
        switch (index) {
        case kGain:
            dB2string(v, text, kVstMaxParamStrLen);
            break;
        case kQuality:
            int2string(v >= 0.5f ? 1 : 0, text, kVstMaxParamStrLen);
            break;
        case kLongName:
            float2string(v, text, kVstMaxParamStrLen);
            break;
        default:
            // A careless display: far longer than any host buffer limit.
            std::strcpy(text, "0123456789abcdefghijklmnopqrstuvwxyz");
            break;
        }
    }

    VstInt32 getChunk(void** data, bool isPreset) override
    {
        if (isPreset) {
            *data = &programs[curProgram];
            return sizeof(ProgramRecord);
        }
        *data = programs;
        return sizeof(programs);
    }

    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override
    {
        const size_t expected = isPreset ? sizeof(ProgramRecord) : sizeof(programs);
        if (static_cast<size_t>(byteSize) != expected)
            return 0;
        ProgramRecord* target = isPreset ? &programs[curProgram] : programs;
        std::memcpy(target, data, expected);
        bool slow = false;
        for (size_t r = 0; r < expected / sizeof(ProgramRecord); ++r)
            slow = slow || (target[r].flags & kSlowLoadFlag) != 0;
        if (slow) {
            slowLoadWaiting = true;
            while (!slowLoadReleased.exchange(false))
                std::this_thread::sleep_for(kSlowLoadPoll);
            slowLoadWaiting = false;
        }
        setProgram(curProgram);
        return 1;
    }

    bool getEffectName(char* name) override { return copyUnbounded(name, kEffectName); }
    bool getVendorString(char* text) override { return copyUnbounded(text, kVendor); }
    bool getProductString(char* text) override { return copyUnbounded(text, kProduct); }
    VstInt32 getVendorVersion() override { return kVendorVersion; }
    // One second of tail: it also lets a host read back the rate the plug-in works at.
    VstInt32 getGetTailSize() override { return static_cast<VstInt32>(sampleRate); }

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override
    {
        // The tests' stand-in for an editor gesture: a host cannot otherwise make a plug-in
        // report an automated value.
        if (opcode == effVendorSpecific && value == kAutomateRequest) {
            setParameterAutomated(index, opt);
            return 1;
        }
        if (opcode == effVendorSpecific && value == kSlowLoadWaitingRequest)
            return slowLoadWaiting.load() ? 1 : 0;
        if (opcode == effVendorSpecific && value == kSlowLoadReleaseRequest) {
            slowLoadReleased = true;
            return 1;
        }
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }

    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override
    {
        const float first = design[0];
        bool whole = true;
        for (int k = 1; k < kDesignSize; ++k)
            whole = whole && design[k] == first;
        const float gain = whole ? static_cast<float>(values[kGain]) : std::nanf("");
        for (VstInt32 i = 0; i < frames; ++i) {
            outputs[0][i] = inputs[0][i] * gain;
            outputs[1][i] = inputs[1][i] * gain;
        }
    }

private:
    static bool copyUnbounded(char* dst, const char* src)
    {
        std::strcpy(dst, src);
        return true;
    }

    // Rewrites the whole table slowly enough that an unserialised block would catch it
    // half done.
    void redesign()
    {
        ++designGeneration;
        for (int k = 0; k < kDesignSize; ++k) {
            design[k] = static_cast<float>(designGeneration) + sampleRate * 1e-6f;
            std::this_thread::yield();
        }
    }

    ProgramRecord programs[kNumPrograms];
    std::atomic<bool> slowLoadWaiting{false};
    std::atomic<bool> slowLoadReleased{false};
    Relaxed<float> values[kNumParams];
    float design[kDesignSize] = {};
    unsigned designGeneration = 0;
};

} // namespace fixture

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) fixture::FixtureEffect(audioMaster);
}

// The head amplifier: three voicings (Clean, Crunch, Overdrive) with their own knob
// memories, run at 2, 4 or 8 times the host rate.
#pragma once

#include "program_bank_effect.h"
#include "head_amp_model.h"
#include "head_identity.h"
#include "head_parameters.h"
#include "head_program_record.h"
#include "head_side_state.h"

namespace head {

// A voicing's working knob memory; the Clean and Crunch memories use the first ten fields.
struct VoicingMemory {
    double field[kOverdriveMemorySize];
};

class Pelvo : public ProgramBankEffect<HeadProgramRecord, kProgramCount> {
public:
    explicit Pelvo(audioMasterCallback audioMaster);

    // Chooses the oversampling factor and designs every rate-dependent block of both sides.
    // Takes the change lock: never runs while a block is being processed.
    void setSampleRate(float newRate) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    // The same bits as processReplacing, the stereo sides run one after the other rather than
    // in vector lanes: the reference the lane path is checked against.
    void processReplacingSidesInTurn(float** inputs, float** outputs, VstInt32 sampleFrames);

    // Stores a value, applies the voicing memories, then updates the editor. Any thread.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;

    int getOversamplingFactor() const { return oversamplingFactor; }
    double getOversampledRate() const { return oversampledRate; }
    Voicing activeVoicing() const;
    // Read-only views for tests and the editor.
    const VoicingMemory& workingMemory(Voicing v) const { return memories[static_cast<int>(v)]; }
    const HeadSideState& side(int s) const { return sides[s]; }

private:
    void initPrograms();
    void recallProgram(VstInt32 index) override;
    void recallMemory(Voicing v);
    // Stores x in the record slot and the live value of a parameter.
    void storeValue(RecordSlot slot, float x);
    // Stores x in a field of the active voicing's memory, record and working copy alike.
    void storeInMemory(Voicing v, int field, float x);
    void storeKnob(VstInt32 index, float x);
    void updateEditor(VstInt32 index, float value);

    // The head's side of the shared frame: block copies of the knobs, the amp model on each
    // oversampled pair and the output gain.
    struct Engine;
    // The amp model on one oversampled pair, earlier sample first.
    void ampModel(HeadSideState& side, float& p, float& q, const AmpBlockValues& values);
    AmpSwitches currentSwitches() const;
    template <bool InLanes> void render(float** inputs, float** outputs, VstInt32 sampleFrames);

    // Written by setParameter on any thread, read by the audio block: relaxed atomics.
    Relaxed<float> liveValues[kSlotCount];
    VoicingMemory memories[3] = {};
    Relaxed<int> overdrive;
    Relaxed<int> crunch;
    Relaxed<int> boost;
    Relaxed<int> bright;
    Relaxed<int> stereo;
    Relaxed<int> highQuality;

    // Written only under the change lock, so the audio block reads them plainly.
    int oversamplingFactor = 0;
    double oversampledPeriod = 0.0;
    double oversampledRate = 0.0;
    // The rate the triode stages last got their coefficients for.
    double stageRate = 0.0;

    HeadSideState sides[2] = {};
};

} // namespace head

// The Ulvren two-channel preamplifier: a parallel channel of two stages blended by Mix PLS,
// and a serial channel of three stages with KVT Boost, each channel with its own knob
// memory, run at 2, 4 or 8 times the host rate.
#pragma once

#include "program_bank_effect.h"
#include "preamp_chain.h"
#include "ulvren_identity.h"
#include "ulvren_parameters.h"
#include "ulvren_program_record.h"
#include "ulvren_side_state.h"

namespace ulvren {

class Ulvren : public ProgramBankEffect<UlvrenProgramRecord, kProgramCount> {
public:
    explicit Ulvren(audioMasterCallback audioMaster);

    // Chooses the oversampling factor and designs every rate-dependent block of both sides.
    // Takes the change lock: never runs while a block is being processed.
    void setSampleRate(float newRate) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    // The same bits as processReplacing, the stereo sides run one after the other rather than
    // in vector lanes: the reference the lane path is checked against.
    void processReplacingSidesInTurn(float** inputs, float** outputs, VstInt32 sampleFrames);

    // Stores a value, applies the channel memories, then updates the editor. Any thread.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;

    int getOversamplingFactor() const { return oversamplingFactor; }
    double getOversampledRate() const { return oversampledRate; }
    double getDriveGain() const { return loadRelaxed(driveGainValue); }
    Channel activeChannel() const { return loadRelaxed(channel) == 1 ? kSerialChannel : kParallelChannel; }
    // Read-only views for tests and the editor.
    const UlvrenChannelMemory& workingMemory(Channel c) const { return memories[c]; }
    const UlvrenSideState& side(Side s) const { return sides[s]; }

private:
    void initPrograms();
    void recallProgram(VstInt32 index) override;
    void recallMemory(Channel c);
    // Stores x in the record slot and the live value of a parameter.
    void storeValue(VstInt32 index, float x);
    // Stores a knob in the live value, the record and the active channel's memory (record
    // and working copy alike).
    void storeKnob(VstInt32 index, float x);
    void updateEditor(VstInt32 index, float value);

    // The Ulvren's side of the shared frame: block copies of the knobs, the pair treatment
    // on each oversampled pair and the output gain.
    struct Engine;
    template <bool InLanes> void render(float** inputs, float** outputs, VstInt32 sampleFrames);

    // Written by setParameter on any thread, read by the audio block: relaxed atomics.
    float liveValues[kParamCount] = {};
    UlvrenChannelMemory memories[2] = {};
    int channel = 0;
    int stereo = 0;
    int highQuality = 0;
    int boost = 0;

    // Written only under the change lock, so the audio block reads them plainly.
    int oversamplingFactor = 0;
    double oversampledRate = 0.0;
    double oversampledPeriod = 0.0;
    // The rate the triode stages last got their coefficients for.
    double stageRate = 0.0;

    double driveGainValue = 0.0;

    UlvrenSideState sides[2] = {};
};

} // namespace ulvren

// The Torvig amplifier: two channels of four triode stages each, with their own memories of
// ten knob and switch settings, run at 2, 4 or 8 times the host rate.
#pragma once

#include "program_bank_effect.h"
#include "torvig_chain.h"
#include "torvig_identity.h"
#include "torvig_parameters.h"
#include "torvig_program_record.h"
#include "torvig_side_state.h"

namespace torvig {

class Pelvo : public ProgramBankEffect<TorvigProgramRecord, kProgramCount> {
public:
    explicit Pelvo(audioMasterCallback audioMaster);

    // Chooses the oversampling factor and designs every rate-dependent block of both sides.
    // Takes the change lock: never runs while a block is being processed on another thread.
    void setSampleRate(float newRate) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    // The same bits as processReplacing, the stereo sides run one after the other rather than
    // in vector lanes: the reference the lane path is checked against.
    void processReplacingSidesInTurn(float** inputs, float** outputs, VstInt32 sampleFrames);

    // Stores a value, keeps the channel memories, then updates the editor. Any thread.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;

    // Read-only views for tests, tools and benchmarks.
    int getOversamplingFactor() const { return oversamplingFactor; }
    double getOversampledRate() const { return oversampledRate; }
    bool channel2Active() const { return loadRelaxed(channel2) != 0; }
    bool redesignRequested() const { return loadRelaxed(redesignPending) != 0; }
    double smoothedInputGain() const { return inputGain; }
    double smoothedDrive() const { return driveValue; }
    double driveTargetValue() const { return loadRelaxed(driveTarget); }
    double contourGainValue() const { return loadRelaxed(contourGain); }
    const TorvigSideState& side(int s) const { return sides[s]; }

protected:
    // Designs both sides at the chosen rate. A step of its own so a test can act while a
    // redesign runs.
    virtual void designSides(double rate, double period);

private:
    struct Engine;

    void initPrograms();
    void recallProgram(VstInt32 index) override;
    void recallChannel();
    void updateEditor(VstInt32 index, float value);
    // The values the chain reads, taken once per oversampled pair.
    ChainValues chainValues() const;

    // Written by setParameter on any thread, read by the audio block: relaxed atomics.
    float liveValues[kParamCount] = {};
    int stereo = 0;
    int highQuality = 0;
    int redesignPending = 0;
    int stackVariant = 0;
    int channel2 = 0;
    int lead = 0;

    // Written only under the change lock, so the audio block reads them plainly.
    int oversamplingFactor = 0;
    double oversampledPeriod = 0.0;
    double oversampledRate = 0.0;

    // Owned by the audio block.
    double inputGain = 0.0;
    double driveValue = 0.0;

    // Derived from the knobs by setParameter: relaxed atomics.
    double contourGain = 0.0;
    double presence = 0.0;
    double inputTarget = 0.0;
    double driveTarget = 0.0;
    double low = 0.0;
    double mid = 0.0;
    double high = 0.0;
    double contour = 0.0;
    double outputScale = 0.0;

    TorvigSideState sides[2] = {};
};

} // namespace torvig

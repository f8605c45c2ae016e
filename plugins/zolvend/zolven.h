// The Zolvend amplifier: three table triode stages with a gain network, a DC blocker and a
// tone network between them, run at 2, 4 or 8 times the host rate, with a power switch that
// bypasses everything and a stereo switch that gives the right input its own side.
#pragma once

#include "program_bank_effect.h"
#include "zolvend_identity.h"
#include "zolvend_parameters.h"
#include "zolvend_program_record.h"
#include "zolvend_side_state.h"

namespace zolvend {

class Zolven : public ProgramBankEffect<ZolvendProgramRecord, kProgramCount, NameTail::Zeroed> {
public:
    explicit Zolven(audioMasterCallback audioMaster);

    // Designs every rate-dependent block of both sides at the requested factor. Takes the
    // change lock: never interleaves with a block (the audio thread runs it itself, inside
    // its block, when a factor change is pending).
    void setSampleRate(float newRate) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    // The same bits as processReplacing, the stereo sides run one after the other rather than
    // in vector lanes: the reference the lane path is checked against.
    void processReplacingSidesInTurn(float** inputs, float** outputs, VstInt32 sampleFrames);

    // Stores a value, maps it to what the chain reads, then updates the editor. Any thread.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;

    // 0, 1 or 2 for 2x, 4x, 8x: the open editor's menu entry, else from the value.
    int getOversamplingIndex(float value);

    // Read-only views for tests, tools and the editor.
    int runningFactor() const { return oversamplingFactor; }
    int requestedOversamplingFactor() const;
    bool redesignPending() const;
    const ZolvendSideState& side(int s) const { return sides[s]; }
    const OperatingPoints& operatingPoints(int s) const { return operatingPoint[s]; }
    double gainTargetValue() const;
    double toneTargetValue() const;
    double volumeTargetValue() const;
    bool isPowerOn() const;
    bool isStereoOn() const;

private:
    void initPrograms();
    void recallProgram(VstInt32 index) override;
    void storeValue(VstInt32 index, float x);
    // The shared frame's view of this plug-in for one block.
    struct Engine;

    // Written by setParameter on any thread, read by the audio block: relaxed atomics.
    float liveValues[kParamCount] = {};

    // The factor the blocks run at: written only by the rate design, under the change lock.
    int oversamplingFactor = 0;
    // Set by every Oversampling change, cleared by the rate design before it reads the
    // requested factor, so no request made during a redesign is lost.
    int reinitPending = 0;
    // The factor asked for by the last Oversampling change; the rate design adopts it.
    int requestedFactor = 0;
    int powerOn = 0;
    int stereoOn = 0;

    double overPeriod = 0.0;
    double overRate = 0.0;

    // Smoothed once per host sample by the audio thread towards the targets that
    // setParameter writes.
    double gainSmoothed = 0.0;
    double toneSmoothed = 0.0;
    double volumeSmoothed = 0.0;
    double gainTarget = 0.0;
    double toneTarget = 0.0;
    double volumeTarget = 0.0;

    OperatingPoints operatingPoint[2] = {};
    ZolvendSideState sides[2] = {};
};

} // namespace zolvend

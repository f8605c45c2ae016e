// The head amplifier: three voicings run at 2, 4 or 8 times the host rate.
#pragma once

#include "audioeffect.h"
#include "head_identity.h"
#include "head_side_state.h"

namespace head {

// Positions of the live values (the program record's slot order).
enum RecordSlot {
    kSlotInput = 0,
    kSlotChannel = 1,
    kSlotCleanCrunch = 2,
    kSlotBoost = 3,
    kSlotBright = 4,
    kSlotDrive1 = 5,
    kSlotDrive2 = 6,
    kSlotLow = 7,
    kSlotMid = 8,
    kSlotHigh = 9,
    kSlotContour = 10,
    kSlotVolume = 11,
    kSlotStereo = 12,
    kSlotHighQuality = 13,
    kSlotPowerAmp = 14,
    kSlotCount = 15,
};

class Pelvo : public AudioEffectX {
public:
    explicit Pelvo(audioMasterCallback audioMaster);

    void setSampleRate(float newRate) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;

    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;

    int getOversamplingFactor() const { return oversamplingFactor; }
    double getOversampledRate() const { return oversampledRate; }

private:
    template <int Factor> void processBlock(float** inputs, float** outputs, VstInt32 sampleFrames);
    template <int Factor> float runSide(HeadSideState& side, float x);
    template <int Factor> float runStage2(HeadSideState& side, float u);
    float runStage3(HeadSideState& side, float w);
    // The amp model on one oversampled pair, earlier sample first.
    void ampModel(HeadSideState& side, float& p, float& q);

    float liveValues[kSlotCount] = {};
    int stereo = 0;
    int highQuality = 0;

    int oversamplingFactor = 0;
    double oversampledPeriod = 0.0;
    double oversampledRate = 0.0;

    HeadSideState sides[2];
};

} // namespace head

#include "head_side_state.h"

#include <initializer_list>

#include "finite_state.h"

#include "power_amp_curve.h"

namespace head {

namespace {

// Passive tone stack: treble, bass and middle pots, three capacitors, slope resistor.
constexpr double kToneC1 = 4.7e-10;
constexpr double kToneC2 = 2.2e-8;
constexpr double kToneC3 = 2.2e-8;
constexpr double kToneR1 = 250000.0;
constexpr double kToneR2 = 1000000.0;
constexpr double kToneR3 = 25000.0;
constexpr double kToneR4 = 94000.0;

constexpr ShelfDesign kBrightShelf = {720.0, 0.7, 0.5};
constexpr ShelfDesign kCleanShelf = {600.0, 0.7, 0.25};
constexpr ShelfDesign kCrunchShelf = {600.0, 0.7, 0.35};
constexpr ShelfDesign kOverdriveInputShelf = {250.0, 0.7, 0.45};
constexpr LowpassDesign kOverdriveLowpass2257 = {2257.0, 0.85};
constexpr LowpassDesign kCleanLowpass = {4800.0, 1.0};
constexpr LowpassDesign kVoicingLowpass = {4800.0, 0.85};
constexpr ShelfDesign kOverdriveBrightPeak = {4500.0, 0.7, 1.6};
constexpr LowpassDesign kDcBlocker = {2.0, 0.7};

// No state value of a side (volts, amperes, or a filter's history in the units of its
// signal) comes anywhere near this in use: with every knob anywhere from 0 to 1, Input
// among them, and the input held at its +40 dBFS limit, the largest is about 2100 (the tone
// stack's, behind a stage's full plate swing). A value beyond it was pushed there by an
// absurd setting; the coupling capacitors' 56 ms would take seconds to drain it.
constexpr double kStateBound = 1.0e6;

// The first Clean and Crunch stages have a 5 nF cathode capacitor, a bypass that acts only
// above about 14.5 kHz; the others have 1 uF (about 88 Hz with 1800 ohms).
const TriodeRow kFirstCleanCrunchRow = {68000.0, 2200.0, 5e-9,     360.0,  100000.0, 252.9,
                                        470000.0, 500000.0, 2.2e-8, TriodeCurveSets::headSet1};
const TriodeRow kInputRow = {68000.0,   1800.0,   1e-6,   360.0, 220000.0, 208.0,
                             2200000.0, 330000.0, 2.2e-8, TriodeCurveSets::headSet2};
const TriodeRow kFirstOverdriveRow = {470000.0, 1800.0,    1e-6,   350.0, 100000.0, 245.45,
                                      470000.0, 1000000.0, 2.2e-8, TriodeCurveSets::headSet3};
const TriodeRow kSecondStageRow = {220000.0, 1800.0, 1e-6,      378.0,  220000.0,
                                   197.0,    0.0,    2200000.0, 2.2e-8, TriodeCurveSets::headSet4};

void setUp(TriodeStage& stage, const TriodeRow& row, double rate)
{
    ::setUp(stage, row, rate, TriodeSettingsSets::head);
}

} // namespace

void HeadSideState::setUpStages(double rate)
{
    setUp(inputStage, kInputRow, rate);
    setUp(cleanStage1, kFirstCleanCrunchRow, rate);
    setUp(crunchStage1, kFirstCleanCrunchRow, rate);
    setUp(overdriveStage1, kFirstOverdriveRow, rate);
    setUp(cleanStage2, kSecondStageRow, rate);
    setUp(crunchStage2, kSecondStageRow, rate);
    setUp(overdriveStage2, kSecondStageRow, rate);
}

void HeadSideState::setStageRates(double rate)
{
    for (TriodeStage* stage :
         {&inputStage, &cleanStage1, &cleanStage2, &crunchStage1, &crunchStage2, &overdriveStage1, &overdriveStage2})
        stage->setRate(rate);
}

void HeadSideState::designFilters(double rate)
{
    toneStack.setup(kToneC1, kToneC2, kToneC3, kToneR1, kToneR2, kToneR3, kToneR4, rate);
    designPeak(kOverdriveBrightPeak.hz, kOverdriveBrightPeak.q, kOverdriveBrightPeak.gain, rate,
               overdriveBrightPeak);
    design(kOverdriveLowpass2257, rate, overdriveLowpass2257);
    design(kCleanLowpass, rate, cleanLowpass);
    design(kVoicingLowpass, rate, crunchLowpass);
    design(kVoicingLowpass, rate, overdriveLowpass);
    design(kBrightShelf, rate, cleanBrightShelf);
    design(kOverdriveInputShelf, rate, overdriveInputShelf);
    design(kCleanShelf, rate, cleanShelf);
    design(kCrunchShelf, rate, crunchShelf);
    design(kBrightShelf, rate, crunchBrightShelf);
    designHighpass(kDcBlocker.hz, kDcBlocker.q, rate, kPowerAmpRestValue, dcBlocker);
    loadResamplers();
}

bool HeadSideState::stateIsFinite() const
{
    return allStatesWithin(kStateBound, cleanBrightShelf, crunchBrightShelf, cleanShelf, crunchShelf, overdriveInputShelf,
                           overdriveLowpass2257, cleanLowpass, crunchLowpass, overdriveLowpass, overdriveBrightPeak,
                           dcBlocker, inputStage, cleanStage1, cleanStage2, crunchStage1, crunchStage2,
                           overdriveStage1, overdriveStage2, toneStack, static_cast<const OversamplingStages&>(*this));
}

void HeadSideState::restart(double designRate, double stageRate)
{
    clearResamplers();
    // The set-up computes the coefficients from the same rate the stages hold, so they come
    // out unchanged; only the state returns to the operating point.
    setUpStages(stageRate);
    designFilters(designRate);
}

} // namespace head

/*
 * Holds one side's rate-dependent set-up: constant tables for the RC corners, fixed filters, pot
 * networks and the two tone stacks, which setUpStages and design feed into the members.
 * clearResamplers and setUpStages run once at construction, design runs on every rate change, and
 * restart chains all three. stateIsFinite checks whether any part of the side's state has gone
 * infinite or NaN.
 */
#include "torvig_side_state.h"

#include "finite_state.h"

namespace torvig {

namespace {

// One-pole RC time constants: about 15.6 kHz and 2.26 kHz.
constexpr double kRcTau1 = 1.02e-5;
constexpr double kRcTau23 = 7.05e-5;

// Each entry is a corner in hertz and a Q. The 30 Hz high-pass below reuses this type and is read
// through its hz and q fields.
constexpr LowpassDesign kLowpass7k = {7000.0, 0.7};
constexpr LowpassDesign kLowpass8k = {8000.0, 0.7};
constexpr LowpassDesign kLowpass9k = {9000.0, 0.7};
constexpr LowpassDesign kHighpass30 = {30.0, 0.7};

struct PotNetwork {
    double ohms, farads;
};
// Resistance and capacitance of each presence network. These are designed from the period T rather
// than from the rate.
constexpr PotNetwork kPresence0 = {1000000.0, 1e-9};
constexpr PotNetwork kPresence1 = {100000.0, 3e-9};
// The drive pot, its load and its capacitor go to drivePot.design together with the rate, not the
// period.
constexpr double kDrivePotOhms = 250000.0;
constexpr double kDrivePotLoadOhms = 5000000.0;
constexpr double kDrivePotFarads = 1e-9;

// Passive tone stacks: C1, C2, C3, treble, bass and middle pots, slope resistor.
struct ToneStackParts {
    double C1, C2, C3, R1, R2, R3, R4;
};
// Variant 1 doubles every capacitor of variant 0 and halves its middle pot.
constexpr ToneStackParts kToneStack0 = {2.2e-10, 2.2e-8, 2.2e-8, 250000.0, 1000000.0, 20000.0, 136000.0};
constexpr ToneStackParts kToneStack1 = {4.4e-10, 4.4e-8, 4.4e-8, 250000.0, 1000000.0, 10000.0, 66000.0};

// This is an overload of the triode setUp from torvig_triode.h; the argument type picks the
// tone-stack version.
void setUp(ToneStack& s, const ToneStackParts& c, double rate) { s.setup(c.C1, c.C2, c.C3, c.R1, c.R2, c.R3, c.R4, rate); }

} // namespace

void TorvigSideState::clearResamplers()
{
    stage1Up.clear();
    stage1Down.clear();
    stage2Up.clear();
    stage2Down.clear();
    stage3Up.clear();
    stage3Down.clear();
}

void TorvigSideState::setUpStages(double rate)
{
    setUp(ch1Stage1, kCh1Stage1Row, rate);
    setUp(ch1Stage2, kCh1Stage2Row, rate);
    setUp(ch1Stage3, kCh1Stage3Row, rate);
    setUp(ch1Stage4, kCh1Stage4Row, rate);
    setUp(ch2Stage1, kCh2Stage1Row, rate);
    setUp(ch2Stage2, kCh2Stage2Row, rate);
    setUp(ch2Stage3, kCh2Stage3Row, rate);
    setUp(ch2Stage4, kCh2Stage4Row, rate);
}

// At 4x a 44.1 kHz host, rate is 176400 and T is about 5.67 microseconds. The biquads, tone stacks
// and drive pot take rate; the RC low-passes and presence networks take T.
void TorvigSideState::design(double rate, double T)
{
    ch1Stage1.setRate(rate);
    ch1Stage2.setRate(rate);
    ch1Stage3.setRate(rate);
    ch1Stage4.setRate(rate);
    ch2Stage1.setRate(rate);
    ch2Stage2.setRate(rate);
    ch2Stage4.setRate(rate);
    ch2Stage3.setRate(rate);
    setUp(toneStack0, kToneStack0, rate);
    setUp(toneStack1, kToneStack1, rate);
    rcLowpass1.design(kRcTau1, T);
    rcLowpass2.design(kRcTau23, T);
    rcLowpass3.design(kRcTau23, T);
    // The fixed low-passes are designed in band (designLowpassInBand): a corner reaches half the
    // rate only at host rates far below any in use (9 kHz at 4x a 4.5 kHz host).
    designLowpassInBand(kLowpass7k, rate, lowpass7k);
    designLowpassInBand(kLowpass8k, rate, lowpass8k);
    designLowpassInBand(kLowpass9k, rate, lowpass9k);
    presence0.design(kPresence0.ohms, kPresence0.farads, T);
    presence1.design(kPresence1.ohms, kPresence1.farads, T);
    designFixedDivider(rate, fixedDivider);
    drivePot.design(kDrivePotOhms, kDrivePotLoadOhms, kDrivePotFarads, rate);
    // All three stages are loaded whatever the factor, so a factor change needs no reload.
    stage1Up.loadCoefficients(HalfBandCoefficients::sixSections);
    stage1Down.loadCoefficients(HalfBandCoefficients::sixSections);
    stage2Up.loadCoefficients(HalfBandCoefficients::fourSections);
    stage2Down.loadCoefficients(HalfBandCoefficients::fourSections);
    stage3Up.loadCoefficients(HalfBandCoefficients::twoSections);
    stage3Down.loadCoefficients(HalfBandCoefficients::twoSections);
    designHighpassCached(kHighpass30.hz, kHighpass30.q, rate, highpass30);
}

bool TorvigSideState::stateIsFinite() const
{
    using finite_state::allFinite;
    // drivePot is checked through its biquad section. The presence networks and RC low-passes are
    // checked by their single state values below.
    for (const Biquad* b : {&lowpass7k, &lowpass8k, &lowpass9k, &fixedDivider, &drivePot.section, &highpass30})
        if (!::stateIsFinite(*b))
            return false;
    for (const TriodeStageB* t : {&ch1Stage1, &ch1Stage2, &ch1Stage3, &ch1Stage4})
        if (!::stateIsFinite(*t))
            return false;
    for (const TriodeStageA* t : {&ch2Stage1, &ch2Stage2, &ch2Stage3, &ch2Stage4})
        if (!::stateIsFinite(*t))
            return false;
    return allFinite({rcLowpass1.y, rcLowpass2.y, rcLowpass3.y, presence0.capacitorVoltage,
                      presence1.capacitorVoltage}) &&
           ::stateIsFinite(toneStack0) && ::stateIsFinite(toneStack1) && ::stateIsFinite(stage1Up) &&
           ::stateIsFinite(stage1Down) && ::stateIsFinite(stage2Up) && ::stateIsFinite(stage2Down) &&
           ::stateIsFinite(stage3Up) && ::stateIsFinite(stage3Down);
}

// Resampler histories are cleared first because design keeps them. setUpStages then puts the
// stages back at their operating points before design sets every filter from rest.
void TorvigSideState::restart(double rate, double T)
{
    clearResamplers();
    setUpStages(rate);
    design(rate, T);
}

} // namespace torvig

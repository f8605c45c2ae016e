#include "ulvren_side_state.h"

#include <initializer_list>

#include "finite_state.h"

namespace ulvren {

namespace {

// Passive tone stack: treble, bass and middle pots, three capacitors, slope resistor.
constexpr double kToneC1 = 4.7e-10;
constexpr double kToneC2 = 2.2e-8;
constexpr double kToneC3 = 2.2e-8;
constexpr double kToneR1 = 250000.0;
constexpr double kToneR2 = 1000000.0;
constexpr double kToneR3 = 25000.0;
constexpr double kToneR4 = 66000.0;

constexpr LowpassDesign kParallelLowpass = {10000.0, 0.7};
constexpr LowpassDesign kSerialLowpass = {6000.0, 0.7};
constexpr ShelfDesign kParallelShelf = {1000.0, 0.7, 0.3};
constexpr ShelfDesign kSerialShelf1 = {150.0, 0.7, 0.68};
constexpr ShelfDesign kSerialShelf2 = {720.0, 0.7, 0.5};
constexpr LowpassDesign kDcBlocker = {2.0, 0.7};

// The first parallel stage has a 330 uF cathode capacitor (fully bypassed down to DC); T5's
// 10 k cathode resistor with 800 pF bypasses only the top of the band, a strong local feedback.
const TriodeRow kT1 = {68000.0, 820.0, 3.3e-4, 273.79, 100000.0, 200.0, 0.0, 1000000.0, 2.2e-8,
                       TriodeCurveSets::ulvrenSetA};
const TriodeRow kT2 = {68000.0, 820.0, 6.8e-7, 273.79, 100000.0, 200.0, 0.0, 1000000.0, 2.2e-8,
                       TriodeCurveSets::ulvrenSetA};
const TriodeRow kT3 = {68000.0, 820.0, 6.8e-7, 273.79, 100000.0, 170.0, 0.0, 1000000.0, 2.2e-8,
                       TriodeCurveSets::ulvrenSetA};
const TriodeRow kT4 = {68000.0, 2700.0, 6.8e-7, 278.0, 100000.0, 213.46, 470000.0, 1000000.0, 2.2e-8,
                       TriodeCurveSets::ulvrenSetB};
// Side B's T4 starts its search from another plate voltage, so the two sides settle at
// slightly different operating points.
const TriodeRow kT4SideB = {68000.0, 2700.0, 6.8e-7, 278.0, 100000.0, 215.0, 470000.0, 1000000.0, 2.2e-8,
                            TriodeCurveSets::ulvrenSetB};
const TriodeRow kT5 = {68000.0, 10000.0, 8e-10, 278.0, 100000.0, 251.8, 470000.0, 470000.0, 2.2e-8,
                       TriodeCurveSets::ulvrenSetB};
const TriodeRow kT6 = {68000.0, 820.0, 4e-9, 278.0, 100000.0, 162.5, 0.0, 1000000.0, 2.2e-8,
                       TriodeCurveSets::ulvrenSetB};

void setUp(TriodeStage& stage, const TriodeRow& row, double rate)
{
    ::setUp(stage, row, rate, TriodeSettingsSets::ulvren);
}

} // namespace

void UlvrenSideState::setUpStages(Side side, double rate)
{
    setUp(t1, kT1, rate);
    setUp(t2, kT2, rate);
    setUp(t3, kT3, rate);
    setUp(t4, side == kSideB ? kT4SideB : kT4, rate);
    setUp(t5, kT5, rate);
    setUp(t6, kT6, rate);
}

void UlvrenSideState::setStageRates(double rate)
{
    for (TriodeStage* stage : {&t1, &t2, &t3, &t4, &t5, &t6})
        stage->setRate(rate);
}

void UlvrenSideState::designFilters(double rate)
{
    toneStack.setup(kToneC1, kToneC2, kToneC3, kToneR1, kToneR2, kToneR3, kToneR4, rate);
    // The fixed low-passes are designed in band (designLowpassInBand): out of band, with the stage
    // after it holding the swing, the channel would oscillate by itself in silence. A corner gets
    // there only at host rates far below any in use (10 kHz at 4x a 5 kHz host).
    designLowpassInBand(kParallelLowpass, rate, parallelLowpass);
    designLowpassInBand(kSerialLowpass, rate, serialLowpass1);
    designLowpassInBand(kSerialLowpass, rate, serialLowpass2);
    design(kParallelShelf, rate, parallelShelf);
    design(kSerialShelf1, rate, serialShelf1);
    design(kSerialShelf2, rate, serialShelf2);
    designHighpass(kDcBlocker.hz, kDcBlocker.q, rate, kDcBlockerRestValue, dcBlocker);
    loadResamplers();
}

bool UlvrenSideState::stateIsFinite() const
{
    return allStatesFinite(parallelLowpass, serialLowpass1, serialLowpass2, parallelShelf, serialShelf1, serialShelf2,
                           dcBlocker, toneStack, t1, t2, t3, t4, t5, t6,
                           static_cast<const OversamplingStages&>(*this));
}

void UlvrenSideState::restart(Side side, double designRate, double stageRate)
{
    clearResamplers();
    // The set-up computes the coefficients from the same rate the stages hold, so they come
    // out unchanged; only the state returns to the operating point.
    setUpStages(side, stageRate);
    designFilters(designRate);
}

} // namespace ulvren

/*
 * Builds and checks one side's DSP state. setUpStages puts the three triode stages at rest from a
 * fixed table of component values and reports their rest plate voltages. design then fits every
 * rate-dependent block to the oversampled rate, seeding the DC blocker and both networks from
 * those voltages. restart runs clear, set-up and design in that order; stateIsFinite checks the
 * running state.
 */
#include "zolvend_side_state.h"

#include "finite_state.h"

namespace zolvend {

namespace {

// One stage's cathode resistor and capacitor, plate resistor, supply, starting plate voltage, and
// the table column its curve reads.
struct StageRow {
    double Rk, Ck, R, supply, Vp0;
    int column;
};

constexpr StageRow kStageRows[3] = {
    {0.0, 0.0, 30000.0, 9.0, 4.0, 1},
    {2000.0, 1e-6, 30000.0, 9.0, 4.0, 2},
    {2000.0, 47e-6, 20000.0, 9.0, 1.0, 3},
};

// Corner about 65.8 Hz.
constexpr double kDcBlockerTime = 0.00242;

constexpr double kGainC1 = 10e-9;
constexpr double kGainC2 = 200e-12;
constexpr double kGainPot = 500000.0;
constexpr double kGainR = 470000.0;

constexpr double kToneC1 = 1e-6;
constexpr double kToneC2 = 2.2e-9;
constexpr double kToneC3 = 10e-9;
constexpr double kToneR1 = 15000.0;
constexpr double kToneR2 = 50000.0;
constexpr double kToneR3 = 15000.0;
constexpr double kToneR4 = 100000.0;

} // namespace

void ZolvendSideState::clearResamplers()
{
    stage1Up.clear();
    stage1Down.clear();
    stage2Up.clear();
    stage2Down.clear();
    stage3Up.clear();
    stage3Down.clear();
}

OperatingPoints ZolvendSideState::setUpStages(double rate)
{
    TableTriodeStage* stages[3] = {&stage1, &stage2, &stage3};
    OperatingPoints points;
    for (int s = 0; s < 3; ++s) {
        const StageRow& row = kStageRows[s];
        points.stage[s] = stages[s]->setup(row.Rk, row.Ck, row.R, row.supply, row.Vp0, row.column, rate);
    }
    return points;
}

void ZolvendSideState::design(double rate, const OperatingPoints& points, double toneC4)
{
    const double T = 1.0 / rate;
    stage1.setRate(rate);
    stage2.setRate(rate);
    stage3.setRate(rate);
    // dcK = tau / (T + tau): at an oversampled rate of 96000, T is about 1.0417e-5, so dcK is
    // about 0.99571.
    dcK = kDcBlockerTime / (T + kDcBlockerTime);
    // Starting the previous input at stage 2's rest plate voltage means a stage 2 sitting at rest
    // feeds the blocker no step.
    dcXPrev = points.stage[1];
    dcY = 0.0;
    gainNetwork.design(kGainC1, kGainC2, kGainPot, kGainR, rate, points.stage[0]);
    toneNetwork.design(kToneC1, kToneC2, kToneC3, toneC4, kToneR1, kToneR2, kToneR3, kToneR4, rate,
                       points.stage[2]);
    stage1Up.loadCoefficients(HalfBandCoefficients::sixSections);
    stage1Down.loadCoefficients(HalfBandCoefficients::sixSections);
    stage2Up.loadCoefficients(HalfBandCoefficients::fourSections);
    stage2Down.loadCoefficients(HalfBandCoefficients::fourSections);
    stage3Up.loadCoefficients(HalfBandCoefficients::twoSections);
    stage3Down.loadCoefficients(HalfBandCoefficients::twoSections);
}

// The points that setUpStages returns are dropped here; design seeds the networks from the points
// the caller passes.
void ZolvendSideState::restart(double rate, const OperatingPoints& points, double toneC4)
{
    clearResamplers();
    setUpStages(rate);
    design(rate, points, toneC4);
}

bool ZolvendSideState::stateIsFinite() const
{
    using finite_state::allFinite;
    const ToneNetwork& t = toneNetwork;
    const GainNetwork& g = gainNetwork;
    // Short-circuits at the first non-finite value, scalars first and then each resampler in turn.
    return allFinite({stage1.Vk, stage2.Vk, stage3.Vk, dcY, dcXPrev, g.x1, g.x2, g.y1, g.y2, t.x[0], t.x[1],
                      t.x[2], t.x[3], t.y[0], t.y[1], t.y[2], t.y[3]}) &&
           ::stateIsFinite(stage1Up) && ::stateIsFinite(stage1Down) && ::stateIsFinite(stage2Up) &&
           ::stateIsFinite(stage2Down) && ::stateIsFinite(stage3Up) && ::stateIsFinite(stage3Down);
}

} // namespace zolvend

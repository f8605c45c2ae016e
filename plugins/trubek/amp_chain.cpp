/*
 * Builds one Trubek amplifier chain from fixed parts tables. Init sets up every tube stage from
 * its parts and the shared supply values. Redesign then sets the stage rate and rebuilds the tone
 * stacks, RC networks, shelves and one-pole low-passes at the filter rate. The resamplers are
 * cleared and given coefficients by their own calls, which Init does not make. Per-sample work
 * goes to ChainFlow instantiated for double, which walks the members set up here.
 */
#include "amp_chain.h"

#include "amp_chain_flow.h"

#include <initializer_list>

namespace trubek {

namespace {

// Every stage shares its supply, plate resistor, starting plate voltage and Ra.
constexpr double kSupplyVolts = 250.0;
constexpr double kPlateOhms = 100e3;
constexpr double kStartPlateVolts = 170.0;
constexpr double kRaOhms = 0.0;

struct StageParts {
    double Rg, Rk, Ck, Rb, Cc;
};
// All three channel 2 tubes use this entry.
constexpr StageParts kCh2Tube = {2e3, 1500.0, 16e-6, 2.2e6, 47e-9};
// Channel 1 and channel 0 both take their first tube from this entry.
constexpr StageParts kCh1Tube1 = {68e3, 820.0, 0.56e-6, 500e3, 4.7e-9};
constexpr StageParts kStructure1 = {68e3, 4750.0, 3e-9, 1e6, 2.2e-9};
constexpr StageParts kStructure0 = {68e3, 2375.0, 1.5e-6, 1e6, 2.2e-9};
// Holds the same values as kCh0Tube5.
constexpr StageParts kCh1Tube4 = {68e3, 1000.0, 10e-9, 800e3, 22e-9};
constexpr StageParts kCh0Tube4 = {68e3, 2200.0, 7.2e-9, 200e3, 22e-9};
constexpr StageParts kCh0Tube5 = {68e3, 1000.0, 10e-9, 800e3, 22e-9};
constexpr StageParts kPowerTube = {68e3, 1800.0, 0.28e-6, 800e3, 22e-9};

struct ToneParts {
    double C1, C2, C3, R1, R2, R3, R4;
};
// Fields are in the order ToneStack::setup takes them: three capacitors, then four resistances.
constexpr ToneParts kToneStackA = {220e-12, 100e-9, 47e-9, 250e3, 250e3, 25e3, 200e3};
constexpr ToneParts kToneStackB = {470e-12, 22e-9, 22e-9, 250e3, 1e6, 25e3, 66e3};

struct NetworkParts {
    double Rload, Rpot, C;
};
// The two bright networks differ only in capacitance. The fields go to SetupRcNetwork as load, pot
// and capacitor.
constexpr NetworkParts kBright110p = {50e6, 1e6, 110e-12};
constexpr NetworkParts kBright220p = {50e6, 1e6, 220e-12};
constexpr NetworkParts kCh1Fixed = {500e3, 500e3, 470e-12};
constexpr NetworkParts kCh0Fixed = {500e3, 470e3, 470e-12};
constexpr NetworkParts kPreEq15n = {1e6, 500e3, 15e-9};
constexpr NetworkParts kPreEq4n7 = {1e6, 500e3, 4.7e-9};

struct ShelfParts {
    double f, g;
};
// Each entry is a frequency and a gain. The treble and bass entries go to the shifted low shelf,
// the power entry to the plain one.
constexpr ShelfParts kTrebleShelf = {16000.0, 0.22};
constexpr ShelfParts kBassShelf = {70.0, 0.28};
constexpr ShelfParts kPowerShelf = {325.0, 1.258};

// One-pole corners as a = 1 / fc, with b a rounded 1 / (2 pi).
constexpr double kLowpass8k = 1.25e-4;
// This is 1 / 30000, the 30 kHz corner written out.
constexpr double kLowpass30k = 3.3333333333333335e-5;
constexpr double kLowpass10k = 1e-4;
constexpr double kOnePoleB = 0.159155;


// Each stage gets the one tube curve and the shared supply, plate resistor, start voltage and Ra,
// plus its own parts from p.
void initStage(TubeStage& stage, const StageParts& p, double rate)
{
    stage.Init(kTubeCurve, p.Rg, p.Rk, p.Ck, kSupplyVolts, kPlateOhms, kStartPlateVolts, kRaOhms, p.Rb, p.Cc, rate);
}

void setupTone(ToneStack& stack, const ToneParts& p, double rate)
{
    stack.setup(p.C1, p.C2, p.C3, p.R1, p.R2, p.R3, p.R4, rate);
}

void setupNetwork(RcNetwork& network, const NetworkParts& p, double rate)
{
    SetupRcNetwork(p.Rload, p.Rpot, p.C, rate, network);
}

} // namespace

void AmpChain::ClearResamplers()
{
    upsampler2x.Clear();
    upsampler4x.Clear();
    upsampler8x.Clear();
    decimator2x.Clear();
    decimator4x.Clear();
    decimator8x.Clear();
}

// Setting coefficients is kept apart from ClearResamplers, so histories and coefficients are
// handled by separate calls.
void AmpChain::LoadResamplerCoefficients()
{
    upsampler2x.SetCoefficients(HalfBandCoefficients::sixSections);
    decimator2x.SetCoefficients(HalfBandCoefficients::sixSections);
    upsampler4x.SetCoefficients(HalfBandCoefficients::twoSections);
    decimator4x.SetCoefficients(HalfBandCoefficients::twoSections);
    upsampler8x.SetCoefficients(HalfBandCoefficients::twoSections);
    decimator8x.SetCoefficients(HalfBandCoefficients::twoSections);
}

// Runs Redesign with the same rate for stages and filters. The stage parts are passed only here;
// Redesign gives the stages just a new rate.
void AmpChain::Init(double rate)
{
    initStage(ch2Tube1, kCh2Tube, rate);
    initStage(ch2Tube2, kCh2Tube, rate);
    initStage(ch2Tube3, kCh2Tube, rate);
    initStage(ch1Tube1, kCh1Tube1, rate);
    initStage(ch1TubeStructure1, kStructure1, rate);
    initStage(ch1TubeStructure0, kStructure0, rate);
    initStage(ch1Tube4, kCh1Tube4, rate);
    initStage(ch0Tube1, kCh1Tube1, rate);
    initStage(ch0TubeStructure1, kStructure1, rate);
    initStage(ch0TubeStructure0, kStructure0, rate);
    initStage(ch0Tube4, kCh0Tube4, rate);
    initStage(ch0Tube5, kCh0Tube5, rate);
    initStage(powerTube, kPowerTube, rate);
    Redesign(rate, rate);
}

// stageRate reaches only the thirteen tube stages. Every filter, network and shelf is rebuilt at
// rate, so the two rates may differ.
void AmpChain::Redesign(double stageRate, double rate)
{
    for (TubeStage* stage :
         {&ch2Tube1, &ch2Tube2, &ch2Tube3, &ch1Tube1, &ch1TubeStructure1, &ch1TubeStructure0, &ch1Tube4, &ch0Tube1,
          &ch0TubeStructure1, &ch0TubeStructure0, &ch0Tube4, &ch0Tube5, &powerTube})
        stage->SetRate(stageRate);
    setupTone(toneStackA, kToneStackA, rate);
    setupTone(toneStackB, kToneStackB, rate);
    setupNetwork(ch2BrightNet110p, kBright110p, rate);
    setupNetwork(ch2BrightNet220p, kBright220p, rate);
    SetupShiftedLowShelf(kTrebleShelf.f, kTrebleShelf.g, rate, ch2TrebleShelf);
    SetupShiftedLowShelf(kBassShelf.f, kBassShelf.g, rate, ch2BassShelf);
    setupNetwork(ch1FixedNet, kCh1Fixed, rate);
    ch1Lowpass8k.Init(kLowpass8k, kOnePoleB, rate);
    ch1Lowpass30k.Init(kLowpass30k, kOnePoleB, rate);
    setupNetwork(ch1PreEqNet4n7, kPreEq4n7, rate);
    setupNetwork(ch1PreEqNet15n, kPreEq15n, rate);
    setupNetwork(ch0FixedNet, kCh0Fixed, rate);
    ch0Lowpass8kA.Init(kLowpass8k, kOnePoleB, rate);
    ch0Lowpass8kB.Init(kLowpass8k, kOnePoleB, rate);
    ch0Lowpass8kC.Init(kLowpass8k, kOnePoleB, rate);
    setupNetwork(ch0PreEqNet4n7, kPreEq4n7, rate);
    setupNetwork(ch0PreEqNet15n, kPreEq15n, rate);
    SetupLowShelf(kPowerShelf.f, kPowerShelf.g, rate, powerShelf);
    powerLowpass.Init(kLowpass10k, kOnePoleB, rate);
}

// May change w for the steps after it, while RunPowerStage takes w as const.
void AmpChain::RunPreamp(double& a, double& b, WorkingValues& w)
{
    ChainFlow<AmpChain, double>::runPreamp(*this, a, b, w);
}

void AmpChain::RunPowerStage(double& a, double& b, const WorkingValues& w)
{
    ChainFlow<AmpChain, double>::runPowerStage(*this, a, b, w);
}

// The single-input path returns one sample, whereas the other two work in place on a pair.
double AmpChain::ProcessSample(double x, WorkingValues& w)
{
    return ChainFlow<AmpChain, double>::processSample(*this, x, w);
}

} // namespace trubek

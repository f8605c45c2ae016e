#include "amp_chain.h"

#include "amp_chain_levels.h"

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
constexpr StageParts kCh2Tube = {2e3, 1500.0, 16e-6, 2.2e6, 47e-9};
constexpr StageParts kCh1Tube1 = {68e3, 820.0, 0.56e-6, 500e3, 4.7e-9};
constexpr StageParts kStructure1 = {68e3, 4750.0, 3e-9, 1e6, 2.2e-9};
constexpr StageParts kStructure0 = {68e3, 2375.0, 1.5e-6, 1e6, 2.2e-9};
constexpr StageParts kCh1Tube4 = {68e3, 1000.0, 10e-9, 800e3, 22e-9};
constexpr StageParts kCh0Tube4 = {68e3, 2200.0, 7.2e-9, 200e3, 22e-9};
constexpr StageParts kCh0Tube5 = {68e3, 1000.0, 10e-9, 800e3, 22e-9};
constexpr StageParts kPowerTube = {68e3, 1800.0, 0.28e-6, 800e3, 22e-9};

struct ToneParts {
    double C1, C2, C3, R1, R2, R3, R4;
};
constexpr ToneParts kToneStackA = {220e-12, 100e-9, 47e-9, 250e3, 250e3, 25e3, 200e3};
constexpr ToneParts kToneStackB = {470e-12, 22e-9, 22e-9, 250e3, 1e6, 25e3, 66e3};

struct NetworkParts {
    double Rload, Rpot, C;
};
constexpr NetworkParts kBright110p = {50e6, 1e6, 110e-12};
constexpr NetworkParts kBright220p = {50e6, 1e6, 220e-12};
constexpr NetworkParts kCh1Fixed = {500e3, 500e3, 470e-12};
constexpr NetworkParts kCh0Fixed = {500e3, 470e3, 470e-12};
constexpr NetworkParts kPreEq15n = {1e6, 500e3, 15e-9};
constexpr NetworkParts kPreEq4n7 = {1e6, 500e3, 4.7e-9};

struct ShelfParts {
    double f, g;
};
constexpr ShelfParts kTrebleShelf = {16000.0, 0.22};
constexpr ShelfParts kBassShelf = {70.0, 0.28};
constexpr ShelfParts kPowerShelf = {325.0, 1.258};

// One-pole corners as a = 1 / fc, with b a rounded 1 / (2 pi).
constexpr double kLowpass8k = 1.25e-4;
constexpr double kLowpass30k = 3.3333333333333335e-5;
constexpr double kLowpass10k = 1e-4;
constexpr double kOnePoleB = 0.159155;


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

void AmpChain::LoadResamplerCoefficients()
{
    upsampler2x.SetCoefficients(HalfBandCoefficients::sixSections);
    decimator2x.SetCoefficients(HalfBandCoefficients::sixSections);
    upsampler4x.SetCoefficients(HalfBandCoefficients::twoSections);
    decimator4x.SetCoefficients(HalfBandCoefficients::twoSections);
    upsampler8x.SetCoefficients(HalfBandCoefficients::twoSections);
    decimator8x.SetCoefficients(HalfBandCoefficients::twoSections);
}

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

// PreEQ 2: Drive is a plain gain; PreEQ 1 and 0: Drive is the position of a pot
// with a bright capacitor (the first network for PreEQ 1, the second for PreEQ
// 0).
void AmpChain::driveElement(double& x, RcNetwork& network1, RcNetwork& network0, const WorkingValues& w)
{
    if (w.preEqIndex == 0)
        x = x * w.drive;
    else if (w.preEqIndex == 1)
        ProcessPotNetwork(network1, x, w.drive);
    else
        ProcessPotNetwork(network0, x, w.drive);
}

bool AmpChain::frontEnd(double& x, double& level, const FrontEnd& parts, const WorkingValues& w)
{
    parts.firstStage.Process(x, w.overRate);
    driveElement(x, parts.preEq15n, parts.preEq4n7, w);
    Biquad::process(parts.fixedNet.section, x);
    if (w.plexi != 0) {
        level = kPlexiLevel;
        return false;
    }
    if (w.boost == 0)
        x = kPadWithoutBoost * x;
    parts.lowpass.Process(x);
    if (w.structure == 0) {
        parts.structure0.Process(x, w.overRate);
        level = parts.structure0Level;
    } else {
        parts.structure1.Process(x, w.overRate);
        level = parts.structure1Level;
    }
    x = kHalf * x;
    return true;
}

double AmpChain::preampSample(double x, WorkingValues& w)
{
    const double rate = w.overRate;
    double level = 1.0;
    if (w.channelIndex == 0) {
        w.channelOutputFactor = kCh2OutputFactor;
        x = kHalf * x;
        ch2Tube1.Process(x, rate);
        x = kHalf * x;
        toneStackA.processUntapered(w.low, w.mid, w.high, w.contour, x);
        driveElement(x, ch2BrightNet110p, ch2BrightNet220p, w);
        ch2Tube2.Process(x, rate);
        Biquad::process(ch2TrebleShelf, x);
        if (w.boost == 0)
            Biquad::process(ch2BassShelf, x);
        ch2Tube3.Process(x, rate);
        w.stageGain = kCh2StageGain;
        level = kCh2Level;
    } else if (w.channelIndex == 1) {
        w.channelOutputFactor = kCh1OutputFactor;
        frontEnd(x, level,
                 {ch1Tube1, ch1PreEqNet15n, ch1PreEqNet4n7, ch1FixedNet, ch1Lowpass8k, ch1TubeStructure0,
                  ch1TubeStructure1, kCh1Structure0Level, kCh1Structure1Level},
                 w);
        ch1Lowpass30k.Process(x);
        ch1Tube4.Process(x, rate);
        toneStackB.processCubicTaper(w.low, w.mid, w.high, w.contour, x);
        w.stageGain = kCh10StageGain;
    } else {
        w.channelOutputFactor = kCh0OutputFactor;
        if (frontEnd(x, level,
                     {ch0Tube1, ch0PreEqNet15n, ch0PreEqNet4n7, ch0FixedNet, ch0Lowpass8kA, ch0TubeStructure0,
                      ch0TubeStructure1, kCh0Structure0Level, kCh0Structure1Level},
                     w)) {
            ch0Lowpass8kB.Process(x);
            ch0Tube4.Process(x, rate);
            x = kHalf * x;
        }
        ch0Lowpass8kC.Process(x);
        ch0Tube5.Process(x, rate);
        toneStackB.processCubicTaper(w.low, w.mid, w.high, w.contour, x);
        w.stageGain = kCh10StageGain;
    }
    return x * level;
}

double AmpChain::powerSample(double x, const WorkingValues& w)
{
    x = x * w.stageGain * w.contourFactor * w.power;
    powerLowpass.Process(x);
    powerTube.Process(x, w.overRate);
    Biquad::process(powerShelf, x);
    return x;
}

// Each block takes the earlier sample, then the later one, so it sees them in
// time order.
void AmpChain::RunPreamp(double& a, double& b, WorkingValues& w)
{
    a = preampSample(a, w);
    b = preampSample(b, w);
}

void AmpChain::RunPowerStage(double& a, double& b, const WorkingValues& w)
{
    a = powerSample(a, w);
    b = powerSample(b, w);
}

void AmpChain::runAmp(double& a, double& b, WorkingValues& w)
{
    RunPreamp(a, b, w);
    RunPowerStage(a, b, w);
}

double AmpChain::ProcessSample(double x, WorkingValues& w)
{
    double a, b;
    upsampler2x.Process(a, b, x);
    if (w.oversamplingFactor < 4) {
        runAmp(a, b, w);
    } else {
        for (double* half : {&a, &b}) {
            double c, d;
            upsampler4x.Process(c, d, *half);
            if (w.oversamplingFactor == 4) {
                runAmp(c, d, w);
            } else {
                for (double* quarter : {&c, &d}) {
                    double e, f;
                    upsampler8x.Process(e, f, *quarter);
                    runAmp(e, f, w);
                    *quarter = decimator8x.Decimate(e, f);
                }
            }
            *half = decimator4x.Decimate(c, d);
        }
    }
    return decimator2x.Decimate(a, b);
}

} // namespace trubek

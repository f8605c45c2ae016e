// The path of the oversampled samples through the Trubek's blocks, written once for the chain
// of one side (Sample double, AmpChain) and the chain of both sides in vector lanes (Sample
// lanes::Pair, PairedAmpChain): the same blocks in the same order with the same products, so
// each lane gives the bits of its own side's chain.
#pragma once

#include "amp_chain.h"

#include <initializer_list>

namespace trubek {

// The channels' fixed values: output factors, the level after the stages, gains into the
// power stage.
constexpr double kCh2OutputFactor = 5.25, kCh1OutputFactor = 1.33, kCh0OutputFactor = 0.75;
constexpr double kCh2Level = 1.85;
constexpr double kCh1Structure0Level = 1.2735, kCh1Structure1Level = 1.567;
constexpr double kCh0Structure0Level = 1.09, kCh0Structure1Level = 1.333;
constexpr double kPlexiLevel = 4.2;
constexpr double kCh2StageGain = 0.02, kCh10StageGain = 0.045;
constexpr double kPadWithoutBoost = 0.316;
constexpr double kHalf = 0.5;

// The fixed networks step their section with the shared Biquad step.
inline void StepSection(Biquad& section, double& x) { Biquad::process(section, x); }

template <class Chain, class Sample> struct ChainFlow {
    using Tube = decltype(Chain::ch1Tube1);
    using Network = decltype(Chain::ch1FixedNet);
    using Lowpass = decltype(Chain::ch1Lowpass8k);

    // Channels 1 and 0 share the shape of their front end: first stage, drive element, fixed
    // network, then unless Plexi is on the Boost pad, a one-pole, the Structure stage and a
    // halving (frontEnd returns true when that block ran).
    struct FrontEnd {
        Tube& firstStage;
        Network& preEq15n;
        Network& preEq4n7;
        Network& fixedNet;
        Lowpass& lowpass;
        Tube& structure0;
        Tube& structure1;
        double structure0Level, structure1Level;
    };

    // PreEQ 2: Drive is a plain gain; PreEQ 1 and 0: Drive is the position of a pot with a
    // bright capacitor (the first network for PreEQ 1, the second for PreEQ 0).
    static void driveElement(Sample& x, Network& network1, Network& network0, const WorkingValues& w)
    {
        if (w.preEqIndex == 0)
            x = x * w.drive;
        else if (w.preEqIndex == 1)
            ProcessPotNetwork(network1, x, w.drive);
        else
            ProcessPotNetwork(network0, x, w.drive);
    }

    static bool frontEnd(Sample& x, double& level, const FrontEnd& parts, const WorkingValues& w)
    {
        parts.firstStage.Process(x, w.overRate);
        driveElement(x, parts.preEq15n, parts.preEq4n7, w);
        StepSection(parts.fixedNet.section, x);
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

    static Sample preampSample(Chain& c, Sample x, WorkingValues& w)
    {
        const double rate = w.overRate;
        double level = 1.0;
        if (w.channelIndex == 0) {
            w.channelOutputFactor = kCh2OutputFactor;
            x = kHalf * x;
            c.ch2Tube1.Process(x, rate);
            x = kHalf * x;
            c.toneStackA.processUntapered(w.low, w.mid, w.high, w.contour, x);
            driveElement(x, c.ch2BrightNet110p, c.ch2BrightNet220p, w);
            c.ch2Tube2.Process(x, rate);
            StepSection(c.ch2TrebleShelf, x);
            if (w.boost == 0)
                StepSection(c.ch2BassShelf, x);
            c.ch2Tube3.Process(x, rate);
            w.stageGain = kCh2StageGain;
            level = kCh2Level;
        } else if (w.channelIndex == 1) {
            w.channelOutputFactor = kCh1OutputFactor;
            frontEnd(x, level,
                     {c.ch1Tube1, c.ch1PreEqNet15n, c.ch1PreEqNet4n7, c.ch1FixedNet, c.ch1Lowpass8k,
                      c.ch1TubeStructure0, c.ch1TubeStructure1, kCh1Structure0Level, kCh1Structure1Level},
                     w);
            c.ch1Lowpass30k.Process(x);
            c.ch1Tube4.Process(x, rate);
            c.toneStackB.processCubicTaper(w.low, w.mid, w.high, w.contour, x);
            w.stageGain = kCh10StageGain;
        } else {
            w.channelOutputFactor = kCh0OutputFactor;
            if (frontEnd(x, level,
                         {c.ch0Tube1, c.ch0PreEqNet15n, c.ch0PreEqNet4n7, c.ch0FixedNet, c.ch0Lowpass8kA,
                          c.ch0TubeStructure0, c.ch0TubeStructure1, kCh0Structure0Level, kCh0Structure1Level},
                         w)) {
                c.ch0Lowpass8kB.Process(x);
                c.ch0Tube4.Process(x, rate);
                x = kHalf * x;
            }
            c.ch0Lowpass8kC.Process(x);
            c.ch0Tube5.Process(x, rate);
            c.toneStackB.processCubicTaper(w.low, w.mid, w.high, w.contour, x);
            w.stageGain = kCh10StageGain;
        }
        return x * level;
    }

    static Sample powerSample(Chain& c, Sample x, const WorkingValues& w)
    {
        x = x * w.stageGain * w.contourFactor * w.power;
        c.powerLowpass.Process(x);
        c.powerTube.Process(x, w.overRate);
        StepSection(c.powerShelf, x);
        return x;
    }

    // Each block takes the earlier sample, then the later one, so it sees them in time order.
    static void runPreamp(Chain& c, Sample& a, Sample& b, WorkingValues& w)
    {
        a = preampSample(c, a, w);
        b = preampSample(c, b, w);
    }
    static void runPowerStage(Chain& c, Sample& a, Sample& b, const WorkingValues& w)
    {
        a = powerSample(c, a, w);
        b = powerSample(c, b, w);
    }

    static Sample processSample(Chain& c, Sample x, WorkingValues& w)
    {
        Sample a, b;
        c.upsampler2x.Process(a, b, x);
        if (w.oversamplingFactor < 4) {
            runPreamp(c, a, b, w);
            runPowerStage(c, a, b, w);
        } else {
            for (Sample* half : {&a, &b}) {
                Sample d, e;
                c.upsampler4x.Process(d, e, *half);
                if (w.oversamplingFactor == 4) {
                    runPreamp(c, d, e, w);
                    runPowerStage(c, d, e, w);
                } else {
                    for (Sample* quarter : {&d, &e}) {
                        Sample f, g;
                        c.upsampler8x.Process(f, g, *quarter);
                        runPreamp(c, f, g, w);
                        runPowerStage(c, f, g, w);
                        *quarter = c.decimator8x.Decimate(f, g);
                    }
                }
                *half = c.decimator4x.Decimate(d, e);
            }
        }
        return c.decimator2x.Decimate(a, b);
    }
};

} // namespace trubek

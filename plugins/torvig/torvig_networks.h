// The Torvig's own small passive networks, discretised by backward Euler at the oversampled
// rate: a one-pole RC low-pass, a pot with a capacitor across its upper part (the channel 2
// drive), a pot with a capacitor to ground from its wiper (the presence network), and the
// fixed bypassed divider in front of the channel 2 drive.
#pragma once

#include <cmath>

#include "biquad.h"

namespace torvig {

// No pot position equals it, so the first step after a design recomputes.
constexpr double kPotCacheUnset = 10.0;

struct RcLowpass {
    double oneMinusG;
    double g;
    double y;

    // tau in seconds, T the sample period; the state restarts from rest.
    void design(double tau, double T)
    {
        g = T / (T + tau);
        oneMinusG = 1.0 - g;
        y = 0.0;
    }
    void process(double& x)
    {
        y = g * x + oneMinusG * y;
        x = y;
    }
};

// A pot whose wiper at p leaves (1 - p) R above it, bridged by a capacitor, and p R below it
// in parallel with a load; the output is the wiper. Only a0Inverse and b0 depend on p.
struct PotBiquad {
    Biquad section;
    double potResistance;
    double loadResistance;
    double potCache;
    double capacitorConductance; // capacitance times the rate

    // The history restarts from rest and the next step recomputes its pot coefficients.
    void design(double potOhms, double loadOhms, double farads, double rate);

    // p must stay inside (0, 1): the engine passes a clamped, smoothed drive.
    static void process(PotBiquad& s, const double& pot, double& sample)
    {
        follow(s, pot);
        Biquad::process(s.section, sample);
    }
    // Recomputes the pot coefficients when the position moved; true when it did.
    static bool follow(PotBiquad& s, double p)
    {
        if (p == s.potCache)
            return false;
        const double lower = p * s.potResistance;
        const double Rl = lower * s.loadResistance / (lower + s.loadResistance);
        const double Ru = (1.0 - p) * s.potResistance;
        s.section.a0Inverse = 1.0 / (1.0 / Rl + 1.0 / Ru + s.capacitorConductance);
        s.section.b0 = 1.0 / Ru + s.capacitorConductance;
        s.potCache = p;
        return true;
    }
};

// A pot whose part (1 - p) R runs from the input to the output node and whose part p R, in
// series with C, from the node to ground. Gain 1 at 0 Hz, tending to p at high frequencies.
struct PotRCStage {
    double k;                // ratio of the two branch admittances at this step
    double capacitorVoltage; // s
    double inputWeight;
    double stateWeight;
    double T;
    double R;
    double potCache;
    double C;

    void design(double ohms, double farads, double period)
    {
        T = period;
        R = ohms;
        C = farads;
        potCache = kPotCacheUnset;
        capacitorVoltage = 0.0;
    }

    // p must stay inside (0, 1): the engine passes the clamped Presence value.
    static void process(PotRCStage& s, const double& pot, double& sample)
    {
        const double p = pot;
        follow(s, p);
        const double x = sample;
        const double y = s.inputWeight * x + s.stateWeight * s.capacitorVoltage;
        s.capacitorVoltage = y - s.R * p * (x - y) / ((1.0 - p) * s.R);
        sample = y;
    }
    // Recomputes the weights when the position moved; true when it did.
    static bool follow(PotRCStage& s, double p)
    {
        if (p == s.potCache)
            return false;
        s.k = (s.C * p * s.R + s.T) / ((1.0 - p) * s.C * s.R);
        s.inputWeight = s.k / (s.k + 1.0);
        s.stateWeight = 1.0 / (s.k + 1.0);
        s.potCache = p;
        return true;
    }
};

// 500 k bridged by 2.082 nF from the input to the node, 250 k from the node to ground:
// gain 1/3 at 0 Hz rising towards 1. Coefficients depend on the rate only.
void designFixedDivider(double rate, Biquad& out);

// The high-pass design with a resting input history of 0.
inline void designHighpassCached(double f, double Q, double rate, Biquad& out) { designHighpass(f, Q, rate, 0.0, out); }

} // namespace torvig

// The Trubek amplifier's own circuit models, one double sample at a time at the oversampled
// rate: a triode stage with a rational tube curve, two low shelves and first-order RC networks
// (stored in the shared Biquad record and stepped with Biquad::process), and a one-pole RC
// low-pass. Unlike the shared blocks, these designs use 6.283185308 for two pi.
#pragma once

#include "biquad.h"

namespace trubek {

constexpr double kTwoPi = 6.283185308;

// Plate-to-cathode voltage of a loaded triode against its grid-to-cathode voltage v, as a
// rational fit of sixth order (even entries the numerator, odd ones the denominator), and the
// cut-off grid voltage in t[13].
struct TubeCurve {
    double t[14];

    double operator()(double v) const
    {
        const double numerator = t[0] + v * (t[2] + v * (t[4] + v * (t[6] + v * (t[8] + v * (t[10] + v * t[12])))));
        const double denominator = 1.0 + v * (t[1] + v * (t[3] + v * (t[5] + v * (t[7] + v * (t[9] + v * t[11])))));
        return numerator / denominator;
    }
    double cutoff() const { return t[13]; }
};

// The one curve every stage of the plug-in uses.
extern const TubeCurve kTubeCurve;

// A common-cathode triode stage: grid resistor with grid conduction, cathode resistor and
// bypass capacitor, plate resistor from the supply, and a coupling capacitor into the next
// stage's series resistance.
struct TubeStage {
    double Rg, Rk, Ck;
    double supply; // after Init: the plate-to-cathode voltage at cut-off
    double Rp, Ip, Ig;
    double Vg, Vk, Vp, y;
    double Ra, Rb, Cc;
    double h; // grid conduction: x - Vg = h (Vg - Vk)^2
    TubeCurve curve;
    double inverseRg, inverseRp;
    double kc, inverseTwoH, kcc;

    // Stores the circuit, settles the operating point (50 damped updates from Vp0) and
    // prepares the coefficients for this rate.
    void Init(const TubeCurve& tubeCurve, double gridR, double cathodeR, double cathodeC, double supplyVolts,
              double plateR, double Vp0, double seriesRa, double seriesRb, double couplingC, double rate);
    // New cathode and coupling coefficients; the stage keeps its state.
    void SetRate(double rate);
    void Process(double& x, double rate);
};

// Second-order low shelf, Q 0.7: gain g at DC, 1 at half the rate. Clears the history. A corner
// whose design would not be stable (from the Nyquist frequency up to the rate) is placed just
// below the Nyquist frequency (0.45 x rate).
void SetupLowShelf(double f, double g, double rate, Biquad& shelf);
// The same with the corner moved up by g^(-1/4) when g <= 0.5.
void SetupShiftedLowShelf(double f, double g, double rate, Biquad& shelf);

// A series element (Rpot with C across it) feeding Rload to ground, discretised with
// s = rate (1 - 1/z). With a pot, Rpot is split at the pot position: the upper leg stays in
// series, the lower leg lies across Rload.
struct RcNetwork {
    Biquad section;
    double Rpot, Rload, potCache, cRate;
};

void SetupRcNetwork(double Rload, double Rpot, double C, double rate, RcNetwork& network);
// A fixed network is stepped with Biquad::process on its section; one with a pot with this,
// which recomputes only when pot changes. pot must lie strictly between 0 and 1.
void ProcessPotNetwork(RcNetwork& network, double& x, double pot);

struct OnePoleLowpass {
    double oneMinusG, g, y;

    // a = 1 / corner, b = 0.159155 (about 1 / (2 pi)): a b is the RC time constant.
    void Init(double a, double b, double rate);
    void Process(double& x)
    {
        y = g * x + oneMinusG * y;
        x = y;
    }
};

} // namespace trubek

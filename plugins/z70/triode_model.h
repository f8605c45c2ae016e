// One triode gain stage of the amp channel: a Koren-form plate-current law tabulated along
// the stage's AC load line at set-up, then per sample the self-biasing cathode network, a
// table lookup, the plate voltage from the load line and the coupling high-pass.
// Units: volts, amperes, ohms, farads, seconds, hertz.
#pragma once

#include "curve_table.h"

struct TriodeModel {
    static constexpr int kTableSize = 6000;
    static constexpr double kTableTop = 7.0;     // V grid-to-cathode, entry 0
    static constexpr double kTableBottom = -10.0; // V, one step past the last entry
    static constexpr double kTableSpan = 17.0;
    static constexpr double kNoBypass = 1e-20;    // F; a smaller Ck counts as no capacitor
    static constexpr double kTiny = 1e-20;        // keeps denormals out of the high-pass

    // The plate-current law, the same valve in every stage.
    static constexpr double mu = 98.32;
    static constexpr double kp = 749.41;
    static constexpr double kvb = 131.2;
    static constexpr double kg1 = 1722.8;
    static constexpr double ex = 1.456;
    static constexpr double gridOffset = 0.5; // V
    static constexpr double rp = 62500.0;     // Ω, plate resistance for the small-signal gains

    // Rate.
    double fs = 0.0;
    double T = 0.0;
    // Per-sample state; Vg and Ig are written by the grid network before each step.
    double Vg = 0.0;
    double Vgk = 0.0;
    double Vk = 0.0;
    double VkPrev = 0.0;
    double Vp = 0.0;
    double Ip = 0.0;
    double Ig = 0.0;
    double iC = 0.0;
    // Components, set by the owner before BuildTables.
    double Bplus = 0.0;
    double Rp = 0.0;
    double Rk = 0.0;
    double RL = 0.0;
    double Ck = 0.0;
    double Cc = 0.0;
    // Derived.
    double Rload = 0.0; // R', the plate resistor in parallel with the next stage's input
    double Au = 0.0;    // gain with the cathode unbypassed
    double Ab = 0.0;    // gain with the cathode bypassed
    double G = 0.0;     // the stage's gain, the one its circuit has
    double fc = 0.0;    // coupling corner
    double kc = 0.0;
    // 2 Ck and 2 Ck fs, the products the step multiplies by, formed once per rate.
    double twoCk = 0.0;
    double twoCkFs = 0.0;
    // Quiescent point.
    double Ip0 = 0.0;
    double Vp0 = 0.0;
    double Vk0 = 0.0;
    double Vopen = 0.0;

    double plateTable[kTableSize] = {};
    CurveTable curve;
    RcHighPass coupling;

    static double PlateCurrent(double Vpk, double Vgk);

    void SetComponents(double supply, double plateR, double cathodeR, double loadR, double cathodeC,
                       double couplingC);
    // Quiescent point, then the load-line table; independent of the rate.
    void BuildTables();
    // Takes the quiescent point and table another stage with the same supply, plate, cathode
    // and load resistors solved: they would come out bit for bit the same.
    void CopyTablesFrom(const TriodeModel& solved);
    bool SameTableComponents(const TriodeModel& other) const;
    void SolveQuiescent();
    double SolvePlateVoltage(double gridToCathode) const;
    void Prepare(double rate);
    void SetSampleRate(double rate);
    // What the stage settles to on silence: the grid at 0 V, the cathode where the table's
    // current through Rk holds it (a little off the quiescent point the table was solved
    // around), the plate there, and the coupling already charged to that plate voltage. The
    // coupling's corner lies as low as 0.015 Hz, far too low for a warm-up to get there.
    void StartAtOperatingPoint();

    double Step()
    {
        const double VkNew = Rk * (T * (Ig + Ip + iC) + twoCk * Vk) * kc;
        iC = twoCkFs * (VkNew - Vk) - iC;
        VkPrev = Vk;
        Vk = VkNew;
        Vgk = Vg - Vk;
        Ip = curve.Lookup(Vgk);
        // An inverting stage: the plate falls as the current rises, along the load line the
        // table was solved on.
        Vp = Vp0 + (Ip0 - Ip) * Rload;
        return coupling.Process(Vp + kTiny) + kTiny;
    }
};

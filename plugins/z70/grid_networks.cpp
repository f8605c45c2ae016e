/*
 * Recomputes each grid network's step coefficients from the sampling period and the stage's
 * current gain G, so that Process runs without division. Every Update derives Cm from G; the drive
 * and stage-4 networks fill a zeroed nodal matrix and pass it to Design, which keeps an open
 * inverse and a grid-conducting inverse.
 */
#include "grid_networks.h"

#include <cmath>

namespace {
constexpr double kGridPlate = 2.4e-12;   // F, multiplied by (G + 1)
constexpr double kGridCathode = 2.3e-12; // F
} // namespace

double MillerCapacitance(double gain)
{
    // With a gain of 100 this gives 101 × 2.4 pF + 2.3 pF = 244.7 pF.
    return (gain + 1.0) * kGridPlate + kGridCathode;
}

// ---- InputNetwork ----------------------------------------------------------------------

void InputNetwork::Update(const TriodeModel& stage, double period)
{
    T = period;
    T2 = T * T;
    Cm = MillerCapacitance(stage.G);
    denominator = T2 + T * (Cm * R2 + C1 * (R1 + R2)) + R1 * C1 * R2 * Cm;
    invDenominator = 1.0 / denominator;
    quadratic = kConduction * R2 * T * (T + R1 * C1);
    invTwoQuadratic = 1.0 / (2.0 * quadratic);
    invNodeB = 1.0 / (T + R1 * C1);
}

// ---- DriveNetwork ----------------------------------------------------------------------

void DriveNetwork::Update(double drive, int gain, const TriodeModel& stage, double period)
{
    T = period;
    T2 = T * T;
    Cm = MillerCapacitance(stage.G) + kMillerExtra;
    // Ra + Rb is Pot + PotFoot at every setting; at drive 1 Ra is 0, which the Iaw current unknown
    // keeps solvable.
    Ra = (1.0 - drive) * Pot;
    Rb = drive * Pot + PotFoot;
    Rg = gain ? RgHi : RgLo;
    Cg = gain ? CgHi : CgLo;
    // Ra || C1n as a companion: V_A - V_W = Z (i + C1n/T (V_A' - V_W')), Z = Ra T / (T + Ra C1n).
    Zaw = Ra * T / (T + Ra * C1n);

    gC20 = C20 / T;
    gCg = Cg / T;
    gM = Cm / T;
    // Scales the C1n history by the companion impedance, so the Iaw row's right side is in volts.
    zC1n = Zaw * C1n / T;
    const double gPA = 1.0 / Rg + gCg;
    double m[kUnknowns][kUnknowns] = {};
    m[P][P] = gC20 + 1.0 / R22 + gPA;
    m[P][A] = -gPA;
    m[A][P] = -gPA;
    m[A][A] = gPA;
    m[A][Iaw] = 1.0;
    m[W][W] = 1.0 / Rb + 1.0 / R47;
    m[W][Gnode] = -1.0 / R47;
    m[W][Iaw] = -1.0;
    m[Gnode][W] = -1.0 / R47;
    m[Gnode][Gnode] = 1.0 / R47 + gM;
    m[Iaw][A] = 1.0;
    m[Iaw][W] = -1.0;
    // With Zaw = 0 (pot fully up) this row reduces to V_A = V_W.
    m[Iaw][Iaw] = -Zaw;
    nodes.Design(m, kConductance);
}

// ---- Stage4Network ---------------------------------------------------------------------

void Stage4Network::Update(const TriodeModel& stage, double period)
{
    T = period;
    T2 = T * T;
    Cm = MillerCapacitance(stage.G);
    gR75 = 1.0 / R75;
    gC20 = C20 / T;
    gC1n = C1n / T;
    gM = Cm / T;
    double m[kUnknowns][kUnknowns] = {};
    m[N1][N1] = gR75 + gC20;
    m[N1][N2] = -gC20;
    m[N2][N1] = -gC20;
    m[N2][N2] = gC20 + 1.0 / R330 + gC1n + 1.0 / R220;
    m[N2][Gnode] = -1.0 / R220;
    m[Gnode][N2] = -1.0 / R220;
    m[Gnode][Gnode] = 1.0 / R220 + gM;
    nodes.Design(m, kConductance);
}

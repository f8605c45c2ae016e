#include "grid_networks.h"

#include <cmath>

namespace {
constexpr double kTiny = 1e-20;
constexpr double kGridPlate = 2.4e-12;   // F, multiplied by (G + 1)
constexpr double kGridCathode = 2.3e-12; // F
} // namespace

double MillerCapacitance(double gain)
{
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

void InputNetwork::Process(double sample, TriodeModel& stage)
{
    const double x = sample + kTiny;
    const double Vk = stage.Vk;
    Ig = 0.0;
    // The grid equation multiplied through by R2 T (T + R1 C1): denominator * Vg = numerator.
    const double numerator = R2 * (((Vg - Vb + x) * C1 + Vg * Cm) * T + Vg * Cm * C1 * R1);
    double grid = numerator * invDenominator;
    if (grid - Vk > 0.0) {
        // With the square-law conduction added the equation is quadratic in u = Vg - Vk; the
        // larger root is the physical one (its constant term is negative here).
        const double b = denominator + quadratic;
        const double c = denominator * Vk - numerator;
        const double u = (-b + std::sqrt(b * b - 4.0 * quadratic * c)) * invTwoQuadratic;
        grid = Vk + u;
        Ig = kConduction * u * (u + 1.0);
    }
    Vb = (R1 * C1 * (Vb + grid - Vg) + T * x) * invNodeB;
    Vg = grid;
    xPrev = x;
    stage.Vg = Vg;
    stage.Ig = Ig;
}

// ---- DriveNetwork ----------------------------------------------------------------------

void DriveNetwork::Update(double drive, int gain, const TriodeModel& stage, double period)
{
    T = period;
    T2 = T * T;
    Cm = MillerCapacitance(stage.G) + kMillerExtra;
    Ra = (1.0 - drive) * Pot;
    Rb = drive * Pot + PotFoot;
    Rg = gain ? RgHi : RgLo;
    Cg = gain ? CgHi : CgLo;
    // Ra || C1n as a companion: V_A - V_W = Z (i + C1n/T (V_A' - V_W')), Z = Ra T / (T + Ra C1n).
    Zaw = Ra * T / (T + Ra * C1n);

    gC20 = C20 / T;
    gCg = Cg / T;
    gM = Cm / T;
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
    m[Iaw][Iaw] = -Zaw;
    nodes.Design(m, kConductance);
}

void DriveNetwork::Process(double sample, TriodeModel& stage)
{
    const double x = sample + kTiny;
    const double Vk = stage.Vk;
    const double cgHistory = gCg * (Vp - Va);
    double rhs[kUnknowns];
    rhs[P] = gC20 * (x - xPrev + Vp) + cgHistory;
    rhs[A] = -cgHistory;
    rhs[W] = 0.0;
    rhs[Gnode] = gM * Vg;
    rhs[Iaw] = zC1n * (Va - Vw);
    double v[kUnknowns];
    Ig = nodes.Solve(rhs, Vk, v);
    Vp = v[P];
    Va = v[A];
    Vw = v[W];
    Vg = v[Gnode];
    xPrev = x;
    stage.Vg = Vg;
    stage.Ig = Ig;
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

void Stage4Network::Process(double& sample, TriodeModel& stage)
{
    const double x = sample + kTiny;
    const double Vk = stage.Vk;
    const double c20History = gC20 * (V1 - V2);
    double rhs[kUnknowns];
    rhs[N1] = x * gR75 + c20History;
    rhs[N2] = -c20History + gC1n * V2;
    rhs[Gnode] = gM * Vg;
    double v[kUnknowns];
    Ig = nodes.Solve(rhs, Vk, v);
    V1 = v[N1];
    V2 = v[N2];
    Vg = v[Gnode];
    xPrev = x;
    stage.Vg = Vg;
    stage.Ig = Ig;
    sample = Vg;
}

// The RC networks that couple the signal onto each triode's grid. Each is discretised with
// backward-Euler companion models and solved implicitly every sample; the grid node carries
// the stage's Miller capacitance and, while the grid is above the cathode, a conduction path
// to the cathode. Each Process writes the stage's grid voltage and grid current.
#pragma once

#include "nodal_solver.h"
#include "triode_model.h"

// Miller capacitance of a stage with voltage gain G: the grid-plate capacitance multiplied up,
// plus the grid-cathode capacitance.
double MillerCapacitance(double gain);

// Stage 1: X - R1 - B - C1 - grid; grid to ground through R2 and Cm. The grid conducts into
// the cathode with a square law.
struct InputNetwork {
    static constexpr double R1 = 10e3;
    static constexpr double C1 = 22e-6;
    static constexpr double R2 = 1e6;
    static constexpr double kConduction = 0.00015; // A/V^2, Ig = k u (u + 1)

    double T = 0.0;
    double T2 = 0.0;
    double Cm = 0.0;
    double invDenominator = 0.0; // 1 / the linear grid equation's coefficient
    double denominator = 0.0;
    double quadratic = 0.0;      // the conduction term's coefficient in the same scaling
    double invTwoQuadratic = 0.0;
    double invNodeB = 0.0;       // 1 / (T + R1 C1)

    double xPrev = 0.0;
    double Vb = 0.0;
    double Vg = 0.0;
    double Ig = 0.0;

    void Update(const TriodeModel& stage, double period);
    void Process(double sample, TriodeModel& stage);
};

// Stage 2: X - C20 - P (R22 to ground); P - (Rg || Cg) - A - (Ra || C1n) - W; W - Rb to
// ground; W - R47 - grid; Cm at the grid. Ra and Rb are the Drive pot's halves, Rg and Cg the
// Gain switch's coupling element. The A-W branch is solved through its current, so a pot
// turned fully up (Ra = 0, A and W joined) stays an ordinary, finite system.
struct DriveNetwork {
    static constexpr double C20 = 20e-9;
    static constexpr double R22 = 2.2e6;
    static constexpr double C1n = 1e-9;
    static constexpr double Pot = 1e6;
    static constexpr double PotFoot = 1e3; // below the wiper at every setting
    static constexpr double R47 = 470e3;
    static constexpr double RgLo = 2.2e6, CgLo = 82e-12;
    static constexpr double RgHi = 680e3, CgHi = 2e-9;
    static constexpr double kMillerExtra = 20e-12;
    static constexpr double kConductance = 1.0 / 2000.0; // S, grid to cathode while conducting

    enum { P, A, W, Gnode, Iaw, kUnknowns };

    double T = 0.0;
    double T2 = 0.0;
    double Cm = 0.0;
    double Ra = 0.0, Rb = 0.0, Rg = 0.0, Cg = 0.0;
    double Zaw = 0.0; // impedance of Ra || C1n's companion, 0 when the pot is fully up
    // Companion conductances C / T, so the step needs no division.
    double gC20 = 0.0, gCg = 0.0, gM = 0.0, zC1n = 0.0;
    ConductingGridNetwork<kUnknowns, Gnode> nodes;

    double xPrev = 0.0;
    double Vp = 0.0, Va = 0.0, Vw = 0.0, Vg = 0.0;
    double Ig = 0.0;

    void Update(double drive, int gain, const TriodeModel& stage, double period);
    void Process(double sample, TriodeModel& stage);
};

// Stage 4: X - R75 - N1 - C20 - N2; N2 to ground through R330 and C1n; N2 - R220 - grid; Cm at
// the grid.
struct Stage4Network {
    static constexpr double R75 = 75.3e3;
    static constexpr double C20 = 20e-9;
    static constexpr double R330 = 330e3;
    static constexpr double C1n = 1e-9;
    static constexpr double R220 = 220e3;
    static constexpr double kConductance = 1.0 / 2000.0;

    enum { N1, N2, Gnode, kUnknowns };

    double T = 0.0;
    double T2 = 0.0;
    double Cm = 0.0;
    double gR75 = 0.0, gC20 = 0.0, gC1n = 0.0, gM = 0.0;
    ConductingGridNetwork<kUnknowns, Gnode> nodes;

    double xPrev = 0.0;
    double V1 = 0.0, V2 = 0.0, Vg = 0.0;
    double Ig = 0.0;

    void Update(const TriodeModel& stage, double period);
    // The sample becomes the grid voltage.
    void Process(double& sample, TriodeModel& stage);
};

// The per-sample steps, here so that the channel's loops inline them: a call would send every
// live value through memory.
constexpr double kGridTiny = 1e-20;

inline void InputNetwork::Process(double sample, TriodeModel& stage)
{
    const double x = sample + kGridTiny;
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

inline void DriveNetwork::Process(double sample, TriodeModel& stage)
{
    const double x = sample + kGridTiny;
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

inline void Stage4Network::Process(double& sample, TriodeModel& stage)
{
    const double x = sample + kGridTiny;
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

#include "triode_model.h"

#include "illinois_solver.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double kQuiescentTolerance = 1e-15;
constexpr int kQuiescentIterations = 7000;
constexpr double kLoadLineTolerance = 1e-9;
constexpr int kLoadLineIterations = 1000;
constexpr double kTwoPi = 6.283185307179586;
} // namespace

double TriodeModel::PlateCurrent(double Vpk, double Vgk)
{
    const double E1 = (Vpk / kp) * std::log(1.0 + std::exp(kp * (1.0 / mu + (Vgk + gridOffset) / std::sqrt(kvb + Vpk * Vpk))));
    // Below cut-off (or with no plate voltage) no current flows; it never reverses.
    if (!(E1 > 0.0))
        return 0.0;
    return 2.0 * std::pow(E1, ex) / kg1;
}

void TriodeModel::SetComponents(double supply, double plateR, double cathodeR, double loadR, double cathodeC,
                                double couplingC)
{
    Bplus = supply;
    Rp = plateR;
    Rk = cathodeR;
    RL = loadR;
    Ck = cathodeC;
    Cc = couplingC;
}

void TriodeModel::SolveQuiescent()
{
    // Self bias with the grid at 0 V DC: the cathode current sets both the plate drop and
    // the cathode voltage.
    auto residual = [this](double I) {
        const double plate = Bplus - Rp * I;
        const double cathode = Rk * I;
        return I - PlateCurrent(plate - cathode, -cathode);
    };
    const double I = IllinoisFalsePosition(residual, 0.0, Bplus / Rp, kQuiescentTolerance, kQuiescentIterations);
    Ip0 = I;
    Vp0 = Bplus - Rp * I;
    Vk0 = Rk * I;
}

double TriodeModel::SolvePlateVoltage(double gridToCathode) const
{
    // Remembers the last evaluation: when the solver ends on a root it has already evaluated,
    // the table entry is that same current.
    double lastV = -1.0;
    double lastIp = 0.0;
    auto residual = [&](double V) {
        lastV = V;
        lastIp = PlateCurrent(V, gridToCathode);
        return (V - Vp0) - (Ip0 - lastIp) * Rload;
    };
    const double V = IllinoisFalsePosition(residual, 0.0, Vopen, kLoadLineTolerance, kLoadLineIterations);
    return V == lastV ? lastIp : PlateCurrent(V, gridToCathode);
}

void TriodeModel::BuildTables()
{
    Rload = Rp * RL / (Rp + RL);
    SolveQuiescent();
    Vopen = Vp0 + Ip0 * Rload;
    for (int i = 0; i < kTableSize; ++i) {
        const double grid = kTableTop - i * kTableSpan / kTableSize;
        plateTable[i] = SolvePlateVoltage(grid);
    }
}

bool TriodeModel::SameTableComponents(const TriodeModel& other) const
{
    return Bplus == other.Bplus && Rp == other.Rp && Rk == other.Rk && RL == other.RL;
}

void TriodeModel::CopyTablesFrom(const TriodeModel& solved)
{
    Rload = solved.Rload;
    Ip0 = solved.Ip0;
    Vp0 = solved.Vp0;
    Vk0 = solved.Vk0;
    Vopen = solved.Vopen;
    std::memcpy(plateTable, solved.plateTable, sizeof plateTable);
}

void TriodeModel::Prepare(double rate)
{
    curve.Set(plateTable, kTableSize, kTableTop, kTableBottom);
    fs = rate;
    T = 1.0 / rate;
    Vk = Rk * Ip0;
    Ip = Ip0;
    Ig = 0.0;
    const double plateParallel = rp * Rload / (rp + Rload);
    fc = 1.0 / (kTwoPi * Cc * (Rload + plateParallel));
    Au = mu * Rload / ((mu + 1.0) * Rk + rp + Rload);
    Ab = mu * Rload / (rp + Rload);
    G = Ck <= kNoBypass ? Au : Ab;
    coupling.Design(fc, rate);
    kc = 1.0 / (2.0 * Rk * Ck + T);
    twoCk = 2.0 * Ck;
    twoCkFs = 2.0 * Ck * fs;
}

void TriodeModel::StartAtOperatingPoint()
{
    // Vk - Rk Ip(-Vk) rises with Vk: negative at 0, positive where Vk is Rk times the current
    // of a grid at the cathode.
    auto residual = [this](double cathode) { return cathode - Rk * curve.Lookup(-cathode); };
    Vg = 0.0;
    Ig = 0.0;
    iC = 0.0;
    Vk = IllinoisFalsePosition(residual, 0.0, Rk * curve.Lookup(0.0), kQuiescentTolerance, kQuiescentIterations);
    VkPrev = Vk;
    Vgk = Vg - Vk;
    Ip = curve.Lookup(Vgk);
    Vp = Vp0 + (Ip0 - Ip) * Rload;
    coupling.Rest(Vp + kTiny);
}

void TriodeModel::SetSampleRate(double rate)
{
    fs = rate;
    T = 1.0 / rate;
    coupling.Design(fc, rate);
    kc = 1.0 / (2.0 * Rk * Ck + T);
    twoCk = 2.0 * Ck;
    twoCkFs = 2.0 * Ck * fs;
}

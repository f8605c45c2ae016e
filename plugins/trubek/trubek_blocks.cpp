#include "trubek_blocks.h"

#include <cmath>

namespace trubek {

namespace {

// Keeps every reciprocal finite for a zero resistance.
constexpr double kTiny = 1e-20;
constexpr double kGridConductionPerOhm = 3.75e-4;
constexpr int kOperatingPointSteps = 50;
constexpr double kOperatingPointDamping = 0.1;
constexpr double kShelfQ = 0.7;
constexpr double kShiftBelowGain = 0.5;
// The bilinear transform places a corner only below the Nyquist frequency (half the rate). From
// there up to the rate the design's poles leave the unit circle (further up the tangent turns
// positive again and the design, folded, is stable). Where they leave it, the corner is taken
// from here instead.
constexpr double kHighestCornerPerRate = 0.45;
// The set-up cache value no pot position holds: the first step recomputes.
constexpr double kPotCacheUnset = 10.0;

} // namespace

const TubeCurve kTubeCurve = {{
    89.75589226960523,    // t0
    -0.3250073100969235,  // t1
    -99.37982396740772,   // t2
    0.4817455611629686,   // t3
    60.56174601727894,    // t4
    0.1981606844163525,   // t5
    -12.07326847390208,   // t6
    0.08525506887474522,  // t7
    1.45471250448272,     // t8
    0.01086951695095042,  // t9
    0.0778292990601424,   // t10
    0.0004516347538645045, // t11
    -0.01334231375569865, // t12
    -7.0,                 // t13: cut-off grid voltage
}};

void TubeStage::Init(const TubeCurve& tubeCurve, double gridR, double cathodeR, double cathodeC,
                     double supplyVolts, double plateR, double Vp0, double seriesRa, double seriesRb,
                     double couplingC, double rate)
{
    Rg = gridR;
    Rk = cathodeR;
    Ck = cathodeC;
    supply = supplyVolts;
    Rp = plateR;
    Ra = seriesRa;
    Rb = seriesRb;
    Cc = couplingC;
    curve = tubeCurve;
    Vp = Vp0;

    h = kGridConductionPerOhm * Rg + kTiny;
    inverseTwoH = 1.0 / (2.0 * h);

    for (int i = 0; i < kOperatingPointSteps; ++i) {
        Ip = (supply - Vp) / (Rp + kTiny);
        Vk = Rk * Ip;
        Vp = Vp + kOperatingPointDamping * (Vk + curve(-Vk) - Vp);
    }
    Ig = 0.0;
    Vg = 0.0;
    y = 0.0;
    supply = curve(curve.cutoff());

    inverseRg = 1.0 / (Rg + kTiny);
    inverseRp = 1.0 / (Rp + kTiny);
    SetRate(rate);
}

void TubeStage::SetRate(double rate)
{
    const double T = 1.0 / rate;
    kc = Rk * T / (Rk * Ck + T);
    const double u = (Ra + Rb) * Cc;
    kcc = u / (u + T);
}

void TubeStage::Process(double& x, double rate)
{
    Vg = x;
    if (x - Vk > 0.0)
        Vg = (std::sqrt(1.0 - 4.0 * h * Vk + 4.0 * h * x) + 2.0 * h * Vk - 1.0) * inverseTwoH;
    Ig = (x - Vg) * inverseRg;

    const double v = Vg - Vk;
    const double VpPrev = Vp;
    if (v < curve.cutoff())
        Vp = supply;
    else
        Vp = curve(v) + Vk;
    if (Vp > supply + Vk)
        Vp = supply + Vk;
    Ip = (supply - Vp) * inverseRp;

    y = kcc * (y + Vp - VpPrev);
    x = y;
    Vk = kc * (Ck * Vk * rate + Ig + Ip);
}

namespace {

void designLowShelf(double f, double g, double rate, Biquad& shelf)
{
    const double K = std::tan(f * kTwoPi / rate * 0.5);
    const double KK = K * K;
    const double root = std::sqrt(2.0 * g);
    shelf.a0Inverse = 1.0 / (K / kShelfQ + 1.0 + KK);
    shelf.a1 = 2.0 * (KK - 1.0);
    shelf.a2 = 1.0 - K / kShelfQ + KK;
    shelf.b0 = g * KK + root * K + 1.0;
    shelf.b1 = 2.0 * (g * KK - 1.0);
    shelf.b2 = g * KK - root * K + 1.0;
    shelf.x1 = shelf.x2 = shelf.y1 = shelf.y2 = 0.0;
}

// Both poles strictly inside the unit circle: |a2| < a0 and |a1| < a0 + a2. False for a
// coefficient that is not a number.
bool polesInside(const Biquad& shelf)
{
    const double a0 = 1.0 / shelf.a0Inverse;
    return std::fabs(shelf.a2) < a0 && std::fabs(shelf.a1) < a0 + shelf.a2;
}

} // namespace

void SetupLowShelf(double f, double g, double rate, Biquad& shelf)
{
    designLowShelf(f, g, rate, shelf);
    if (!polesInside(shelf))
        designLowShelf(kHighestCornerPerRate * rate, g, rate, shelf);
}

void SetupShiftedLowShelf(double f, double g, double rate, Biquad& shelf)
{
    if (g <= kShiftBelowGain)
        f = std::pow(10.0, std::log10(f) - 0.25 * std::log10(g));
    SetupLowShelf(f, g, rate, shelf);
}

void SetupRcNetwork(double Rload, double Rpot, double C, double rate, RcNetwork& network)
{
    const double cRate = C * rate;
    Biquad& s = network.section;
    s.a0Inverse = 1.0 / (1.0 / Rload + 1.0 / Rpot + cRate);
    s.a1 = -cRate;
    s.a2 = 0.0;
    s.b0 = cRate + 1.0 / Rpot;
    s.b1 = -cRate;
    s.b2 = 0.0;
    s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
    network.Rpot = Rpot;
    network.Rload = Rload;
    network.potCache = kPotCacheUnset;
    network.cRate = cRate;
}

void ProcessPotNetwork(RcNetwork& network, double& x, double pot)
{
    if (pot != network.potCache) {
        const double upper = (1.0 - pot) * network.Rpot;
        const double lower = pot * network.Rpot;
        const double Rsh = network.Rload * lower / (network.Rload + lower);
        network.section.a0Inverse = 1.0 / (1.0 / Rsh + 1.0 / upper + network.cRate);
        network.section.b0 = network.cRate + 1.0 / upper;
        network.potCache = pot;
    }
    Biquad::process(network.section, x);
}

void OnePoleLowpass::Init(double a, double b, double rate)
{
    const double T = 1.0 / rate;
    g = T / (a * b + T);
    oneMinusG = 1.0 - g;
    y = 0.0;
}

} // namespace trubek

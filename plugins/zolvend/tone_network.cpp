/*
 * Turns the tone network's analog transfer function, whose coefficients move linearly with A = 1 -
 * t, into a fourth-order digital filter run one sample at a time. design fixes the parts that
 * depend only on the circuit, the powers of the rate and a rest history. process calls follow,
 * which rebuilds b and a only when t has moved, and then applies the difference equation.
 */
#include "tone_network.h"

namespace zolvend {

namespace {

constexpr double kNoTone = 10.0;
constexpr int kOrder = 4;
// Row k holds the coefficients of (1 - z^-1)^k.
constexpr double kBinomial[kOrder + 1][kOrder + 1] = {
    {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};

// Backward difference: the z^-j coefficient of sum c_k s^k with s = K (1 - 1/z).
void discretise(const double* c, int degree, const double* K, double* out)
{
    // Expands each s^k into K^k (1 - z^-1)^k and gathers each power of z^-1. For c0 + c1 s this
    // gives out[0] = c0 + c1 K and out[1] = -c1 K, and every entry above the degree comes out as
    // zero.
    for (int j = 0; j <= kOrder; ++j) {
        double sum = 0.0;
        for (int k = j; k <= degree; ++k)
            sum += c[k] * K[k] * kBinomial[k][j];
        out[j] = (j % 2 == 0) ? sum : -sum;
    }
}

} // namespace

void ToneNetwork::design(double C1, double C2, double C3, double C4, double R1, double R2, double R3, double R4,
                         double rate, double initialInput)
{
    fixedN[0] = withAN[0] = 0.0;
    fixedN[1] = C1 * R4;
    withAN[1] = 0.0;
    fixedN[2] = 0.0;
    withAN[2] = R2 * R4 * C1 * C3;

    fixedD[0] = 1.0;
    withAD[0] = 0.0;
    fixedD[1] = C1 * (R1 + R3 + R4) + (C2 + C3) * (R3 + R4) + C4 * R4;
    withAD[1] = R2 * C3;
    fixedD[2] = R3 * R4 * C4 * (C1 + C2 + C3) + R1 * R4 * C1 * (C2 + C3 + C4) + R1 * R3 * C1 * (C2 + C3);
    withAD[2] = R2 * C3 * (C1 * (R1 + R3 + R4) + C2 * (R3 + R4) + C4 * R4);
    fixedD[3] = R1 * R3 * R4 * C1 * C4 * (C2 + C3);
    withAD[3] = R2 * C3 * (R1 * R3 * C1 * C2 + R1 * R4 * C1 * (C2 + C4) + R3 * R4 * C4 * (C1 + C2));
    fixedD[4] = 0.0;
    withAD[4] = R1 * R2 * R3 * R4 * C1 * C2 * C3 * C4;

    K[0] = 1.0;
    for (int k = 1; k <= kOrder; ++k)
        K[k] = K[k - 1] * rate;
    // The cache starts at kNoTone, so the first follow with any other t computes b and a.
    toneCache = kNoTone;
    for (int i = 0; i < kOrder; ++i) {
        // The numerator has no s^0 term, so the b coefficients sum to zero. A constant input
        // preset here therefore meets the zero output preset in y, and the network starts at rest.
        x[i] = initialInput;
        y[i] = 0.0;
    }
}

void ToneNetwork::recompute(double t)
{
    const double A = 1.0 - t;
    double n[kOrder + 1] = {};
    double d[kOrder + 1];
    for (int k = 0; k <= 2; ++k)
        n[k] = fixedN[k] + A * withAN[k];
    for (int k = 0; k <= kOrder; ++k)
        d[k] = fixedD[k] + A * withAD[k];
    discretise(n, 2, K, b);
    discretise(d, kOrder, K, a);
    inverseA0 = 1.0 / a[0];
}

bool ToneNetwork::follow(double t)
{
    // A NaN t never equals the cache, so it recomputes on every call.
    if (!(t != toneCache))
        return false;
    toneCache = t;
    recompute(t);
    return true;
}

void ToneNetwork::process(double t, double& sample)
{
    follow(t);
    const double out = (b[0] * sample + b[1] * x[0] + b[2] * x[1] + b[3] * x[2] + b[4] * x[3] - a[1] * y[0] -
                        a[2] * y[1] - a[3] * y[2] - a[4] * y[3]) *
                       inverseA0;
    x[3] = x[2];
    x[2] = x[1];
    x[1] = x[0];
    x[0] = sample;
    y[3] = y[2];
    y[2] = y[1];
    y[1] = y[0];
    y[0] = out;
    sample = out;
}

} // namespace zolvend

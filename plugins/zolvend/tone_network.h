// The fourth-order passive tone network after the last stage, driven by the Tone control:
// H(s) = (N2 s^2 + N1 s) / (D4 s^4 + D3 s^3 + D2 s^2 + D1 s + 1) with A = 1 - t, discretised
// by the backward difference s = rate (1 - 1/z). It blocks DC.
#pragma once

namespace zolvend {

struct ToneNetwork {
    // Each analog coefficient is fixed + A x withA.
    double fixedN[3], withAN[3]; // s^0 .. s^2 of the numerator (s^0 is 0)
    double fixedD[5], withAD[5]; // s^0 .. s^4 of the denominator (s^0 is 1)
    double K[5];                 // rate^0 .. rate^4
    double toneCache;
    double b[5], a[5], inverseA0;
    double x[4], y[4];           // previous inputs and outputs, newest first

    void design(double C1, double C2, double C3, double C4, double R1, double R2, double R3, double R4, double rate,
                double initialInput);
    // One sample through the network at control value t; the network uses A = 1 - t.
    void process(double t, double& sample);
    // Recomputes the coefficients when the control moved; true when it did.
    bool follow(double t);

private:
    void recompute(double t);
};

} // namespace zolvend

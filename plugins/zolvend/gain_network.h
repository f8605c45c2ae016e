// The second-order passive network around the Gain pot, between the first two stages:
// H(s) = (N2 s^2 + N1 s) / (D2 s^2 + D1 s + D0), discretised by the bilinear transform.
// It passes high frequencies with gain 1 at every pot position and blocks DC.
#pragma once

namespace zolvend {

struct GainNetwork {
    // Component products: each coefficient is constant + p term + p^2 term.
    double c1RRpot;          // N1 / p
    double n2Product;        // C1 C2 R Rpot^2: N2 = D2 = n2Product p (1 - p)
    double rRpotC1, rRpotC2; // D1 = rRpotC1 + (1 - p) rRpotC2 + d1Square p (1 - p)
    double d1Square;         // (C1 + C2) Rpot^2
    double R, Rpot;          // D0 = R + p Rpot
    double K, K2;            // bilinear constant 2 x rate and its square
    double potCache;
    double b0, b1, b2, a0, a1, a2, inverseA0;
    double x1, x2, y1, y2;

    // Stores the products, forces a recomputation on the next step, and presets the input
    // histories with the DC level the network will rest at.
    void design(double C1, double C2, double potOhms, double rOhms, double rate, double initialInput);
    // One sample through the network at pot position p (0 < p < 1).
    void process(double p, double& x);
    // Recomputes the coefficients when the pot moved; true when it did.
    bool follow(double p);

private:
    void recompute(double p);
};

} // namespace zolvend

/*
 * Builds the stacks' digital coefficients from pot positions and precomputes the constants the
 * high network's step uses. Each stack's analog transfer function is a table of monomials in the
 * pots. EvaluateTerms sums these into denominator alpha and numerator beta, and BilinearTransform
 * maps them to the normalised digital filter that the header's Process runs. The stacks' Update
 * methods rewrite only coefficients, never filter state, so they can run between samples.
 * HighNetwork::Design likewise sets only the constants its inline Process reads, and leaves the
 * node voltages in place.
 */
#include "tone_networks.h"

namespace {

// One monomial b^pb l^pl m^pm t^pt of the pot positions and its coefficient in each column:
// denominator s^0..s^n, then numerator s^1..s^n. The tables are scaled by a common factor,
// which the normalisation removes.
template <int Columns> struct PotTerm {
    // Exponents for the pots in the order of the pots array: bass, lo mid, hi mid, then the fourth
    // pot.
    unsigned char power[4];
    double c[Columns];
};

// Every row has exponent 0 for the fourth pot, so the 0.0 that ThreeBandStack::Analog passes there
// enters as Power(0, 0) = 1 and drops no term. With all pots at 0, only the first row survives,
// because every other row raises a zero pot to a positive power. That gives alpha = {5.085,
// 0.0158, 5.50e-6, 4.63e-10} and beta = {0, 0.00265, 5.07e-7, 0}.
constexpr PotTerm<7> kThreeBand[] = {
    {{0, 0, 0, 0}, {5.085, 0.015818794325, 5.4961288041e-06, 4.6272076455e-10, 0.002651975, 5.068668e-07, 0.0}},
    {{1, 0, 0, 0}, {9.7, 0.1345811465, 0.000155192040762, 1.9099537941e-08, 0.1094645, 2.0921736e-05, 0.0}},
    {{0, 1, 0, 0}, {0.0, 0.0055935, 4.2333916075e-06, 5.57183559405e-10, 0.002585, 3.285535e-06, 4.81376115e-10}},
    {{0, 0, 1, 0}, {2.425, 0.007538174125, 2.554970253e-06, 2.31360382275e-10, 0.000691125, 1.4292465e-06, 3.80886825e-10}},
    {{1, 1, 0, 0}, {0.0, 0.01067, 0.00013501119115, 2.17795210941e-08, 0.0, 0.00012041095, 1.98695673e-08}},
    {{1, 0, 1, 0}, {0.0, 0.05196775, 6.962575125e-05, 9.5497689705e-09, 0.0, 0.0, 1.57217115e-08}},
    {{0, 2, 0, 0}, {0.0, -0.0030085, -7.0338384325e-06, -1.01990432396e-09, 0.0, -2.9171725e-06, -4.81376115e-10}},
    {{0, 1, 1, 0}, {0.0, 0.0026675, 1.8786890375e-06, 1.79278376475e-10, 0.0, 3.91875e-07, 2.4311925e-11}},
    {{0, 0, 2, 0}, {0.0, -0.0003455625, -1.028044875e-06, -2.2488530625e-10, 0.0, 0.0, 0.0}},
    {{1, 2, 0, 0}, {0.0, -0.0055, -6.95933975e-05, -1.1226557265e-08, 0.0, -6.20675e-05, -1.0242045e-08}},
    {{1, 1, 1, 0}, {0.0, 0.0, 5.7164525e-05, 6.79044135e-09, 0.0, 0.0, 0.0}},
    {{1, 0, 2, 0}, {0.0, 0.0, -7.602375e-06, -9.282499875e-09, 0.0, 0.0, 0.0}},
    {{0, 2, 1, 0}, {0.0, -0.001375, -3.266388125e-06, -4.1063875875e-10, 0.0, -3.91875e-07, -4.0519875e-10}},
    {{0, 1, 2, 0}, {0.0, 0.0, -3.8011875e-07, -2.1695375625e-10, 0.0, 0.0, 0.0}},
    {{1, 2, 1, 0}, {0.0, 0.0, -2.946625e-05, -3.5002275e-09, 0.0, 0.0, 0.0}},
    {{1, 1, 2, 0}, {0.0, 0.0, 0.0, -8.3626125e-09, 0.0, 0.0, 0.0}},
    {{0, 2, 2, 0}, {0.0, 0.0, 1.959375e-07, 4.418390625e-10, 0.0, 0.0, 0.0}},
    {{1, 2, 2, 0}, {0.0, 0.0, 0.0, 4.310625e-09, 0.0, 0.0, 0.0}},
};

// Nine columns, alpha_0..alpha_4 then beta_1..beta_4, for the fourth-order network; here the
// fourth pot appears, with exponent 0 or 1.
constexpr PotTerm<9> kFourBand[] = {
    {{0, 0, 0, 0}, {1.028, 0.00317385864, 1.46728142784e-06, 1.9474390669e-10, 6.58827544752e-15, 0.00057904, 1.6892224e-07, 1.08542496e-11, 1.4702688e-16}},
    {{1, 0, 0, 0}, {1.0, 0.02616138, 3.617762868e-05, 6.5155532976e-09, 2.5339520952e-13, 0.02068, 6.06248e-06, 3.957216e-10, 5.65488e-15}},
    {{0, 1, 0, 0}, {0.0, 0.000513, -1.3580206e-07, -5.46702856e-12, 3.7514374164e-15, 0.0005, 3.6664e-07, 6.726064e-11, 2.9858664e-15}},
    {{0, 0, 1, 0}, {0.22, 0.0013161148, 2.1815390168e-06, 6.771787176e-10, 6.07056344294e-14, 0.0001496, 2.911216e-07, 9.1686848e-11, 4.82621568e-15}},
    {{0, 0, 0, 1}, {0.0, 0.0003084, 9.06603192e-07, 3.1951704168e-10, 2.7492642216e-14, 0.0, 1.73712e-07, 3.921168e-11, 6.68304e-16}},
    {{1, 1, 0, 0}, {0.0, 0.0005, 1.251569e-05, 4.56262594e-09, 3.879352944e-13, 0.0, 1.034e-05, 2.50484e-09, 1.202784e-13}},
    {{1, 0, 1, 0}, {0.0, 0.0042504, 1.83493024e-05, 1.7065211856e-08, 2.33483209344e-12, 0.0, 0.0, 2.81248e-09, 1.8562368e-13}},
    {{1, 0, 0, 1}, {0.0, 0.0003, 6.928614e-06, 8.22215808e-09, 1.057409316e-12, 0.0, 6.204e-06, 1.40928e-09, 2.5704e-14}},
    {{0, 2, 0, 0}, {0.0, -1.25e-05, -3.1289225e-07, -1.140656485e-10, -9.69838236e-15, 0.0, -2.585e-07, -6.2621e-11, -3.00696e-15}},
    {{0, 1, 1, 0}, {0.0, 0.00011, 2.85307e-07, -1.71635882e-10, -3.7858918944e-14, 0.0, 0.0, -7.0312e-11, -4.640592e-15}},
    {{0, 1, 0, 1}, {0.0, 0.0, 1.539e-07, -6.2598018e-11, -1.153958538e-14, 0.0, 1.5e-07, 1.00092e-10, 1.357212e-14}},
    {{0, 0, 2, 0}, {0.0, -3.2912e-05, -1.92403552e-07, -2.9986386496e-10, -5.92936536192e-14, 0.0, 0.0, 0.0, 0.0}},
    {{0, 0, 1, 1}, {0.0, 6.6e-05, 1.9247844e-07, 6.4322808e-11, 5.939885952e-15, 0.0, 4.488e-08, 8.43744e-11, 2.1937344e-14}},
    {{1, 1, 1, 0}, {0.0, 0.0, 2.1252e-06, 6.7731752e-09, 7.88918592e-13, 0.0, 0.0, 0.0, 0.0}},
    {{1, 1, 0, 1}, {0.0, 0.0, 1.5e-07, 3.294807e-09, 5.7290952e-13, 0.0, 0.0, 3.102e-09, 5.4672e-13}},
    {{1, 0, 2, 0}, {0.0, 0.0, -6.5824e-07, -2.76197504e-09, -2.2805251392e-12, 0.0, 0.0, 0.0, 0.0}},
    {{1, 0, 1, 1}, {0.0, 0.0, 1.27512e-06, 1.5952728e-09, 2.28457152e-13, 0.0, 0.0, 0.0, 8.43744e-13}},
    {{0, 2, 1, 0}, {0.0, 0.0, -5.313e-08, -1.6932938e-10, -1.97229648e-14, 0.0, 0.0, 0.0, 0.0}},
    {{0, 2, 0, 1}, {0.0, 0.0, -3.75e-09, -8.2370175e-11, -1.4322738e-14, 0.0, 0.0, -7.755e-11, -1.3668e-14}},
    {{0, 1, 2, 0}, {0.0, 0.0, -1.6456e-08, -4.0415936e-11, 3.077699856e-14, 0.0, 0.0, 0.0, 0.0}},
    {{0, 1, 1, 1}, {0.0, 0.0, 3.3e-08, -1.55859e-11, -3.7043952e-15, 0.0, 0.0, 0.0, -2.10936e-14}},
    {{0, 0, 2, 1}, {0.0, 0.0, -9.8736e-09, -2.7448608e-11, -5.80172736e-15, 0.0, 0.0, 0.0, 0.0}},
    {{1, 1, 2, 0}, {0.0, 0.0, 0.0, -3.2912e-10, -1.00908192e-12, 0.0, 0.0, 0.0, 0.0}},
    {{1, 1, 1, 1}, {0.0, 0.0, 0.0, 6.3756e-10, 7.71936e-14, 0.0, 0.0, 0.0, 0.0}},
    {{1, 0, 2, 1}, {0.0, 0.0, 0.0, -1.97472e-10, -2.2314336e-13, 0.0, 0.0, 0.0, 0.0}},
    {{0, 2, 2, 0}, {0.0, 0.0, 0.0, 8.228e-12, 2.5227048e-14, 0.0, 0.0, 0.0, 0.0}},
    {{0, 2, 1, 1}, {0.0, 0.0, 0.0, -1.5939e-11, -1.92984e-15, 0.0, 0.0, 0.0, 0.0}},
    {{0, 1, 2, 1}, {0.0, 0.0, 0.0, -4.9368e-12, 3.011448e-15, 0.0, 0.0, 0.0, 0.0}},
    {{1, 1, 2, 1}, {0.0, 0.0, 0.0, 0.0, -9.8736e-14, 0.0, 0.0, 0.0, 0.0}},
    {{0, 2, 2, 1}, {0.0, 0.0, 0.0, 0.0, 2.4684e-15, 0.0, 0.0, 0.0, 0.0}},
};

// Integer power by repeated multiplication. p = 0 returns 1 even for v = 0, which the three-band
// stack's zero fourth pot depends on. From the tables p is at most 2; BilinearTransform also
// passes j and the order.
double Power(double v, int p)
{
    double r = 1.0;
    for (int i = 0; i < p; ++i)
        r *= v;
    return r;
}

// Sums the table's columns for the given pots into alpha[0..n] and beta[0..n].
template <int Columns, int Rows>
void EvaluateTerms(const PotTerm<Columns> (&terms)[Rows], const double (&pots)[4], double* alpha, double* beta)
{
    // The order: 7 columns give 3, and 9 give 4.
    constexpr int n = (Columns - 1) / 2;
    // The outputs are cleared first, so they may hold anything on entry. beta[0] is never added to
    // and stays exactly 0, which is what gives each stack its zero at DC.
    for (int j = 0; j <= n; ++j)
        alpha[j] = beta[j] = 0.0;
    for (const auto& term : terms) {
        double monomial = 1.0;
        for (int p = 0; p < 4; ++p)
            monomial *= Power(pots[p], term.power[p]);
        for (int j = 0; j <= n; ++j)
            alpha[j] += term.c[j] * monomial;
        // beta has no s^0 column, so beta_j sits at column n + j, straight after the n + 1
        // denominator columns.
        for (int j = 1; j <= n; ++j)
            beta[j] += term.c[n + j] * monomial;
    }
}

// Sizes the local arrays in BilinearTransform, so the order passed there must not exceed 4.
constexpr int kMaxOrder = 4;

} // namespace

void BilinearTransform(int order, const double* alpha, const double* beta, double T, double* a, double* b)
{
    double A[kMaxOrder + 1] = {};
    double B[kMaxOrder + 1] = {};
    // Substituting s = (2/T)(1 - z^-1)/(1 + z^-1) and multiplying through by T^n (1 + z^-1)^n
    // turns each alpha_j s^j into alpha_j 2^j T^(n-j) (1 - z^-1)^j (1 + z^-1)^(n-j), and likewise
    // for beta. A and B collect these terms by power of z^-1.
    for (int j = 0; j <= order; ++j) {
        // (1 - z^-1)^j (1 + z^-1)^(n - j), by repeated multiplication.
        double poly[kMaxOrder + 1] = {1.0};
        for (int f = 0; f < order; ++f) {
            const double sign = f < j ? -1.0 : 1.0;
            // Descending k updates in place, so each poly[k] still adds the old poly[k-1]. For
            // order 2 and j = 1, {1,0,0} becomes {1,-1,0} after the (1 - z^-1) factor, then
            // {1,0,-1} after (1 + z^-1), which is 1 - z^-2.
            for (int k = f + 1; k >= 1; --k)
                poly[k] += sign * poly[k - 1];
        }
        double weight = Power(2.0, j) * Power(T, order - j);
        for (int k = 0; k <= order; ++k) {
            A[k] += alpha[j] * weight * poly[k];
            B[k] += beta[j] * weight * poly[k];
        }
    }
    // Dividing by A[0] makes a[0] = 1 and cancels the common scale of the pot tables. Every beta
    // term carries at least one (1 - z^-1) factor, since beta[0] is 0, so the b coefficients sum
    // to zero and the digital filter keeps a zero at DC.
    a[0] = 1.0;
    for (int k = 1; k <= order; ++k)
        a[k] = A[k] / A[0];
    for (int k = 0; k <= order; ++k)
        b[k] = B[k] / A[0];
}

void ThreeBandStack::Analog(double b, double l, double m, double* alpha, double* beta)
{
    const double pots[4] = {b, l, m, 0.0};
    EvaluateTerms(kThreeBand, pots, alpha, beta);
}

void ThreeBandStack::Update(double fs, double b, double l, double m)
{
    // The pots and rate are kept on the stack, but s1..s3 are not touched, so a redesign
    // mid-stream carries on from the current state.
    bass = b;
    loMid = l;
    hiMid = m;
    rate = fs;
    double alpha[4], beta[4];
    Analog(b, l, m, alpha, beta);
    // this->b names the coefficient array, because the parameter b (the bass pot) hides it.
    BilinearTransform(3, alpha, beta, 1.0 / fs, a, this->b);
}

void FourBandStack::Analog(double b, double l, double m, double t, double* alpha, double* beta)
{
    const double pots[4] = {b, l, m, t};
    EvaluateTerms(kFourBand, pots, alpha, beta);
}

void FourBandStack::Update(double fs, double b, double l, double m, double t)
{
    // Unlike the three-band stack, the pots and rate are not stored; only a and b change, and
    // s1..s4 carry on.
    double alpha[5], beta[5];
    Analog(b, l, m, t, alpha, beta);
    BilinearTransform(4, alpha, beta, 1.0 / fs, a, this->b);
}

void HighNetwork::Design(double fs, double high, double load, double k)
{
    // Design sets every constant Process reads, so it must run before the first Process. It leaves
    // VR1, VF, VM, VC2 and VO untouched, so a redesign keeps the loop running from where it was.
    T = 1.0 / fs;
    T2 = T * T;
    T3 = T2 * T;
    RL = load;
    invRL = 1.0 / load;
    RK = k * kFeedbackPot;
    // The knob maps nonlinearly: 0 gives 10 kΩ, 0.25 gives 2.5 kΩ, 0.5 gives 1 kΩ and 1 gives 0,
    // so the first half of the travel covers most of the resistance range.
    P = kHighPot * (1.0 - high) / (1.0 + 8.0 * high);

    // Process uses this factor as V_R1 = alpha (V_R1' + V_F - V_F'), a first-order high-pass of
    // V_F with time constant R1 C3, about 0.103 s.
    alpha = R1 * C3 / (T + R1 * C3);
    // With P = 0 (High fully up) this is 1 / T, and the C2 update then sets C2's voltage equal to
    // V_F at each step.
    invC2 = 1.0 / (T + P * C2);
    gC2 = C2 * invC2;
    c1T = C1 / T;
    // The conductance of RK || C1 over one step, with C1 counted as C1 / T; Process adds C1's
    // history through c1T.
    gK = 1.0 / RK + c1T;
    invRs = 1.0 / (R2 + R8);
    invOut = invRs;
    invMiddle = 1.0 / (gK + invRs);
    // Node F with node M and the source substituted (all linear in V_F):
    // V_M = m0 + m1 V_F, E = e0 + e1 V_F, current F->M = (V_M - E) / (R2 + R8).
    const double e1 = -RL * alpha;
    // Node M, tied to F through gK and to E through R2 + R8, gives V_M's slope in V_F; Process
    // computes the matching offset m0 each step.
    const double m1 = (gK + e1 * invRs) * invMiddle;
    invR1 = 1.0 / R1;
    // The V_F coefficient of node F's equation: the R1 branch contributes alpha / R1, the C2
    // branch gC2, and the path to M the slope of V_M - E. Process gets the new V_F as minus the
    // constant part times this inverse.
    invFeedback = 1.0 / (alpha * invR1 + gC2 + (m1 - e1) * invRs);
    // These constants feed the explicit node-M update in Process: V_M = (fedForward V_F +
    // fedMiddle (V_M' - V_F') + fedOut V_O') * invMExplicit, using the previous step's output
    // voltage V_O'.
    invMExplicit = 1.0 / (RK * R2 * C1 + (RK + R2) * T);
    fedForward = R2 * (T + RK * C1);
    fedMiddle = RK * R2 * C1;
    fedOut = RK * T;
    r2RL = R2 * RL;
    pC2 = P * C2;
}

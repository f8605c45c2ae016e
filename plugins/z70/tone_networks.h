// The channel's two passive tone networks and the output stage's treble feedback network.
// The stacks are analog transfer functions whose coefficients are polynomials of the pot
// positions, taken to the digital domain by the bilinear transform (no prewarping).
#pragma once

// Maps H(s) = (beta_1 s + ... + beta_n s^n) / (alpha_0 + ... + alpha_n s^n) to a digital
// filter: a[0] = 1, a[1..n] and b[0..n], normalised by the z^0 coefficient of the denominator.
void BilinearTransform(int order, const double* alpha, const double* beta, double T, double* a, double* b);

// Three-band stack (Bass, Lo Mid, Hi Mid), third order.
struct ThreeBandStack {
    double bass = 0.0, loMid = 0.0, hiMid = 0.0;
    double rate = 0.0;
    double a[4] = {1.0}; // a[0] = 1
    double b[4] = {};
    double s1 = 0.0, s2 = 0.0, s3 = 0.0;

    // The analog coefficients for the given pots: alpha[0..3], beta[0..3] (beta[0] = 0).
    static void Analog(double b, double l, double m, double* alpha, double* beta);
    void Update(double fs, double b, double l, double m);

    // Transposed direct form II.
    double Process(double x)
    {
        const double y = b[0] * (x + 1e-20) + s1;
        s1 = b[1] * x + s2 - a[1] * y;
        s2 = b[2] * x + s3 - a[2] * y;
        s3 = b[3] * x - a[3] * y;
        return y + 1e-20;
    }
};

// Four-band stack (Bass, Lo Mid, Hi Mid, High), fourth order.
struct FourBandStack {
    double a[5] = {1.0};
    double b[5] = {};
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;

    static void Analog(double b, double l, double m, double t, double* alpha, double* beta);
    void Update(double fs, double b, double l, double m, double t);

    double Process(double x)
    {
        const double y = b[0] * (x + 1e-20) + s1;
        s1 = b[1] * x + s2 - a[1] * y;
        s2 = b[2] * x + s3 - a[2] * y;
        s3 = b[3] * x + s4 - a[3] * y;
        s4 = b[4] * x - a[4] * y;
        return y + 1e-20;
    }
};

// An output stage inside a negative-feedback loop. Node F (the feedback node) goes to ground
// through R1 + C3 and through P + C2 (the High pot); F - (RK || C1) - M; M - R2 - O; O - R8 -
// the source E = RL (x - V_R1). The output is V_O / RL. Turning High up shorts more of the
// feedback at high frequencies through C2.
struct HighNetwork {
    static constexpr double R1 = 4.7e3;
    static constexpr double R8 = 8.0;
    static constexpr double R2 = 39e3;
    static constexpr double C1 = 6.8e-9;
    static constexpr double C2 = 133.1e-9;
    static constexpr double C3 = 22e-6;
    static constexpr double kHighPot = 10e3;
    static constexpr double kFeedbackPot = 1e6;

    double T = 0.0, T2 = 0.0, T3 = 0.0;
    double P = 0.0, RK = 0.0, RL = 0.0, invRL = 0.0;
    // Precomputed for the step.
    double alpha = 0.0;      // R1 C3 / (T + R1 C3)
    double gC2 = 0.0;        // C2 / (T + P C2)
    double gK = 0.0;         // 1 / RK + C1 / T
    double c1T = 0.0;        // C1 / T
    double invRs = 0.0;      // 1 / (R2 + R8)
    double invR1 = 0.0;
    double invMiddle = 0.0;  // 1 / (gK + 1 / (R2 + R8)), the implicit node-M equation
    double invFeedback = 0.0; // 1 / the node-F coefficient of the implicit solve
    double invMExplicit = 0.0; // 1 / (RK R2 C1 + (RK + R2) T)
    double invC2 = 0.0;      // 1 / (T + P C2)
    double invOut = 0.0;     // 1 / (R2 + R8)
    // The products of the design the step multiplies by.
    double fedForward = 0.0; // R2 (T + RK C1)
    double fedMiddle = 0.0;  // RK R2 C1
    double fedOut = 0.0;     // RK T
    double r2RL = 0.0;       // R2 RL
    double pC2 = 0.0;        // P C2

    double VR1 = 0.0, VF = 0.0, VM = 0.0, VC2 = 0.0, VO = 0.0;

    void Design(double fs, double high, double load, double k);
    void Process(double& sample);
};

// Inline for the channel's loops.
inline void HighNetwork::Process(double& sample)
{
    const double x = sample + 1e-20;
    // Implicit solve of F with the whole loop.
    const double r1History = alpha * (VR1 - VF);          // V_R1 = r1History + alpha V_F
    const double e0 = RL * (x - r1History);               // E = e0 - RL alpha V_F
    const double m0 = (-c1T * (VF - VM) + e0 * invRs) * invMiddle;
    const double constant = r1History * invR1 - gC2 * VC2 + (m0 - e0) * invRs;
    const double newVF = -constant * invFeedback;
    // Node M explicitly, with the previous output voltage in its equation.
    const double newVM = (fedForward * newVF + fedMiddle * (VM - VF) + fedOut * VO) * invMExplicit;
    VR1 = alpha * (VR1 + newVF - VF);
    VO = (R8 * newVM + r2RL * (x - VR1)) * invOut;
    VC2 = (pC2 * VC2 + T * newVF) * invC2;
    VF = newVF;
    VM = newVM;
    sample = (VO + 1e-20) * invRL + 1e-20;
}

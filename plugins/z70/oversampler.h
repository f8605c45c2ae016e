// The amp channel's 2x / 4x oversampler: cascaded two-branch polyphase IIR half-band
// filters around the channel's per-sample process. Its own filters, not the shared
// resampler's: four-section branches in double precision with a 1e-20 offset against
// denormals.
#pragma once

struct AllpassSection {
    double a = 0.0;
    double x0 = 0.0, x1 = 0.0, x2 = 0.0;
    double y0 = 0.0, y1 = 0.0, y2 = 0.0;

    // y[n] = a (v[n] - y[n-2]) + v[n-2]: the allpass (a + z^-2) / (1 + a z^-2).
    double Process(double v)
    {
        x2 = x1;
        x1 = x0;
        x0 = v;
        y2 = y1;
        const double out = (v + 1e-20 - y2) * a + x2;
        y1 = y0;
        y0 = out;
        return out;
    }
};

struct AllpassCascade {
    static constexpr int kMaxSections = 4;
    AllpassSection section[kMaxSections];
    int count = 0;

    void Build(int n, const double* coefficients)
    {
        count = n;
        for (int k = 0; k < n; ++k)
            section[k].a = coefficients[k];
    }

    double Process(double v)
    {
        for (int k = 0; k < count; ++k)
            v = section[k].Process(v);
        return v;
    }
};

struct HalfBandFilter {
    static const double kBranchA[4];
    static const double kBranchB[4];

    AllpassCascade branchA;
    AllpassCascade branchB;
    double last = 0.0;
    double Bprev = 0.0;

    HalfBandFilter()
    {
        branchA.Build(4, kBranchA);
        branchB.Build(4, kBranchB);
    }

    // y[n] = (A(x[n]) + B(x[n-1])) / 2.
    double Process(double x)
    {
        const double xs = x + 1e-20;
        const double A = branchA.Process(xs + 1e-20);
        const double y = 0.5 * (A + Bprev);
        Bprev = branchB.Process(xs);
        last = y;
        return y;
    }
};

// Filter roles: at 2x H0 interpolates and H1 decimates; at 4x H0, H1 interpolate and H2, H3
// decimate. The histories are never reset, so H1 carries its state across a factor change.
struct Oversampler {
    HalfBandFilter H0, H1, H2, H3;
    double scratch[4] = {};

    // Channel: anything with a double InputValue() and double ProcessSample(double).
    template <class Channel> void Process(int factor, Channel& channel, double& sample)
    {
        if (factor == 4) {
            Process4x(channel, sample);
            return;
        }
        const double u0 = H0.Process(sample + 1e-20);
        const double u1 = H0.Process(0.0);
        double s0 = 2.0 * u0;
        double s1 = 2.0 * u1;
        s0 = channel.ProcessSample(channel.InputValue() * s0);
        s1 = channel.ProcessSample(channel.InputValue() * s1);
        scratch[0] = s0;
        scratch[1] = s1;
        const double d0 = H1.Process(s0);
        H1.Process(s1); // only the first sub-sample's decimator output is kept
        sample = d0 + 1e-20;
    }

    template <class Channel> void Process4x(Channel& channel, double& sample)
    {
        const double u0 = H0.Process(sample);
        const double u1 = H0.Process(0.0);
        scratch[0] = H1.Process(u0);
        scratch[1] = H1.Process(0.0);
        scratch[2] = H1.Process(u1);
        scratch[3] = H1.Process(0.0);
        for (double& w : scratch)
            w = channel.ProcessSample(w * 4.0 * channel.InputValue());
        const double d0 = H2.Process(scratch[0]);
        H2.Process(scratch[1]);
        const double d1 = H2.Process(scratch[2]);
        H2.Process(scratch[3]);
        sample = H3.Process(d0);
        H3.Process(d1);
    }
};

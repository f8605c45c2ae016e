// A sampled curve over a descending input range, read with four-point cubic (Catmull-Rom)
// interpolation, and the one-pole RC high-pass the stages couple through.
#pragma once

#include <cmath>

// A view onto a table it does not own. Entry i belongs to the input top - i / scale.
struct CurveTable {
    int size = 0;
    int upperClampEntry = 3;
    int lowerClampEntry = 0;
    double upperThreshold = 0.0;
    double lowerThreshold = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    double origin = 0.0;
    double scale = 0.0;
    const double* table = nullptr;

    // Inputs within three entries of either end are clamped, so the four interpolation
    // points always lie inside the table.
    void Set(const double* entries, int count, double topInput, double bottomInput)
    {
        table = entries;
        size = count;
        top = topInput;
        bottom = bottomInput;
        origin = topInput;
        scale = count / (topInput - bottomInput);
        upperClampEntry = 3;
        lowerClampEntry = count - 4;
        upperThreshold = topInput - 3.0 / scale;
        lowerThreshold = bottomInput + 3.0 / scale;
    }

    double Lookup(double x) const
    {
        if (x >= upperThreshold)
            return table[upperClampEntry];
        // A NaN fails both range tests; it takes the far end rather than indexing with floor(NaN).
        if (x <= lowerThreshold || std::isnan(x))
            return table[lowerClampEntry];
        // Past the upper clamp the position is at least about 3, so truncation is the floor.
        const double pos = (origin - x) * scale;
        const int i = static_cast<int>(pos);
        const double f = pos - i;
        const double p0 = table[i - 1];
        const double p1 = table[i];
        const double p2 = table[i + 1];
        const double p3 = table[i + 2];
        const double a3 = 1.5 * p1 - 1.5 * p2 - 0.5 * p0 + 0.5 * p3;
        const double a2 = 2.0 * p2 - 0.5 * p3 + p0 - 2.5 * p1;
        const double a1 = 0.5 * (p2 - p0);
        return a3 * f * f * f + a2 * f * f + a1 * f + p1;
    }
};

// Backward-Euler one-pole high-pass: y[n] = RC / (RC + T) * (y[n-1] + x[n] - x[n-1]).
struct RcHighPass {
    static constexpr double kCapacitance = 1e-6; // F; R follows from the corner
    static constexpr double kTwoPi = 6.283185307179586;

    double fc = 0.0;
    double y = 0.0;
    double x = 0.0;
    double xPrev = 0.0;
    double R = 0.0;
    double C = 0.0;
    double T = 0.0;
    double k = 0.0;
    double RC = 0.0; // R C, formed once per design

    void Design(double cornerHz, double fs)
    {
        fc = cornerHz;
        C = kCapacitance;
        R = 1.0 / (kTwoPi * cornerHz * C);
        T = 1.0 / fs;
        k = 1.0 / (R * C + T);
        RC = R * C;
    }

    // As if this input had always been there: the output starts at zero and stays there while
    // the input holds.
    void Rest(double input)
    {
        x = input;
        xPrev = input;
        y = 0.0;
    }

    double Process(double input)
    {
        xPrev = x;
        x = input;
        y = RC * (y + x - xPrev) * k;
        return y;
    }
};

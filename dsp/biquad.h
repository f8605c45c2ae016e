// Second-order section designed by the bilinear transform from an analog prototype, stepped
// in direct form I. The coefficients stay unnormalised and the step multiplies by the stored
// reciprocal of a0, so no division runs per sample.
#pragma once

struct Biquad {
    double a0Inverse;
    double a1, a2;
    double b0, b1, b2;
    double x1, x2;
    double y1, y2;

    // One step in place; the terms are summed in this order so every engine that steps a
    // section gets the same bits.
    static void process(Biquad& section, double& sample)
    {
        const double x = sample;
        const double y = (section.b0 * x + section.b1 * section.x1 + section.b2 * section.x2 -
                          section.a1 * section.y1 - section.a2 * section.y2) *
                         section.a0Inverse;
        section.x2 = section.x1;
        section.x1 = x;
        section.y2 = section.y1;
        section.y1 = y;
        sample = y;
    }
};

// Each designer overwrites the whole record, history included, so a redesign restarts the
// section from rest. Frequencies in Hz, rate in samples per second.

// Gain 1 at 0 Hz, 0 at half the rate.
void designLowpass(double f, double Q, double rate, Biquad& out);
// Gain V at 0 Hz, 1 at half the rate. The numerator uses sqrt(2V) K whatever Q is, so the
// shelf is exactly flat at V = 1 only for Q = 1/sqrt(2).
void designLowShelf(double f, double Q, double V, double rate, Biquad& out);
// Gain g at f, 1 at 0 Hz and at half the rate.
void designPeak(double f, double Q, double g, double rate, Biquad& out);
// Gain 0 at 0 Hz, 1 at half the rate. The input history starts at restValue (the output
// history at 0): a high-pass that blocks the DC offset of a known resting signal then
// answers that signal with exact zeros from its first sample, with no start-up thump.
void designHighpass(double f, double Q, double rate, double restValue, Biquad& out);

// A fixed section's design as data, for the parts lists of the amplifiers.
struct LowpassDesign {
    double hz, q;
};
struct ShelfDesign {
    double hz, q, gain;
};
inline void design(const LowpassDesign& d, double rate, Biquad& out) { designLowpass(d.hz, d.q, rate, out); }
inline void design(const ShelfDesign& d, double rate, Biquad& out) { designLowShelf(d.hz, d.q, d.gain, rate, out); }

// A fixed low-pass whose corner may meet half the rate: at or above it there is no bilinear
// design (the section comes out unstable and runs even silence to the float limit), which
// happens only at host rates far below any in use. Such a corner is taken just inside the band;
// every corner inside the band keeps its literal design.
constexpr double kHighestInBandCornerShare = 0.49;
inline void designLowpassInBand(const LowpassDesign& d, double rate, Biquad& out)
{
    designLowpass(d.hz < 0.5 * rate ? d.hz : kHighestInBandCornerShare * rate, d.q, rate, out);
}

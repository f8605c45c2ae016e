// The Zolvend's circuit models: the tube curve table against its fixed rows, the stages'
// rest points and their sample step, and both networks against their analog prototypes.
#include "gain_network.h"
#include "table_triode_stage.h"
#include "tone_network.h"
#include "tube_curve_table.h"

#include <cmath>
#include <complex>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using zolvend::GainNetwork;
using zolvend::TableTriodeStage;
using zolvend::ToneNetwork;
using zolvend::TubeCurveTable;
using Complex = std::complex<double>;

// All stage and network tests run at this rate, and the expected kc and prototypes use it too.
constexpr double kRate = 88200.0;
constexpr double kPi = 3.14159265358979323846;

struct ListedValue {
    int row, column;
    double value;
};

// The fixed rows as the table's source lists them (a dash leaves a column to the fill).
std::vector<ListedValue> listedValues()
{
    std::ifstream in(MIROX_SOURCE_DIR "/tools/tube_curve_table/listed_rows.txt");
    std::vector<ListedValue> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        double grid;
        fields >> grid;
        // Each listed grid voltage maps to its row. For example, -0.65 V gives -65 + 100 = 35, and
        // 0.99 V gives row 199.
        const int row = static_cast<int>(std::lround(grid * 100.0)) + 100;
        for (int c = 1; c <= 3; ++c) {
            std::string text;
            fields >> text;
            if (text != "-")
                out.push_back({row, c, std::stod(text)});
        }
    }
    return out;
}

TEST(TubeCurveTable, HoldsEveryListedRowExactlyAndTheSupplyPlateau)
{
    const std::vector<ListedValue> listed = listedValues();
    // The source lists 29 rows of three columns, and four of those entries are dashes.
    ASSERT_EQ(listed.size(), 29u * 3u - 4u);
    for (const ListedValue& v : listed)
        EXPECT_EQ(TubeCurveTable::rows[v.row][v.column], v.value) << "row " << v.row << " column " << v.column;
    // Rows 0 to 35 cover grid -1.00 V to -0.65 V. Every column there holds the 9 V supply.
    for (int r = 0; r <= 35; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(TubeCurveTable::rows[r][c], 9.0) << r;
    // This grid spacing is what interpolate's row index 100 v + 100 assumes.
    for (int r = 0; r < TubeCurveTable::kRowCount; ++r)
        EXPECT_NEAR(TubeCurveTable::rows[r][0], -1.0 + 0.01 * r, 1e-12) << r;
}

TEST(TubeCurveTable, FillStaysBetweenNeighbouringListedRows)
{
    // Column 1 steps up once between 0.96 and 0.97, where no listed row brackets it.
    const std::vector<ListedValue> listed = listedValues();
    for (int c = 1; c <= 3; ++c) {
        std::vector<ListedValue> fixed;
        for (const ListedValue& v : listed)
            if (v.column == c)
                fixed.push_back(v);
        for (size_t k = 0; k + 1 < fixed.size(); ++k) {
            // Row 190 is grid 0.90 V. Column 1's pair starting there holds the step checked below,
            // so the bracket test skips it.
            if (c == 1 && fixed[k].row == 190)
                continue;
            const double lo = std::min(fixed[k].value, fixed[k + 1].value);
            const double hi = std::max(fixed[k].value, fixed[k + 1].value);
            double previous = fixed[k].value;
            const bool falling = fixed[k + 1].value < fixed[k].value;
            for (int r = fixed[k].row + 1; r < fixed[k + 1].row; ++r) {
                const double y = TubeCurveTable::rows[r][c];
                EXPECT_GE(y, lo) << "row " << r << " column " << c;
                EXPECT_LE(y, hi) << "row " << r << " column " << c;
                EXPECT_TRUE(falling ? y <= previous : y >= previous) << "row " << r << " column " << c;
                previous = y;
            }
        }
    }
    EXPECT_LT(TubeCurveTable::rows[196][1], TubeCurveTable::rows[190][1]);
    EXPECT_GT(TubeCurveTable::rows[197][1], TubeCurveTable::rows[196][1] + 0.02);
}

TEST(TubeCurveTable, InterpolationEndsAndNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v;
        int column;
        double expected;
    };
    // Grids below the plateau read row 0. 0.0 falls exactly on row 100 with f = 0. 40 V and NaN
    // both read the last row, and 0.99 V in column 2 gives that same last-row value.
    const Case cases[] = {
        {-0.66, 1, 9.0},           {-5.0, 3, 9.0},          {0.0, 1, 3.87299218},   {-0.30, 2, 2.36391375},
        {0.99, 2, 0.09275471},     {0.995, 3, 0.13327153},  {40.0, 1, 0.6621605},   {nan, 2, 0.09275471},
        {-0.65, 2, 9.0},           {0.5, 3, 0.13936669},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TubeCurveTable::interpolate(c.column, c.v), c.expected, 1e-12) << c.v;
}

struct StageCase {
    double Rk, Ck, R, Vp0;
    int column;
    double restVp, restVk, tolerance;
};

TEST(TableTriodeStage, RestPointsOfTheThreeStages)
{
    // With Rk = 0, Vk stays 0, so the search reads the table at grid 0 and lands on the same
    // 3.87299218 that interpolate gives at 0.0. Its kc is 0.
    const StageCase cases[] = {
        {0.0, 0.0, 30000.0, 4.0, 1, 3.87299218, 0.0, 1e-6},
        {2000.0, 1e-6, 30000.0, 4.0, 2, 3.9651, 0.3357, 5e-5},
        {2000.0, 47e-6, 20000.0, 1.0, 3, 5.6706, 0.3329, 5e-5},
    };
    for (const StageCase& c : cases) {
        TableTriodeStage s{};
        // All three stages run from the 9 V supply.
        const double vp = s.setup(c.Rk, c.Ck, c.R, 9.0, c.Vp0, c.column, kRate);
        EXPECT_NEAR(vp, c.restVp, c.tolerance) << c.column;
        EXPECT_NEAR(s.Vk, c.restVk, c.tolerance) << c.column;
        EXPECT_EQ(s.Vg, 0.0);
        EXPECT_EQ(s.Ig, 0.0);
        EXPECT_EQ(s.gridFactor, 0.0001);
        const double T = 1.0 / kRate;
        // kc is Rk T / (Rk Ck + T), so it tracks the rate passed to setup.
        EXPECT_DOUBLE_EQ(s.kc, c.Rk * T / (c.Rk * c.Ck + T));
    }
}

// The grid fit keeps the effective grid voltage well below 0.99 V for any real drive, so the
// top row is reached through the table alone (InterpolationEndsAndNaN); cut-off is reachable.
TEST(TableTriodeStage, DrivenIntoCutOffReadsTheSupply)
{
    TableTriodeStage s{};
    s.setup(2000.0, 1e-6, 30000.0, 9.0, 4.0, 2, kRate);
    // d = -3 is not positive, so the grid does not conduct. Grid-to-cathode -3 V lies below the
    // plateau and reads row 0, 9 V, which then has the pre-step cathode voltage vk added.
    double x = s.Vk - 3.0;
    const double vk = s.Vk;
    s.process(x, kRate);
    EXPECT_DOUBLE_EQ(x, 9.0 + vk);
    EXPECT_EQ(s.Ig, 0.0);
}

TEST(TableTriodeStage, GridConductionStartsAtTheCathode)
{
    TableTriodeStage s{};
    s.setup(2000.0, 1e-6, 30000.0, 9.0, 4.0, 2, kRate);
    const TableTriodeStage rest = s;
    double x = rest.Vk;
    s.process(x, kRate);
    // At x equal to Vk, d is 0 and fails d > 0, so the grid follows the input unchanged.
    EXPECT_EQ(s.Vg, rest.Vk);
    EXPECT_EQ(s.Ig, 0.0);

    s = rest;
    const double d = 1e-4;
    double above = rest.Vk + d;
    s.process(above, kRate);
    // For small d the fit is about its linear numerator term over 1, so Vg - Vk is close to 0.696
    // d.
    EXPECT_NEAR((s.Vg - rest.Vk) / d, 0.696, 2e-3);
    // Grid current is twice gridFactor times the drop from input to effective grid.
    EXPECT_NEAR(s.Ig, 2.0 * 0.0001 * (rest.Vk + d - s.Vg), 1e-18);
}

TEST(TableTriodeStage, NaNInputLeavesAFiniteStage)
{
    TableTriodeStage s{};
    s.setup(2000.0, 47e-6, 20000.0, 9.0, 1.0, 3, kRate);
    double x = std::numeric_limits<double>::quiet_NaN();
    s.process(x, kRate);
    // A NaN input fails d > 0 and leaves Vg as NaN. interpolate sends NaN to the last row, so Vp,
    // Ip and the new Vk all come out finite.
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_TRUE(std::isfinite(s.Vk));
    double next = 0.0;
    s.process(next, kRate);
    EXPECT_TRUE(std::isfinite(next));
}

// Analog prototypes written out from the component formulas.
Complex gainAnalog(double C1, double C2, double Rpot, double R, double p, Complex s)
{
    const double q = p * (1.0 - p);
    const double N2 = C1 * C2 * R * Rpot * Rpot * q;
    const double N1 = C1 * R * Rpot * p;
    const double D1 = R * Rpot * (C1 + (1.0 - p) * C2) + (C1 + C2) * Rpot * Rpot * q;
    const double D0 = R + p * Rpot;
    // The s^2 coefficients of numerator and denominator are the same product, as in GainNetwork's
    // D2 = N2.
    return (N2 * s * s + N1 * s) / (N2 * s * s + D1 * s + D0);
}

Complex toneAnalog(double C1, double C2, double C3, double C4, double R1, double R2, double R3, double R4, double t,
                   Complex s)
{
    const double A = 1.0 - t;
    const double N1 = C1 * R4;
    const double N2 = A * R2 * R4 * C1 * C3;
    const double D1 = C1 * (R1 + R3 + R4) + (C2 + C3) * (R3 + R4) + C4 * R4 + A * R2 * C3;
    const double D2 = R3 * R4 * C4 * (C1 + C2 + C3) + R1 * R4 * C1 * (C2 + C3 + C4) + R1 * R3 * C1 * (C2 + C3) +
                      A * R2 * C3 * (C1 * (R1 + R3 + R4) + C2 * (R3 + R4) + C4 * R4);
    const double D3 = R1 * R3 * R4 * C1 * C4 * (C2 + C3) +
                      A * R2 * C3 * (R1 * R3 * C1 * C2 + R1 * R4 * C1 * (C2 + C4) + R3 * R4 * C4 * (C1 + C2));
    const double D4 = A * R1 * R2 * R3 * R4 * C1 * C2 * C3 * C4;
    // The denominator is normalised to a constant term of 1, with D1 to D4 in ascending powers of
    // s.
    return (N2 * s * s + N1 * s) / ((((D4 * s + D3) * s + D2) * s + D1) * s + 1.0);
}

template <int N> Complex digital(const double* b, const double* a, Complex z)
{
    Complex num = 0.0, den = 0.0, zk = 1.0;
    for (int k = 0; k < N; ++k) {
        num += b[k] * zk;
        den += a[k] * zk;
        // zk steps through z^0, z^-1 and so on, so b[k] and a[k] multiply z^-k as in the networks'
        // difference equations.
        zk /= z;
    }
    return num / den;
}

TEST(GainNetwork, MatchesItsPrototypeThroughTheBilinearMap)
{
    // Positions stay inside (0, 1). At either end q = 0 makes N2 = D2 = 0, and the gain at Nyquist
    // would no longer be 1.
    for (double p : {0.0001, 0.112725, 0.5, 0.9999}) {
        GainNetwork g{};
        g.design(10e-9, 200e-12, 500000.0, 470000.0, kRate, 0.0);
        double x = 0.0;
        g.process(p, x);
        const double b[3] = {g.b0, g.b1, g.b2};
        const double a[3] = {g.a0, g.a1, g.a2};
        for (double hz : {20.0, 300.0, 2000.0, 12000.0}) {
            const double w = 2.0 * kPi * hz / kRate;
            const Complex z = std::polar(1.0, w);
            // The bilinear map sends z = e^jw to s = j 2 rate tan(w / 2), so the digital response
            // matches the prototype exactly at this warped s, not at j 2 pi hz.
            const Complex s(0.0, 2.0 * kRate * std::tan(w / 2.0));
            const Complex expected = gainAnalog(10e-9, 200e-12, 500000.0, 470000.0, p, s);
            EXPECT_NEAR(std::abs(digital<3>(b, a, z) - expected), 0.0, 1e-9 * std::abs(expected) + 1e-12)
                << p << " " << hz;
        }
        // The Nyquist frequency passes with gain 1, DC not at all.
        EXPECT_NEAR(std::abs(digital<3>(b, a, Complex(-1.0, 0.0))), 1.0, 1e-12) << p;
        // At z = 1 the numerator is b0 + b1 + b2 = 0. At z = -1 it is b0 - b1 + b2 = 4 N2 K2 over
        // a0 - a1 + a2 = 4 D2 K2, which is 1 since D2 = N2.
        EXPECT_NEAR(std::abs(digital<3>(b, a, Complex(1.0, 0.0))), 0.0, 1e-12) << p;
    }
}

TEST(ToneNetwork, MatchesItsPrototypeThroughTheBackwardDifference)
{
    for (double t : {0.001, 0.5, 0.999}) {
        for (double c4 : {2.8e-9, 2.2e-9}) {
            ToneNetwork n{};
            n.design(1e-6, 2.2e-9, 10e-9, c4, 15000.0, 50000.0, 15000.0, 100000.0, kRate, 0.0);
            double x = 0.0;
            n.process(t, x);
            for (double hz : {50.0, 700.0, 5000.0}) {
                const Complex z = std::polar(1.0, 2.0 * kPi * hz / kRate);
                // The backward difference is s = rate (1 - z^-1). Evaluated exactly, it lets the
                // match hold to a relative 1e-9.
                const Complex s = kRate * (1.0 - 1.0 / z);
                const Complex expected =
                    toneAnalog(1e-6, 2.2e-9, 10e-9, c4, 15000.0, 50000.0, 15000.0, 100000.0, t, s);
                EXPECT_NEAR(std::abs(digital<5>(n.b, n.a, z) - expected), 0.0, 1e-9 * std::abs(expected))
                    << t << " " << hz;
            }
        }
    }
}

TEST(Networks, ConstantInitialInputGivesSilenceAndUnchangedControlsKeepCoefficients)
{
    // Each network is fed a constant equal to its design initialInput. Every sample, not only late
    // ones, must come out near 0, since the input histories already hold that level and the
    // outputs start at 0.
    const double rest = 3.87299225;
    GainNetwork g{};
    g.design(10e-9, 200e-12, 500000.0, 470000.0, kRate, rest);
    ToneNetwork n{};
    n.design(1e-6, 2.2e-9, 10e-9, 2.8e-9, 15000.0, 50000.0, 15000.0, 100000.0, kRate, 5.6706);
    for (int i = 0; i < 2000; ++i) {
        double x = rest;
        g.process(0.3, x);
        EXPECT_NEAR(x, 0.0, 1e-12) << i;
        double y = 5.6706;
        n.process(0.4, y);
        EXPECT_NEAR(y, 0.0, 1e-9) << i;
    }
    // A coefficient spoiled behind the network's back stays spoiled while the control holds.
    g.b0 = 123.0;
    // Coefficients are recomputed only when the control value differs from the cached one. So
    // writes made directly to them survive a step at the same position.
    n.b[1] = 456.0;
    double x = 0.0;
    g.process(0.3, x);
    n.process(0.4, x);
    EXPECT_EQ(g.b0, 123.0);
    EXPECT_EQ(n.b[1], 456.0);
    // A new position fails the cache check and recomputes, overwriting both spoiled coefficients.
    g.process(0.31, x);
    n.process(0.41, x);
    EXPECT_NE(g.b0, 123.0);
    EXPECT_NE(n.b[1], 456.0);
}

} // namespace

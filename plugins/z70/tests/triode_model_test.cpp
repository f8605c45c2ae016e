#include "amp_channel.h"
#include "illinois_solver.h"
#include "triode_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<TriodeModel> SolvedStage(const StageComponents& c, double rate = 88200.0)
{
    auto stage = std::make_unique<TriodeModel>();
    stage->SetComponents(c.Bplus, c.Rp, c.Rk, c.RL, c.Ck, c.Cc);
    stage->BuildTables();
    stage->Prepare(rate);
    return stage;
}

TEST(IllinoisSolver, FindsKnownRootsAndReturnsTheLastEstimate)
{
    int calls = 0;
    auto square = [](double x) { return x * x - 2.0; };
    auto exponential = [&](double x) { ++calls; return std::exp(x) - 2.0; };
    EXPECT_NEAR(IllinoisFalsePosition(exponential, 0.0, 10.0, 1e-15, 100), std::log(2.0), 1e-14);
    EXPECT_LT(calls, 40); // the Illinois halving keeps it from creeping in from one side
    // A concave residual keeps the other end fixed, so the halving must work on that side too.
    calls = 0;
    auto logarithm = [&](double x) { ++calls; return std::log(x); };
    EXPECT_NEAR(IllinoisFalsePosition(logarithm, 0.1, 10.0, 1e-15, 100), 1.0, 1e-14);
    EXPECT_LT(calls, 40);

    // Exhausted after one pass: the first secant estimate, (Fa b - Fb a) / (Fa - Fb) = 1.
    EXPECT_DOUBLE_EQ(IllinoisFalsePosition(square, 0.0, 2.0, 1e-15, 1), 1.0);

    // A root sitting on a bracket end is returned as is.
    auto cubic = [](double x) { return (x - 3.0) * (x * x + 1.0); };
    EXPECT_DOUBLE_EQ(IllinoisFalsePosition(cubic, 0.0, 3.0, 1e-9, 1000), 3.0);
    EXPECT_NEAR(IllinoisFalsePosition(cubic, -1.0, 10.0, 1e-12, 1000), 3.0, 1e-10);
}

TEST(TriodeModel, PlateCurrentNeverReverses)
{
    // E1 <= 0: no plate voltage, a negative one, or a grid far beyond cut-off.
    const double cases[][2] = {{0.0, 0.0}, {-50.0, 0.0}, {-300.0, 2.0}, {250.0, -400.0}};
    for (const auto& c : cases)
        EXPECT_EQ(TriodeModel::PlateCurrent(c[0], c[1]), 0.0) << c[0] << " V, " << c[1] << " V";
    EXPECT_GT(TriodeModel::PlateCurrent(250.0, -1.0), 0.0);
    EXPECT_GT(TriodeModel::PlateCurrent(250.0, 0.0), TriodeModel::PlateCurrent(250.0, -1.0));
}

struct QuiescentCase {
    const char* name;
    const StageComponents* components;
    double Ip0mA, Vp0, Vk0, couplingHz;
};

TEST(TriodeModel, QuiescentPointsAndCouplingCornersOfTheThreeStages)
{
    const QuiescentCase cases[] = {
        {"stage 1", &AmpChannel::kStage1, 0.789, 166.4, 1.42, 0.015},
        {"stage 2", &AmpChannel::kStage2, 1.069, 233.1, 1.069e-3 * 1.8e3, 55.2},
        {"stage 4", &AmpChannel::kStage4, 0.876, 187.3, 0.876e-3 * 1.8e3, 31.5},
    };
    for (const auto& c : cases) {
        auto stage = SolvedStage(*c.components);
        EXPECT_NEAR(stage->Ip0 * 1e3, c.Ip0mA, 0.0006) << c.name;
        EXPECT_NEAR(stage->Vp0, c.Vp0, 0.06) << c.name;
        EXPECT_NEAR(stage->Vk0, c.Vk0, 0.006) << c.name;
        EXPECT_NEAR(stage->fc, c.couplingHz, c.couplingHz * 0.004) << c.name;
        // Self bias: the solved current is the law's current at the solved voltages.
        EXPECT_NEAR(TriodeModel::PlateCurrent(stage->Vp0 - stage->Vk0, -stage->Vk0), stage->Ip0, 1e-12) << c.name;
    }
    auto first = SolvedStage(AmpChannel::kStage1);
    EXPECT_NEAR(first->Au, 41.8, 0.05);
    EXPECT_NEAR(first->Ab, 72.8, 0.05);
    EXPECT_EQ(first->G, first->Ab); // 1 µF across the cathode resistor
}

TEST(TriodeModel, UnbypassedCathodeUsesTheUnbypassedGain)
{
    for (double Ck : {0.0, 1e-20}) {
        StageComponents c = AmpChannel::kStage1;
        c.Ck = Ck;
        auto stage = SolvedStage(c);
        EXPECT_EQ(stage->G, stage->Au) << Ck;
    }
}

TEST(TriodeModel, TableClampsAtBothEndsAndTakesTheFarEndForNaN)
{
    auto stage = SolvedStage(AmpChannel::kStage1);
    const double* t = stage->plateTable;
    const struct {
        double v;
        double expected;
    } cases[] = {
        {6.9915, t[3]}, {7.0, t[3]}, {1e9, t[3]}, {INFINITY, t[3]},
        {-9.9915, t[5996]}, {-10.0, t[5996]}, {-1e9, t[5996]}, {-INFINITY, t[5996]}, {NAN, t[5996]},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stage->curve.Lookup(c.v), c.expected) << c.v;
    // Just inside the upper threshold the spline starts from entry 3, so the clamp meets it.
    EXPECT_NEAR(stage->curve.Lookup(6.99149), t[3], 1e-9);
    // On a table point the spline passes through the entry.
    EXPECT_NEAR(stage->curve.Lookup(7.0 - 1000 * 17.0 / 6000.0), t[1000], 1e-12);
    // The current rises with the grid along the whole table and is never negative.
    for (int i = 1; i < TriodeModel::kTableSize; ++i)
        ASSERT_LE(t[i], t[i - 1]) << i;
    EXPECT_GE(t[5999], 0.0);
}

TEST(TriodeModel, TableEntriesLieOnTheLoadLine)
{
    auto stage = SolvedStage(AmpChannel::kStage2);
    // Each entry's plate voltage, recovered from the load line, gives back the entry through
    // the law itself.
    for (int i : {0, 1500, 2400, 3000, 4500}) {
        const double grid = 7.0 - i * 17.0 / 6000.0;
        const double Ip = stage->plateTable[i];
        const double Vp = stage->Vp0 + (stage->Ip0 - Ip) * stage->Rload;
        EXPECT_NEAR(TriodeModel::PlateCurrent(Vp, grid), Ip, 1e-9 + 1e-6 * Ip) << i;
    }
}

TEST(TriodeModel, TableIsExactlyThePlainSolveOfEveryEntry)
{
    // Whatever the build does to save work, each entry is the law's current at the solver's
    // result for the residual as written, bit for bit.
    auto stage = SolvedStage(AmpChannel::kStage4);
    for (int i = 0; i < TriodeModel::kTableSize; i += 7) {
        const double grid = 7.0 - i * 17.0 / 6000.0;
        auto residual = [&](double V) {
            return (V - stage->Vp0) - (stage->Ip0 - TriodeModel::PlateCurrent(V, grid)) * stage->Rload;
        };
        const double V = IllinoisFalsePosition(residual, 0.0, stage->Vopen, 1e-9, 1000);
        ASSERT_EQ(stage->plateTable[i], TriodeModel::PlateCurrent(V, grid)) << i;
    }
}

TEST(TriodeModel, RateChangeKeepsTableAndQuiescentPoint)
{
    auto stage = SolvedStage(AmpChannel::kStage4, 88200.0);
    auto before = std::make_unique<TriodeModel>(*stage);
    stage->SetSampleRate(176400.0);
    EXPECT_EQ(0, std::memcmp(stage->plateTable, before->plateTable, sizeof stage->plateTable));
    EXPECT_EQ(stage->Ip0, before->Ip0);
    EXPECT_EQ(stage->Vp0, before->Vp0);
    EXPECT_EQ(stage->fs, 176400.0);
    EXPECT_DOUBLE_EQ(stage->T, 1.0 / 176400.0);
    EXPECT_DOUBLE_EQ(stage->kc, 1.0 / (2.0 * 1.8e3 * 1e-6 + 1.0 / 176400.0));
    EXPECT_DOUBLE_EQ(stage->coupling.T, 1.0 / 176400.0);
    EXPECT_EQ(stage->coupling.fc, before->coupling.fc);
}

TEST(TriodeModel, StageInvertsAndSettlesToZeroAtRest)
{
    auto stage = SolvedStage(AmpChannel::kStage2);
    auto run = [&](double grid, int n) {
        double out = 0.0;
        for (int i = 0; i < n; ++i) {
            stage->Vg = grid;
            stage->Ig = 0.0;
            out = stage->Step();
        }
        return out;
    };
    const double rest = run(0.0, 200000); // the start-up step has decayed through the coupling
    EXPECT_NEAR(rest, 0.0, 1e-3);
    // The table takes the plate voltage from ground as the plate-to-cathode voltage, so the
    // stage rests a little above its self-bias point.
    EXPECT_NEAR(stage->Vk, stage->Vk0, 0.02);
    // A rising grid draws more current, so the plate (and the output) falls.
    EXPECT_LT(run(0.2, 20), rest - 1.0);
    run(0.0, 200000);
    EXPECT_GT(run(-0.2, 20), rest + 1.0);
}

// Started at its operating point, a stage on silence stays where an empty start ends up after
// the cathode has settled (the same steady state), and its coupling passes nothing from the
// first step: every stage, including the first one, whose 0.015 Hz coupling no warm-up reaches.
TEST(TriodeModel, StartedAtItsOperatingPointSilenceKeepsItThere)
{
    for (const StageComponents* c : {&AmpChannel::kStage1, &AmpChannel::kStage2, &AmpChannel::kStage4}) {
        auto settledFromEmpty = SolvedStage(*c);
        for (int i = 0; i < 100000; ++i) {
            settledFromEmpty->Vg = 0.0;
            settledFromEmpty->Ig = 0.0;
            settledFromEmpty->Step();
        }
        auto stage = SolvedStage(*c);
        stage->StartAtOperatingPoint();
        EXPECT_NEAR(stage->Vk, settledFromEmpty->Vk, 1e-9) << c->Rp;
        EXPECT_NEAR(stage->Vp, settledFromEmpty->Vp, 1e-6) << c->Rp;
        double largest = 0.0;
        for (int i = 0; i < 10000; ++i) {
            stage->Vg = 0.0;
            stage->Ig = 0.0;
            largest = std::max(largest, std::fabs(stage->Step()));
        }
        EXPECT_LT(largest, 1e-9) << c->Rp;
        EXPECT_NEAR(stage->Vk, settledFromEmpty->Vk, 1e-9) << c->Rp;
    }
}

} // namespace

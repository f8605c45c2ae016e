/*
 * Checks the triode stages against fixed reference numbers: the tube curves at their cut-off grid
 * voltages, each stage's operating point at rest and its first outputs, the two cut-off
 * boundaries, the cathode's floor, and a rate change. Every stage is built by makeStage from one
 * of the rows, designed at kRate, and every table is compared by check, which names the failing
 * entry. process rewrites its argument in place, so each expected output is the value the sample
 * becomes.
 */
#include "torvig_triode.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace torvig;

// The oversampled rate every stage here is designed and stepped at; the reference numbers hold
// only at this rate.
constexpr double kRate = 176400.0;

// Value-initialises the stage before setUp, so any member setUp leaves alone starts at zero rather
// than indeterminate.
template <typename Stage, typename Row> Stage makeStage(const Row& row)
{
    Stage s{};
    setUp(s, row, kRate);
    return s;
}

// One named comparison; the tolerance is absolute, as EXPECT_NEAR takes it.
struct Expect {
    const char* name;
    double actual, expected, tolerance;
};

// n must not exceed the table's length; each caller passes the literal count of its own array.
void check(const Expect* cases, int n)
{
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(cases[i].actual, cases[i].expected, cases[i].tolerance) << cases[i].name;
}

// The A curves are probed at -10 and the B curves at -8, their cut-off points; each lands within a
// few millivolts of a round supply value, 350, 400 or 300 V.
TEST(TorvigTriodeTest, CurvesAtCutoffMeetTheSupplies)
{
    const Expect cases[] = {
        {"A1", TorvigCurves::curveA1(-10.0), 350.00017, 5e-6}, {"A2", TorvigCurves::curveA2(-10.0), 400.00081, 5e-6},
        {"A3", TorvigCurves::curveA3(-10.0), 399.99929, 5e-6}, {"B1", TorvigCurves::curveB1(-8.0), 299.93237, 5e-6},
        {"B2", TorvigCurves::curveB2(-8.0), 299.93372, 5e-6},  {"B3", TorvigCurves::curveB3(-8.0), 299.94819, 5e-6},
    };
    check(cases, 6);
}

TEST(TorvigTriodeTest, Channel1FirstStageOperatingPointAndOutputs)
{
    // A B stage; its supply equals curveB1(-8), the value the cut-off test below also relies on.
    TriodeStageB s = makeStage<TriodeStageB>(kCh1Stage1Row);
    const Expect point[] = {
        {"Vp", s.plateVoltage, 206.44684, 5e-6},
        {"Vk", s.cathodeVoltage, 1.403298, 5e-7},
        {"Ip", s.plateCurrent, 0.00093553190, 5e-12},
        {"supply", s.supply, 299.93237, 5e-6},
        {"Ck'", s.Ck, 1.794057e-5, 5e-12},
        {"kc", s.cathodeCoefficient, 0.315918, 5e-7},
        {"kcc", s.couplingCoefficient, 0.97243660, 5e-9},
        {"h", s.h, 25.5, 1e-12},
    };
    check(point, 8);
    // The stage keeps its state between calls, so each output depends on all earlier inputs and
    // the four steps must run in this order; the stage inverts, 0.5 in giving about -30.5 out.
    const double inputs[] = {0.5, 2.0, -3.0, -20.0};
    const double outputs[] = {-30.505282, -95.879660, 94.714912, 93.146412};
    for (int i = 0; i < 4; ++i) {
        double x = inputs[i];
        s.process(x, kRate);
        EXPECT_NEAR(x, outputs[i], 5e-6) << "input " << inputs[i];
    }
}

TEST(TorvigTriodeTest, Channel2FirstStageOperatingPointAndOutputs)
{
    // The same checks for channel 2's A stage, whose supply matches curveA1(-10); its outputs get
    // a looser tolerance of 5e-5.
    TriodeStageA s = makeStage<TriodeStageA>(kCh2Stage1Row);
    const Expect point[] = {
        {"Vp", s.plateVoltage, 228.10399, 5e-6},
        {"Vk", s.cathodeVoltage, 1.994660, 5e-7},
        {"supply", s.supply, 350.00017, 5e-6},
        {"Ck'", s.Ck, 2.011454e-7, 5e-13},
        {"kc", s.cathodeCoefficient, 27.964337, 5e-6},
        {"kcc", s.couplingCoefficient, 0.99971663, 5e-9},
    };
    check(point, 6);
    const double inputs[] = {0.5, 2.0, -3.0, -20.0};
    const double outputs[] = {-34.785335, -151.18474, 119.72581, 123.88271};
    for (int i = 0; i < 4; ++i) {
        double x = inputs[i];
        s.process(x, kRate);
        EXPECT_NEAR(x, outputs[i], 5e-5) << "input " << inputs[i];
    }
}

TEST(TorvigTriodeTest, QuiescentPlateVoltagesOfTheOtherRows)
{
    // For the remaining rows only the plate voltage at rest is checked, each on a freshly built
    // stage.
    const Expect cases[] = {
        {"ch1Stage2", makeStage<TriodeStageB>(kCh1Stage2Row).plateVoltage, 204.69163, 5e-6},
        {"ch1Stage3", makeStage<TriodeStageB>(kCh1Stage3Row).plateVoltage, 168.38111, 5e-6},
        {"ch1Stage4", makeStage<TriodeStageB>(kCh1Stage4Row).plateVoltage, 168.38447, 5e-6},
        {"ch2Stage2", makeStage<TriodeStageA>(kCh2Stage2Row).plateVoltage, 280.16674, 5e-6},
        {"ch2Stage3", makeStage<TriodeStageA>(kCh2Stage3Row).plateVoltage, 333.74015, 5e-6},
        {"ch2Stage4", makeStage<TriodeStageA>(kCh2Stage4Row).plateVoltage, 266.85400, 5e-6},
    };
    check(cases, 6);
}

// Grid-to-cathode voltages around the two cut-offs: -8 exactly is still on the B curve,
// -8.5 is cut off; an A stage is still on its curve at -9.
TEST(TorvigTriodeTest, CutoffBoundaries)
{
    // gridToCathode is added to the resting cathode voltage to form the input, so the first step
    // sees that grid-to-cathode voltage.
    struct Case {
        const char* name;
        bool stageA;
        double gridToCathode;
        bool cutOff;
    };
    const Case cases[] = {
        {"B at -8", false, -8.0, false}, {"B at -8.5", false, -8.5, true},
        {"A at -9", true, -9.0, false},  {"A at -10.5", true, -10.5, true},
    };
    for (const Case& c : cases) {
        double Vk, Vp, supply, curveValue, Ip, Rp;
        if (c.stageA) {
            TriodeStageA s = makeStage<TriodeStageA>(kCh2Stage1Row);
            Vk = s.cathodeVoltage;
            double x = Vk + c.gridToCathode;
            s.process(x, kRate);
            Vp = s.plateVoltage, supply = s.supply, Ip = s.plateCurrent, Rp = s.Rp;
            curveValue = TorvigCurves::curveA1(c.gridToCathode);
        } else {
            TriodeStageB s = makeStage<TriodeStageB>(kCh1Stage1Row);
            Vk = s.cathodeVoltage;
            double x = Vk + c.gridToCathode;
            s.process(x, kRate);
            Vp = s.plateVoltage, supply = s.supply, Ip = s.plateCurrent, Rp = s.Rp;
            curveValue = TorvigCurves::curveB1(c.gridToCathode);
        }
        // The grid voltage is formed as (x - Vk): allow that rounding on the curve side.
        if (c.cutOff) {
            // Cut off, the plate sits exactly at supply plus Vk, and the plate current is -Vk/Rp,
            // which must be negative.
            EXPECT_EQ(Vp, supply + Vk) << c.name;
            EXPECT_NEAR(Ip, -Vk / Rp, 1e-15) << c.name;
            EXPECT_LT(Ip, 0.0) << c.name;
        } else {
            EXPECT_NEAR(Vp, curveValue + Vk, 1e-9) << c.name;
        }
    }
    // At -8 the curve gives the cut-off value up to rounding: no step between the branches.
    EXPECT_NEAR(TorvigCurves::curveB1(-8.0), makeStage<TriodeStageB>(kCh1Stage1Row).supply, 1e-12);
}

// No limit on the plate: a curve value above the cut-off value passes as it is.
TEST(TorvigTriodeTest, PlateVoltageIsNotLimited)
{
    // -7.9 lies just above B's cut-off at -8, where curveB1 already exceeds the supply; the ASSERT
    // stops the test if the fixture no longer gives such a point.
    TriodeStageB s = makeStage<TriodeStageB>(kCh1Stage1Row);
    double v = -7.9;
    ASSERT_GT(TorvigCurves::curveB1(v), s.supply) << "fixture: a point of the curve above its cut-off value";
    const double Vk = s.cathodeVoltage;
    double x = Vk + v;
    s.process(x, kRate);
    EXPECT_GT(s.plateVoltage, s.supply + Vk);
}

TEST(TorvigTriodeTest, CathodeNeverNegativeAndNoGridCurrentAtTheCathode)
{
    // An input equal to Vk puts the grid at the cathode, which must draw no grid current; then
    // 5000 samples at -60 hold the stage far in cut-off, and the cathode must stay at or above 0
    // on every one.
    TriodeStageA s = makeStage<TriodeStageA>(kCh2Stage2Row);
    const double quiescentVk = s.cathodeVoltage;
    double x = s.cathodeVoltage;
    s.process(x, kRate);
    EXPECT_EQ(s.gridCurrent, 0.0);
    for (int i = 0; i < 5000; ++i) {
        double y = -60.0;
        s.process(y, kRate);
        ASSERT_GE(s.cathodeVoltage, 0.0) << "sample " << i;
    }
    // Cut off, the plate current is negative and pulls the cathode towards 0.
    EXPECT_LT(s.cathodeVoltage, 1e-3 * quiescentVk);
}

// A rate change recomputes the two coefficients from the stored parts and keeps the state.
TEST(TorvigTriodeTest, SetRateKeepsTheOperatingPoint)
{
    // s steps once and then changes rate, fresh changes rate without stepping; equal cathode
    // coefficients show the coefficient depends on the rate and the parts, not on the state.
    TriodeStageA s = makeStage<TriodeStageA>(kCh2Stage3Row);
    TriodeStageA fresh = makeStage<TriodeStageA>(kCh2Stage3Row);
    double x = 1.0;
    s.process(x, kRate);
    const double Vp = s.plateVoltage, Vk = s.cathodeVoltage;
    s.setRate(88200.0);
    EXPECT_EQ(s.plateVoltage, Vp);
    EXPECT_EQ(s.cathodeVoltage, Vk);
    fresh.setRate(88200.0);
    EXPECT_EQ(s.cathodeCoefficient, fresh.cathodeCoefficient);
    const double T = 1.0 / 88200.0;
    // RC over RC plus T, with 330 k and 20 nF: RC = 6.6e-3 s, T ≈ 1.134e-5 s, giving about
    // 0.99829.
    EXPECT_DOUBLE_EQ(s.couplingCoefficient, 330000.0 * 2e-8 / (330000.0 * 2e-8 + T));
}

} // namespace

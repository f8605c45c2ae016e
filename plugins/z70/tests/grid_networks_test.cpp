#include "grid_networks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.141592653589793;
constexpr double kFs = 8 * 44100.0; // fine enough that backward Euler sits close to the analog circuit

// The networks' backward-Euler companions turn every capacitor's s into (1 - z^-1) / T, so the
// circuits' responses at that s are what the discrete networks must give exactly.
Complex EulerS(double f)
{
    return (1.0 - std::polar(1.0, -2.0 * kPi * f / kFs)) * kFs;
}

Complex Parallel(Complex a, Complex b) { return a * b / (a + b); }
Complex Cap(double C, Complex s) { return 1.0 / (s * C); }

// Grid voltage per input volt, from each circuit's ladder of impedances.
Complex InputReference(double Cm, double f)
{
    const Complex s = EulerS(f);
    const Complex zGrid = Parallel(1e6, Cap(Cm, s));
    return zGrid / (10e3 + Cap(22e-6, s) + zGrid);
}

Complex DriveReference(double d, int gain, double Cm, double f)
{
    const Complex s = EulerS(f);
    const double Ra = (1.0 - d) * 1e6, Rb = d * 1e6 + 1e3;
    const Complex zCoupling = gain ? Parallel(680e3, Cap(2e-9, s)) : Parallel(2.2e6, Cap(82e-12, s));
    const Complex zUpper = Ra / (1.0 + s * Ra * 1e-9); // Ra || 1 nF, nothing at all when Ra = 0
    const Complex zGridBranch = 470e3 + Cap(Cm, s);
    const Complex zW = Parallel(Rb, zGridBranch);
    const Complex zA = zUpper + zW;
    const Complex zP = Parallel(2.2e6, zCoupling + zA);
    const Complex vP = zP / (Cap(20e-9, s) + zP);
    const Complex vW = vP * zW / (zCoupling + zA);
    return vW * Cap(Cm, s) / zGridBranch;
}

Complex Stage4Reference(double Cm, double f)
{
    const Complex s = EulerS(f);
    const Complex zGridBranch = 220e3 + Cap(Cm, s);
    const Complex zN2 = Parallel(Parallel(330e3, Cap(1e-9, s)), zGridBranch);
    const Complex vN2 = zN2 / (75.3e3 + Cap(20e-9, s) + zN2);
    return vN2 * Cap(Cm, s) / zGridBranch;
}

// A stage that never conducts: its cathode far above any grid voltage used here.
std::unique_ptr<TriodeModel> Stage(double gain, double cathode = 1e3)
{
    auto stage = std::make_unique<TriodeModel>();
    stage->G = gain;
    stage->Vk = cathode;
    return stage;
}

// Steady-state grid amplitude for a unit sine, and the largest grid current seen.
template <class Net> double GridAmplitude(Net& net, TriodeModel& stage, double f, double& maxIg)
{
    const int settle = static_cast<int>(kFs * 0.5), measure = static_cast<int>(kFs * 0.05);
    double peak = 0.0;
    maxIg = 0.0;
    for (int n = 0; n < settle + measure; ++n) {
        double x = std::sin(2.0 * kPi * f * n / kFs);
        net.Process(x, stage);
        maxIg = std::max(maxIg, std::fabs(stage.Ig));
        if (n >= settle)
            peak = std::max(peak, std::fabs(stage.Vg));
    }
    return peak;
}

TEST(GridNetworks, MillerCapacitanceFromStageGain)
{
    // G + 1 times 2.4 pF plus 2.3 pF; the drive network adds 20 pF of its own.
    auto stage = Stage(72.8);
    InputNetwork input;
    input.Update(*stage, 1.0 / kFs);
    EXPECT_NEAR(input.Cm, 179.42e-12, 1e-15);
    DriveNetwork drive;
    drive.Update(0.5, 0, *stage, 1.0 / kFs);
    EXPECT_NEAR(drive.Cm, 199.42e-12, 1e-15);
}

TEST(GridNetworks, LinearResponsesMatchTheCircuits)
{
    const double frequencies[] = {50.0, 1000.0, 6000.0};
    for (double f : frequencies) {
        double maxIg;
        auto s1 = Stage(72.8);
        InputNetwork input;
        input.Update(*s1, 1.0 / kFs);
        EXPECT_NEAR(GridAmplitude(input, *s1, f, maxIg), std::abs(InputReference(input.Cm, f)), 0.003)
            << "input network " << f << " Hz";
        EXPECT_EQ(maxIg, 0.0);

        auto s4 = Stage(73.3);
        Stage4Network stage4;
        stage4.Update(*s4, 1.0 / kFs);
        const double expected4 = std::abs(Stage4Reference(stage4.Cm, f));
        EXPECT_NEAR(GridAmplitude(stage4, *s4, f, maxIg), expected4, 0.003 * expected4 + 1e-6)
            << "stage-4 network " << f << " Hz";
        EXPECT_EQ(maxIg, 0.0);
    }
}

TEST(GridNetworks, DriveNetworkOverPotAndSwitchIncludingFullDrive)
{
    // d = 1 joins the pot's upper end to its wiper (Ra = 0): the limit of the circuit, finite.
    const double drives[] = {0.0, 0.1, 0.55, 0.999, 1.0};
    for (int gain : {0, 1})
        for (double d : drives)
            for (double f : {100.0, 1000.0, 5000.0}) {
                auto s2 = Stage(58.96);
                DriveNetwork drive;
                drive.Update(d, gain, *s2, 1.0 / kFs);
                double maxIg;
                const double got = GridAmplitude(drive, *s2, f, maxIg);
                const double expected = std::abs(DriveReference(d, gain, drive.Cm, f));
                ASSERT_TRUE(std::isfinite(got));
                EXPECT_NEAR(got, expected, 0.003 * expected + 1e-6)
                    << "gain " << gain << " drive " << d << " at " << f << " Hz";
            }
}

TEST(GridNetworks, GainSwitchChangesOnlyTheCouplingElementAndKeepsTheNodes)
{
    auto s2 = Stage(58.96);
    DriveNetwork drive;
    drive.Update(0.4, 0, *s2, 1.0 / kFs);
    EXPECT_EQ(drive.Rg, 2.2e6);
    EXPECT_EQ(drive.Cg, 82e-12);
    for (int n = 0; n < 1000; ++n)
        drive.Process(std::sin(n * 0.01), *s2);
    const double Vp = drive.Vp, Va = drive.Va, Vw = drive.Vw, Vg = drive.Vg, Ra = drive.Ra, Rb = drive.Rb;
    drive.Update(0.4, 1, *s2, 1.0 / kFs);
    EXPECT_EQ(drive.Rg, 680e3);
    EXPECT_EQ(drive.Cg, 2e-9);
    EXPECT_EQ(drive.Ra, Ra);
    EXPECT_EQ(drive.Rb, Rb);
    EXPECT_EQ(drive.Vp, Vp);
    EXPECT_EQ(drive.Va, Va);
    EXPECT_EQ(drive.Vw, Vw);
    EXPECT_EQ(drive.Vg, Vg);
    // The pot's ends: all of it above the wiper at 0, 1.001 MΩ below it at 1.
    drive.Update(0.0, 0, *s2, 1.0 / kFs);
    EXPECT_EQ(drive.Ra, 1e6);
    EXPECT_EQ(drive.Rb, 1e3);
    drive.Update(1.0, 0, *s2, 1.0 / kFs);
    EXPECT_EQ(drive.Ra, 0.0);
    EXPECT_EQ(drive.Rb, 1.001e6);
}

TEST(GridNetworks, InputGridConductsWithItsSquareLaw)
{
    const double T = 1.0 / kFs, R1 = 10e3, C1 = 22e-6, R2 = 1e6;
    auto s1 = Stage(72.8, 1.4);
    InputNetwork input;
    input.Update(*s1, T);
    double maxU = 0.0;
    for (int n = 0; n < 2000; ++n) {
        const double x = 40.0 * std::sin(2.0 * kPi * 200.0 * n / kFs);
        const double b0 = input.Vb, g0 = input.Vg;
        input.Process(x, *s1);
        const double Vg = s1->Vg, u = Vg - 1.4;
        if (s1->Ig == 0.0) {
            ASSERT_LE(u, 1e-9) << n;
            continue;
        }
        maxU = std::max(maxU, u);
        ASSERT_GT(u, 0.0);
        EXPECT_NEAR(s1->Ig, 0.00015 * u * (u + 1.0), 1e-15);
        // Kirchhoff at the grid with the conduction current.
        const double in = C1 * (x - b0 + g0 - Vg) / (T + R1 * C1);
        const double out = Vg / R2 + input.Cm * (Vg - g0) / T + s1->Ig;
        EXPECT_NEAR(in, out, 1e-9 * std::fabs(in) + 1e-12) << n;
    }
    // 40 V through 10 kΩ holds the grid a few volts above the cathode, no more.
    EXPECT_GT(maxU, 1.0);
    EXPECT_LT(maxU, 6.0);
}

TEST(GridNetworks, LaterGridsConductThroughTwoKilohms)
{
    const double T = 1.0 / kFs;
    auto s4 = Stage(73.3, 1.5);
    Stage4Network stage4;
    stage4.Update(*s4, T);
    int conducting = 0;
    for (int n = 0; n < 4000; ++n) {
        double x = 60.0 * std::sin(2.0 * kPi * 300.0 * n / kFs);
        const double g0 = stage4.Vg;
        stage4.Process(x, *s4);
        EXPECT_EQ(x, s4->Vg);
        if (s4->Ig == 0.0)
            continue;
        ++conducting;
        EXPECT_NEAR(s4->Ig, (s4->Vg - 1.5) / 2000.0, 1e-15);
        const double fromN2 = (stage4.V2 - s4->Vg) / 220e3;
        EXPECT_NEAR(fromN2, stage4.Cm * (s4->Vg - g0) / T + s4->Ig, 1e-12) << n;
    }
    EXPECT_GT(conducting, 100);
}

} // namespace

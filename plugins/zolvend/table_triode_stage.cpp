/*
 * Runs a triode stage from a shared table of plate-to-cathode voltages indexed by grid-to-cathode
 * voltage. interpolate reads one column with cubic Hermite interpolation between rows. setup runs
 * a fixed number of damped rest-point updates from a plate guess, and fills inverseR and kc. It
 * must run before process, which maps each sample through grid conduction, the table, the plate
 * current through R and a cathode update.
 */
#include "table_triode_stage.h"

#include <cmath>

#include "tube_curve_table.h"

namespace zolvend {

namespace {

constexpr double kResistorGuard = 1e-20;
constexpr double kGridFactor = 0.0001;
constexpr int kOperatingPointUpdates = 50;
constexpr double kDamping = 0.25;
// Grid voltages from here on read the top row during the rest-point search.
constexpr double kSearchTop = 0.5;

// Grid conduction: the effective grid-to-cathode voltage for a drive d > 0 above the cathode.
double conductingGrid(double d)
{
    const double p = (((75.33272360308945 * d - 33.43292064112379) * d + 3.220840183555848) * d +
                      0.6964183751419935) * d + 9.67439827524888e-12;
    const double q = ((((-5.589090434587856 * d + 168.5335847355016) * d - 74.51609949010118) * d +
                       14.99119063083482) * d - 3.326829736143242) * d + 1.0;
    return p / q;
}

double cathodeCoefficient(double rk, double ck, double rate)
{
    const double T = 1.0 / rate;
    return rk * T / (rk * ck + T);
}

} // namespace

double TubeCurveTable::interpolate(int column, double v)
{
    if (v < kPlateauEnd)
        return rows[0][column];
    // Written so that a NaN, which fails every comparison, lands here too.
    if (!(v < kTopGrid))
        return rows[kLastRow][column];
    // Rows step 0.01 V from -1 V, so, for example, v = 0.0 gives i = 100 and f = 0.
    const int i = static_cast<int>(std::floor(100.0 * v + 100.0));
    const double f = (v - rows[i][0]) / (rows[i + 1][0] - rows[i][0]);
    // At the first and last interval, the missing outer neighbour is replaced by the end row
    // itself.
    const double yPrev = rows[i == 0 ? 0 : i - 1][column];
    const double y0 = rows[i][column];
    const double y1 = rows[i + 1][column];
    const double y2 = rows[i + 1 == kLastRow ? kLastRow : i + 2][column];
    // Tangents are half the difference of the outer neighbours, in per-row units because f runs
    // from 0 to 1.
    const double m0 = (y1 - yPrev) / 2.0;
    const double m1 = (y2 - y0) / 2.0;
    return y0 + m0 * f + (3.0 * (y1 - y0) - 2.0 * m0 - m1) * f * f + (2.0 * (y0 - y1) + m0 + m1) * f * f * f;
}

double TableTriodeStage::setup(double rk, double ck, double r, double supplyVolts, double Vp0, int tableColumn,
                               double rate)
{
    Rk = rk;
    Ck = ck;
    R = r;
    supply = supplyVolts;
    column = tableColumn;
    Vp = Vp0;
    gridFactor = kGridFactor;
    for (int n = 0; n < kOperatingPointUpdates; ++n) {
        // The grid rests at 0 V, so the cathode voltage from this current is also the negative
        // grid-to-cathode voltage g.
        Ip = (supply - Vp) / (R + kResistorGuard);
        Vk = Rk * Ip;
        const double g = -Vk;
        if (g < TubeCurveTable::kPlateauEnd)
            Vp = TubeCurveTable::rows[0][column];
        else if (g < kSearchTop)
            Vp = Vp + kDamping * (TubeCurveTable::interpolate(column, g) + Vk - Vp);
        else // from 0.5 V on, and a NaN
            Vp = TubeCurveTable::rows[TubeCurveTable::kLastRow][column];
    }
    Vg = 0.0;
    Ig = 0.0;
    inverseR = 1.0 / (R + kResistorGuard);
    setRate(rate);
    return Vp;
}

void TableTriodeStage::setRate(double rate) { kc = cathodeCoefficient(Rk, Ck, rate); }

void TableTriodeStage::process(double& x, double rate)
{
    Vg = x;
    Ig = 0.0;
    const double d = x - Vk;
    if (d > 0.0) {
        Vg = Vk + conductingGrid(d);
        Ig = 2.0 * gridFactor * (x - Vg);
    }
    // The table gives plate-to-cathode, so adding Vk gives the plate voltage above ground.
    Vp = TubeCurveTable::interpolate(column, Vg - Vk) + Vk;
    Ip = (supply - Vp) * inverseR;
    // This is the backward-Euler step for Rk parallel Ck, fed by plate and grid current. kc was
    // formed from setRate's rate, and the step holds only when the rate passed here is the same
    // one.
    Vk = kc * (Ck * Vk * rate + Ip + Ig);
    x = Vp;
}

} // namespace zolvend

// The measured plate-to-cathode voltage of the Zolvend's three stages on their 9 V supply,
// against the grid-to-cathode voltage, read with cubic Hermite interpolation.
#pragma once

namespace zolvend {

struct TubeCurveTable {
    static constexpr int kRowCount = 201;
    static constexpr int kLastRow = kRowCount - 1;
    // Column 0 is the grid voltage -1.00 + 0.01 r; columns 1 to 3 belong to stages 1 to 3.
    // Generated, see tube_curve_table.cpp.
    static const double rows[kRowCount][4];

    // Lowest grid voltage that is interpolated; below it every column holds the supply.
    static constexpr double kPlateauEnd = -0.65;
    // From here on the top row is held.
    static constexpr double kTopGrid = 0.99;

    // F(v) for a column 1 to 3. A NaN grid voltage reads the top row, like any v >= 0.99,
    // so no index is ever formed from it.
    static double interpolate(int column, double v);
};

} // namespace zolvend

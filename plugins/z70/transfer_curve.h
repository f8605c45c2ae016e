// The tabled transfer curve that stands for the amp channel's third gain stage: an inverting
// plate-voltage characteristic, 158.46 V at input 95 V rising to 316.99 V at -99.4 V, with a
// slope near -1.72 around 0 V.
#pragma once

#include "curve_table.h"

struct TransferCurve {
    static constexpr int kSize = 3001;
    static constexpr double kTop = 95.0;      // V, entry 0
    static constexpr double kBottom = -99.5;  // V, one step past the last entry
    static const double kTable[kSize];

    CurveTable curve;

    void Set() { curve.Set(kTable, kSize, kTop, kBottom); }
};

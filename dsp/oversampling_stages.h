// The half-band records of one audio side of an oversampling amplifier: one record per
// direction and per 2x stage (6 sections at the first stage, 4 at the second, 2 at the third).
// An amplifier's side state derives from this, so the shared frame finds its stages by name.
#pragma once

#include "half_band_resampler.h"

struct OversamplingStages {
    HalfBandResampler6 stage1Up;
    HalfBandResampler6 stage1Down;
    HalfBandResampler4 stage2Up;
    HalfBandResampler4 stage2Down;
    HalfBandResampler2 stage3Up;
    HalfBandResampler2 stage3Down;

    // Coefficients and histories to zero.
    void clearResamplers()
    {
        stage1Up.clear();
        stage1Down.clear();
        stage2Up.clear();
        stage2Down.clear();
        stage3Up.clear();
        stage3Down.clear();
    }
    // All three stages are loaded whatever the factor, so a factor change needs no reload; the
    // histories carry on.
    void loadResamplers()
    {
        stage1Up.loadCoefficients(HalfBandCoefficients::sixSections);
        stage1Down.loadCoefficients(HalfBandCoefficients::sixSections);
        stage2Up.loadCoefficients(HalfBandCoefficients::fourSections);
        stage2Down.loadCoefficients(HalfBandCoefficients::fourSections);
        stage3Up.loadCoefficients(HalfBandCoefficients::twoSections);
        stage3Down.loadCoefficients(HalfBandCoefficients::twoSections);
    }
};

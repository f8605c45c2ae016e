// The DSP state of one audio side of the head: side A runs the left input (or mono),
// side B the right input in stereo only.
#pragma once

#include "half_band_resampler.h"

namespace head {

struct HeadSideState {
    HalfBandResampler6 stage1Up;
    HalfBandResampler6 stage1Down;
    HalfBandResampler4 stage2Up;
    HalfBandResampler4 stage2Down;
    HalfBandResampler2 stage3Up;
    HalfBandResampler2 stage3Down;

    void clearResamplers()
    {
        stage1Up.clear();
        stage1Down.clear();
        stage2Up.clear();
        stage2Down.clear();
        stage3Up.clear();
        stage3Down.clear();
    }

    // All three stages are loaded whatever the factor, so a factor change needs no reload.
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

} // namespace head

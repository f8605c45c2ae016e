// Whether a block's running state is still finite. An amplifier checks its side states once
// per audio block and restarts a side whose state went infinite or NaN (dsp state never
// recovers on its own from either). Only the histories are checked: coefficients follow
// from settings and are recomputed when those change.
#pragma once

#include <cmath>
#include <initializer_list>

#include "biquad.h"
#include "half_band_resampler.h"
#include "oversampling_stages.h"
#include "tone_stack.h"
#include "triode_stage.h"

namespace finite_state {

// x - x is 0 for every finite x and NaN for an infinity or a NaN, so one test covers a sum.
inline bool allFinite(std::initializer_list<double> values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v - v;
    return sum == 0.0;
}

// Every value lies within ±bound; false for an infinity or a NaN too. A side whose state
// leaves its physical range by far is as lost as one that is not finite: a value pushed there
// by an absurd setting or sample takes longer to drain than a listener waits.
inline bool allWithin(std::initializer_list<double> values, double bound)
{
    bool within = true;
    for (double v : values)
        within &= std::fabs(v) <= bound;
    return within;
}

} // namespace finite_state

inline bool stateIsFinite(const Biquad& s) { return finite_state::allFinite({s.x1, s.x2, s.y1, s.y2}); }

inline bool stateIsFinite(const ToneStack& s) { return finite_state::allFinite({s.s0, s.s1, s.s2}); }

template <typename Curve> bool stateIsFinite(const BasicTriodeStage<Curve>& s)
{
    return finite_state::allFinite(
        {s.plateCurrent, s.gridCurrent, s.gridVoltage, s.cathodeVoltage, s.plateVoltage, s.output});
}

template <int N> bool stateIsFinite(const HalfBandResampler<N>& r)
{
    double sum = 0.0;
    for (int i = 0; i < 2 * N; ++i)
        sum += (static_cast<double>(r.inputHistory[i]) - r.inputHistory[i]) +
               (static_cast<double>(r.outputHistory[i]) - r.outputHistory[i]);
    return sum == 0.0;
}

inline bool stateIsFinite(const OversamplingStages& s)
{
    return stateIsFinite(s.stage1Up) && stateIsFinite(s.stage1Down) && stateIsFinite(s.stage2Up) &&
           stateIsFinite(s.stage2Down) && stateIsFinite(s.stage3Up) && stateIsFinite(s.stage3Down);
}

// Every record given is still finite.
template <class... Records> bool allStatesFinite(const Records&... records)
{
    return (stateIsFinite(records) && ...);
}

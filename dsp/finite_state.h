// Whether a block's running state is still finite, or still within a bound. An amplifier
// checks its side states once per audio block and restarts a side whose state went infinite
// or NaN (dsp state never recovers on its own from either), or, where the amplifier gives a
// bound, far outside its physical range. Only the histories are checked: coefficients follow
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

// The two checks a record's state can be put to, each on a list of its values.
struct Finite {
    bool operator()(std::initializer_list<double> values) const { return allFinite(values); }
};
struct Within {
    double bound;
    bool operator()(std::initializer_list<double> values) const { return allWithin(values, bound); }
};

} // namespace finite_state

// Each shared record hands its running state (never its coefficients) to a check.
template <class Check> bool stateHolds(const Biquad& s, Check check) { return check({s.x1, s.x2, s.y1, s.y2}); }

template <class Check> bool stateHolds(const ToneStack& s, Check check) { return check({s.s0, s.s1, s.s2}); }

template <class Check, typename Curve> bool stateHolds(const BasicTriodeStage<Curve>& s, Check check)
{
    return check({s.plateCurrent, s.gridCurrent, s.gridVoltage, s.cathodeVoltage, s.plateVoltage, s.output});
}

template <class Check, int N> bool stateHolds(const HalfBandResampler<N>& r, Check check)
{
    bool holds = true;
    for (int i = 0; i < 2 * N; ++i)
        holds &= check({r.inputHistory[i], r.outputHistory[i]});
    return holds;
}

template <class Check> bool stateHolds(const OversamplingStages& s, Check check)
{
    return stateHolds(s.stage1Up, check) && stateHolds(s.stage1Down, check) && stateHolds(s.stage2Up, check) &&
           stateHolds(s.stage2Down, check) && stateHolds(s.stage3Up, check) && stateHolds(s.stage3Down, check);
}

inline bool stateIsFinite(const Biquad& s) { return stateHolds(s, finite_state::Finite{}); }
inline bool stateIsFinite(const ToneStack& s) { return stateHolds(s, finite_state::Finite{}); }
template <typename Curve> bool stateIsFinite(const BasicTriodeStage<Curve>& s)
{
    return stateHolds(s, finite_state::Finite{});
}
template <int N> bool stateIsFinite(const HalfBandResampler<N>& r) { return stateHolds(r, finite_state::Finite{}); }
inline bool stateIsFinite(const OversamplingStages& s) { return stateHolds(s, finite_state::Finite{}); }

// Every record given is still finite.
template <class... Records> bool allStatesFinite(const Records&... records)
{
    return (stateIsFinite(records) && ...);
}

// Every value of every record given lies within ±bound (so is finite too).
template <class... Records> bool allStatesWithin(double bound, const Records&... records)
{
    return (stateHolds(records, finite_state::Within{bound}) && ...);
}

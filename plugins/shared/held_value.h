// Holding a knob's value where the signal path can take it. The stored value stays as the host
// sent it; only what the engine reads is held. Written as comparisons, not fmin/fmax: a value
// inside the range (-0.0 and any value the comparisons do not catch included) passes with its
// bits unchanged.
#pragma once

// The value held to lowest..highest (lowest <= highest).
constexpr double heldWithin(double v, double lowest, double highest)
{
    return v < lowest ? lowest : (v > highest ? highest : v);
}

// A tone-stack pot as the network takes it: a host may send any value, but only within the
// travel is the stack the passive network it models, stable with a gain of at most 1 whatever
// the other knobs. Past the ends a pot has a negative resistance, and a pole can leave the unit
// circle; treble or bass far beyond 1 raise the gain without bound.
constexpr double withinTravel(double v) { return heldWithin(v, 0.0, 1.0); }

// A gain knob beyond its travel may be meant (more gain than full): it is taken as sent up to
// ten times full travel either way. Further out a value can only be a fault, and would drive
// the stages' states far beyond anything the valves reach.
constexpr double kGainKnobLimit = 10.0;
constexpr double withinGainLimit(double v) { return heldWithin(v, -kGainKnobLimit, kGainKnobLimit); }

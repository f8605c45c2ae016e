/*
 * Designs the channel 2 drive pot and the fixed divider as first-order backward-Euler sections in
 * Biquad form, every second-order term zero.
 */
#include "torvig_networks.h"

namespace torvig {

namespace {
constexpr double kDividerCapacitor = 2.082e-9;
// The node's conductances: 1/500k + 1/250k in all, 1/500k from the input.
constexpr double kDividerTotalConductance = 6e-6;
constexpr double kDividerUpperConductance = 2e-6;
} // namespace

void PotBiquad::design(double potOhms, double loadOhms, double farads, double rate)
{
    // c is the capacitor's conductance at this rate; a0Inverse and b0 are left to follow.
    const double c = rate * farads;
    section.a1 = -c;
    section.a2 = 0.0;
    section.b1 = -c;
    section.b2 = 0.0;
    section.x1 = section.x2 = section.y1 = section.y2 = 0.0;
    potResistance = potOhms;
    loadResistance = loadOhms;
    // Unset cache forces follow to fill a0Inverse and b0 on the first step.
    potCache = kPotCacheUnset;
    capacitorConductance = c;
}

// Every coefficient is set here, as no resistance moves.
void designFixedDivider(double rate, Biquad& out)
{
    const double c = rate * kDividerCapacitor;
    out.a0Inverse = 1.0 / (kDividerTotalConductance + c);
    out.a1 = -c;
    out.a2 = 0.0;
    out.b0 = c + kDividerUpperConductance;
    out.b1 = -c;
    out.b2 = 0.0;
    out.x1 = out.x2 = out.y1 = out.y2 = 0.0;
}

} // namespace torvig

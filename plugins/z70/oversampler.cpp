/*
 * Defines the four allpass coefficients per branch that each HalfBandFilter loads into its cascade
 * when constructed.
 */
#include "oversampler.h"

const double HalfBandFilter::kBranchA[4] = {0.07711507983241622, 0.4820706250610472, 0.7968204713315797,
                                            0.9412514277740471};
const double HalfBandFilter::kBranchB[4] = {0.2659685265210946, 0.6651041532634957, 0.8841015085506159,
                                            0.9820054141886075};

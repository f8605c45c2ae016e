// The full-circle constant of our filter designs and anti-denormal tones. It is slightly
// above 2 pi on purpose: every design and every stored coefficient of our amplifiers was
// tuned with this value, so it is kept exactly rather than replaced by the true 2 pi.
#pragma once

constexpr double kFullCircle = 6.28319304;

// The anti-denormal tones' angle per second of oversampled time: 1000 full circles, written as
// the literal the amplifiers were tuned with (the product 1000 x kFullCircle rounds one unit
// lower in double). The amplifier whose right tone runs ten times faster uses 10 x this,
// which is exact.
constexpr double kToneAngle = 6283.19304;

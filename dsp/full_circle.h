// The full-circle constant of our filter designs and anti-denormal tones. It is slightly
// above 2 pi on purpose: every design and every stored coefficient of our amplifiers was
// tuned with this value, so it is kept exactly rather than replaced by the true 2 pi.
#pragma once

constexpr double kFullCircle = 6.28319304;

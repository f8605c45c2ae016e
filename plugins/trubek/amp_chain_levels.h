// The channels' fixed levels, shared by the chain of one side and the chain of both sides.
#pragma once

namespace trubek {

// Channel constants: output factors, the level after the stages, gains into the
// power stage.
constexpr double kCh2OutputFactor = 5.25, kCh1OutputFactor = 1.33, kCh0OutputFactor = 0.75;
constexpr double kCh2Level = 1.85;
constexpr double kCh1Structure0Level = 1.2735, kCh1Structure1Level = 1.567;
constexpr double kCh0Structure0Level = 1.09, kCh0Structure1Level = 1.333;
constexpr double kPlexiLevel = 4.2;
constexpr double kCh2StageGain = 0.02, kCh10StageGain = 0.045;
constexpr double kPadWithoutBoost = 0.316;
constexpr double kHalf = 0.5;

} // namespace trubek

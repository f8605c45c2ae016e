// A short guitar-like phrase made by the host itself (plucked strings, Karplus-Strong), so
// that a render needs no audio file.
#pragma once

#include <vector>

namespace mirox::host {

// Mono samples at `rate`, peak about 0.5, a few seconds long. The same rate always gives
// the same samples.
std::vector<float> synthesiseGuitarPhrase(double rate);

} // namespace mirox::host

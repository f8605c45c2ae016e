#include "guitar_phrase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mirox::host {

namespace {

struct Note {
    double startSeconds;
    double frequencyHz;
    double lengthSeconds;
};

// A riff on the low strings, then an open E chord left to ring.
constexpr Note kPhrase[] = {
    {0.00, 82.41, 0.45},  {0.45, 123.47, 0.45}, {0.90, 164.81, 0.45}, {1.35, 146.83, 0.45},
    {1.80, 110.00, 0.60}, {2.40, 82.41, 1.60},  {2.42, 123.47, 1.58}, {2.44, 164.81, 1.56},
    {2.46, 207.65, 1.54}, {2.48, 246.94, 1.52}, {2.50, 329.63, 1.50},
};
constexpr double kTailSeconds = 0.5;
constexpr double kPeak = 0.5;
// Loss per round trip of the string loop: below 1 so that notes decay.
constexpr double kLoopLoss = 0.996;

// A fixed linear congruential generator: the phrase is the same on every machine.
class Noise {
public:
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t state = 12345u;
};

void pluck(const Note& note, double rate, Noise& noise, std::vector<double>& mix)
{
    const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(rate / note.frequencyHz)));
    std::vector<double> loop(period);
    // A softened burst: the pick is not a perfect impulse.
    double smooth = 0.0;
    for (double& s : loop) {
        smooth = 0.5 * smooth + 0.5 * noise.next();
        s = smooth;
    }
    const size_t start = static_cast<size_t>(note.startSeconds * rate);
    const size_t length = static_cast<size_t>(note.lengthSeconds * rate);
    size_t pos = 0;
    for (size_t n = 0; n < length && start + n < mix.size(); ++n) {
        const size_t nextPos = (pos + 1) % period;
        const double out = loop[pos];
        loop[pos] = kLoopLoss * 0.5 * (loop[pos] + loop[nextPos]);
        pos = nextPos;
        // A short fade at the note's end stands in for the fretting hand muting it.
        const double fade = std::min(1.0, static_cast<double>(length - n) / (0.01 * rate));
        mix[start + n] += out * fade;
    }
}

} // namespace

std::vector<float> synthesiseGuitarPhrase(double rate)
{
    double endSeconds = 0.0;
    for (const Note& note : kPhrase)
        endSeconds = std::max(endSeconds, note.startSeconds + note.lengthSeconds);
    std::vector<double> mix(static_cast<size_t>((endSeconds + kTailSeconds) * rate), 0.0);
    Noise noise;
    for (const Note& note : kPhrase)
        pluck(note, rate, noise, mix);

    double peak = 0.0;
    for (double s : mix)
        peak = std::max(peak, std::fabs(s));
    const double scale = peak > 0.0 ? kPeak / peak : 0.0;
    std::vector<float> out(mix.size());
    for (size_t n = 0; n < mix.size(); ++n)
        out[n] = static_cast<float>(mix[n] * scale);
    return out;
}

} // namespace mirox::host

// vsthost bench: processing cost of the plug-in on a steady stereo signal.
#include "commands.h"
#include "guitar_phrase.h"
#include "host_session.h"

#include <cstdio>

namespace mirox::host {

namespace {
constexpr double kDefaultSeconds = 10.0;
} // namespace

int runBench(const CommandLine& line)
{
    std::string error;
    double rate = kDefaultRate;
    double seconds = kDefaultSeconds;
    double block = kDefaultBlock;
    if (!line.number("rate", kDefaultRate, 1000, 768000, &rate, &error) ||
        !line.number("seconds", kDefaultSeconds, 0.01, 3600, &seconds, &error) ||
        !line.number("block", kDefaultBlock, 1, kLargestBlock, &block, &error)) {
        std::fprintf(stderr, "vsthost: %s\n", error.c_str());
        return 2;
    }
    auto plugin = openForProcessing(line.plugin(), rate, static_cast<int>(block));
    if (!plugin || !applyParams(*plugin, line))
        return 1;

    // The phrase repeated to the length asked for, on both inputs: a realistic signal keeps
    // the amp's nonlinear stages busy the way playing does.
    const std::vector<float> phrase = synthesiseGuitarPhrase(rate);
    const size_t frames = static_cast<size_t>(seconds * rate);
    Audio input;
    input.rate = rate;
    input.channels.assign(2, std::vector<float>(frames));
    for (size_t n = 0; n < frames; ++n)
        input.channels[0][n] = input.channels[1][n] = phrase[n % phrase.size()];

    plugin->resume();
    RunStats stats;
    runThrough(*plugin, input, static_cast<int>(block), &stats);
    plugin->suspend();
    std::printf("rate: %.0f\nblock: %d\n", rate, static_cast<int>(block));
    printStats(stats);
    return 0;
}

} // namespace mirox::host

// Our six amplifiers beside an outside one, each measured the way a host meets it: our built
// modules through their VST 2.4 entry, the outside stereo amplifier (gx_amp_stereo, an LV2
// plug-in from Debian's guitarix-lv2) through lilv. All run at the test host's rate and block
// on its built-in phrase, every control at its default but our plug-ins' mono/stereo switch,
// and are reported per host sample. Run them together, interleaved, e.g. with
//   --benchmark_filter=AmpPeer --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// Both inputs always carry the phrase, the right one half a phrase later than the left, so a
// side that really runs shows in its output: the stereo rows and the peer are held to a right
// output that differs from the left. A mono row's plug-in reads the left input only.
#include "bench_support.h"

#if defined(MIROX_PLUGIN_DIR)

#include "guitar_phrase.h"
#include "host_session.h"
#include "plugin_loader.h"
#if MIROX_BENCH_LILV
#include "lv2_peer.h"

#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using mirox::host::LoadedPlugin;

constexpr double kRate = mirox::host::kDefaultRate;
constexpr int kBlock = mirox::host::kDefaultBlock;
// Below this peak (-80 dBFS) an output counts as silent.
constexpr float kSilence = 1e-4f;

struct Amp {
    const char* file; // the built module's file name, without its suffix
    VstInt32 stereoParameter;
    const char* stereoName; // what the module calls it, checked before measuring
};

// Every switch takes the host value 0 for mono and 1 for stereo. The head, the Torvig and the
// Ulvren read theirs as a flag on from 0.5 ("Mono/Stereo"), the Zolvend likewise ("Stereo");
// the Z70's "Stereo" is a two-state switch and the Trubek's "Mono/Stereo" an integer 0..1.
constexpr Amp kAmps[] = {
    {"Vardel_Pelvo_Head_v2_11", 13, "Mono/Stereo"},
    {"Vardel_Torvig_v1.01", 11, "Mono/Stereo"},
    {"Vardel_Ulvren_Preamp_v1_0", 9, "Mono/Stereo"},
    {"Zolvend_alpha", 5, "Stereo"},
    {"Zvn_Z70_0.6", 9, "Stereo"},
    {"Trubek", 14, "Mono/Stereo"},
};

// The phrase on two channels, the right shifted by half its length, padded to whole blocks
// by repeating it from the start.
class PhraseTrack {
public:
    static const PhraseTrack& get()
    {
        static const PhraseTrack track;
        return track;
    }
    size_t blocks() const { return channel[0].size() / kBlock; }
    // Inputs of one block; the plug-ins only read them.
    void block(size_t index, float* (&inputs)[2]) const
    {
        for (int c = 0; c < 2; ++c)
            inputs[c] = const_cast<float*>(channel[c].data()) + index * kBlock;
    }

private:
    PhraseTrack()
    {
        const std::vector<float> phrase = mirox::host::synthesiseGuitarPhrase(kRate);
        const size_t frames = (phrase.size() + kBlock - 1) / kBlock * kBlock;
        for (int c = 0; c < 2; ++c) {
            const size_t shift = c == 0 ? 0 : phrase.size() / 2;
            channel[c].resize(frames);
            for (size_t n = 0; n < frames; ++n)
                channel[c][n] = phrase[(n + shift) % phrase.size()];
        }
    }
    std::vector<float> channel[2];
};

struct OutputBlock {
    std::vector<float> channel[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    float* pointers[2] = {channel[0].data(), channel[1].data()};
};

// One pass of the whole phrase, which also settles the processor before the timing. Empty
// when the output is finite, sounds, and (with `bothSides`) has a right side of its own.
template <class Process>
std::string checkOutput(Process& process, OutputBlock& out, bool bothSides)
{
    const PhraseTrack& track = PhraseTrack::get();
    float peak[2] = {0.0f, 0.0f};
    bool sidesDiffer = false;
    for (size_t b = 0; b < track.blocks(); ++b) {
        float* inputs[2];
        track.block(b, inputs);
        process(inputs, out.pointers, kBlock);
        for (int n = 0; n < kBlock; ++n) {
            const float left = out.channel[0][n], right = out.channel[1][n];
            if (!std::isfinite(left) || !std::isfinite(right))
                return "output not finite";
            peak[0] = std::max(peak[0], std::fabs(left));
            peak[1] = std::max(peak[1], std::fabs(right));
            sidesDiffer = sidesDiffer || left != right;
        }
    }
    if (peak[0] < kSilence)
        return "left output silent";
    if (bothSides && (peak[1] < kSilence || !sidesDiffer))
        return "no right side of its own";
    return {};
}

// The timing: block after block through the phrase, round and round.
template <class Process>
void measure(benchmark::State& state, bool bothSides, Process process)
{
    OutputBlock out;
    const std::string fault = checkOutput(process, out, bothSides);
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    const PhraseTrack& track = PhraseTrack::get();
    size_t b = 0;
    for (auto _ : state) {
        float* inputs[2];
        track.block(b, inputs);
        process(inputs, out.pointers, kBlock);
        benchmark::DoNotOptimize(out.pointers[0]);
        benchmark::DoNotOptimize(out.pointers[1]);
        b = b + 1 == track.blocks() ? 0 : b + 1;
    }
    reportPerHostSample(state, kBlock);
}

void ourAmp(benchmark::State& state, const Amp& amp, bool stereo)
{
    mirox::host::LoadOptions options;
    options.sampleRate = static_cast<float>(kRate);
    options.blockSize = kBlock;
    std::string error;
    auto plugin = LoadedPlugin::load(std::string(MIROX_PLUGIN_DIR "/") + amp.file + ".so", options, &error);
    if (!plugin) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (plugin->parameterName(amp.stereoParameter) != amp.stereoName) {
        state.SkipWithError("the stereo switch is not where it was");
        return;
    }
    plugin->setSampleRate(static_cast<float>(kRate));
    plugin->setBlockSize(kBlock);
    plugin->setParameter(amp.stereoParameter, stereo ? 1.0f : 0.0f);
    plugin->resume();
    measure(state, stereo, [&](float** in, float** out, int frames) { plugin->process(in, out, frames); });
    plugin->suspend();
}

#if MIROX_BENCH_LILV
constexpr const char* kPeerUri = "http://guitarix.sourceforge.net/plugins/gx_amp_stereo#GUITARIX_ST";

// Sends what is written to one of the standard streams to nowhere while it lives, so that
// notes a plug-in prints do not break up the benchmark's table.
class Quiet {
public:
    Quiet(FILE* stream, int descriptor) : stream(stream), descriptor(descriptor)
    {
        std::fflush(stream);
        saved = dup(descriptor);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, descriptor);
            close(null);
        }
    }
    ~Quiet()
    {
        std::fflush(stream);
        if (saved >= 0) {
            dup2(saved, descriptor);
            close(saved);
        }
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    FILE* stream;
    int descriptor;
    int saved = -1;
};

void peerAmp(benchmark::State& state)
{
    std::unique_ptr<mirox::bench::Lv2Peer> peer;
    std::string error;
    {
        // It prints as it is made and as its first cycle sets up its cabinet, and again
        // as it is freed.
        Quiet quietOut(stdout, STDOUT_FILENO), quietErr(stderr, STDERR_FILENO);
        peer = mirox::bench::Lv2Peer::open(kPeerUri, kRate, kBlock, &error);
        if (peer && (peer->audioInputs() != 2 || peer->audioOutputs() != 2)) {
            error = "expected two inputs and two outputs";
            peer.reset();
        }
        if (peer) {
            float* inputs[2];
            PhraseTrack::get().block(0, inputs);
            OutputBlock out;
            peer->run(inputs, out.pointers, kBlock);
        }
    }
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    measure(state, true, [&](float** in, float** out, int frames) { peer->run(in, out, frames); });
    Quiet quietOut(stdout, STDOUT_FILENO), quietErr(stderr, STDERR_FILENO);
    peer.reset();
}
#endif

const bool registered = [] {
    for (const Amp& amp : kAmps)
        for (bool stereo : {false, true}) {
            const std::string name = std::string("AmpPeer/") + amp.file + (stereo ? "/stereo" : "/mono");
            benchmark::RegisterBenchmark(name.c_str(), [&amp, stereo](benchmark::State& s) { ourAmp(s, amp, stereo); })
                ->Unit(benchmark::kMicrosecond);
        }
#if MIROX_BENCH_LILV
    benchmark::RegisterBenchmark("AmpPeer/gx_amp_stereo", peerAmp)->Unit(benchmark::kMicrosecond);
#endif
    return true;
}();

} // namespace

#endif

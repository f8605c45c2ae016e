// Stereo runs both sides in vector lanes; each side must keep exactly the bits it gets when the
// sides run one after the other, in every channel with its switches moved, at every factor
// (switched inside a run too), with knobs moved and a mono block in between.
#include "trubek.h"
#include "trubek_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using trubek::Trubek;

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

struct Setting {
    const char* name;
    float channel, oversampling, rate;
    // The oversampling value a third of the way through (-1: none).
    float laterOversampling;
};

// Oversampling value 1 gives 2x, 0.5 gives 4x, 0 gives 8x.
const Setting kSettings[] = {
    {"channel 2, 2x", 0.0f, 1.0f, 44100.0f, -1.0f},  {"channel 2, 4x", 0.0f, 0.5f, 48000.0f, -1.0f},
    {"channel 2, 8x", 0.0f, 0.0f, 44100.0f, -1.0f},  {"channel 1, 2x", 0.5f, 1.0f, 96000.0f, -1.0f},
    {"channel 1, 4x", 0.5f, 0.5f, 44100.0f, -1.0f},  {"channel 1, 8x", 0.5f, 0.0f, 44100.0f, -1.0f},
    {"channel 0, 2x", 1.0f, 1.0f, 44100.0f, -1.0f},  {"channel 0, 4x", 1.0f, 0.5f, 44100.0f, -1.0f},
    {"channel 0, 8x", 1.0f, 0.0f, 48000.0f, -1.0f},  {"channel 1, 2x to 8x", 0.5f, 1.0f, 44100.0f, 0.0f},
    {"channel 0, 8x to 4x", 1.0f, 0.0f, 44100.0f, 0.5f},
};
constexpr size_t kSettingCount = sizeof(kSettings) / sizeof(kSettings[0]);

enum class Path { Lanes, SidesInTurn };

// Fourteen blocks of 97 frames, loud and quiet, different tunes on the two sides. The switches
// move through their positions block by block, Drive and the tone knobs turn, block 9 runs in
// mono. Every output double of both sides, in order.
std::vector<double> run(const Setting& s, Path path)
{
    constexpr int kFrames = 97;
    constexpr int kBlocks = 14;
    IPlugInstanceInfo info;
    info.mVSTHostCallback = quietHost;
    auto fx = std::make_unique<Trubek>(info);
    // No audio running: each parameter write takes effect at once, as this drives the double
    // process directly.
    fx->dispatcher(effOpen, 0, 0, nullptr, 0.0f);
    fx->dispatcher(effSetSampleRate, 0, 0, nullptr, s.rate);
    fx->dispatcher(effSetBlockSize, 0, kFrames, nullptr, 0.0f);
    fx->setParameter(trubek::kChannel, s.channel);
    fx->setParameter(trubek::kOversampling, s.oversampling);

    std::vector<double> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(kFrames);
        out[c].resize(kFrames);
    }
    double* ins[2] = {in[0].data(), in[1].data()};
    double* outs[2] = {out[0].data(), out[1].data()};
    std::vector<double> result;
    for (int k = 0; k < kBlocks; ++k) {
        fx->setParameter(trubek::kMonoStereo, k == 9 ? 0.0f : 1.0f);
        if (k == 2)
            fx->setParameter(trubek::kPreEq, 0.5f);
        if (k == 3)
            fx->setParameter(trubek::kPreEq, 0.0f);
        if (k == 4) {
            fx->setParameter(trubek::kStructure, 1.0f);
            fx->setParameter(trubek::kDrive, 0.9f);
        }
        if (k == 5 && s.laterOversampling >= 0.0f)
            fx->setParameter(trubek::kOversampling, s.laterOversampling);
        if (k == 6) {
            fx->setParameter(trubek::kBoost, 1.0f);
            fx->setParameter(trubek::kLow, 0.9f);
            fx->setParameter(trubek::kHigh, 0.1f);
        }
        if (k == 7) {
            fx->setParameter(trubek::kPlexi, 1.0f);
            fx->setParameter(trubek::kMid, 0.2f);
            fx->setParameter(trubek::kContour, 0.8f);
        }
        if (k == 10) {
            fx->setParameter(trubek::kPlexi, 0.0f);
            fx->setParameter(trubek::kBoost, 0.0f);
            fx->setParameter(trubek::kStructure, 0.0f);
            fx->setParameter(trubek::kPreEq, 1.0f);
            fx->setParameter(trubek::kDrive, 0.3f);
            fx->setParameter(trubek::kPower, 0.9f);
        }
        const double level = k % 2 == 0 ? 0.3 : 0.95;
        for (int n = 0; n < kFrames; ++n) {
            const double t = static_cast<double>(k * kFrames + n);
            in[0][n] = level * std::sin(0.031 * t) + 0.1 * std::sin(0.19 * t);
            in[1][n] = 0.7 * level * std::sin(0.047 * t) * std::sin(0.0023 * t);
        }
        if (path == Path::Lanes)
            fx->ProcessDoubleReplacing(ins, outs, kFrames);
        else
            fx->ProcessDoubleReplacingSidesInTurn(ins, outs, kFrames);
        result.insert(result.end(), out[0].begin(), out[0].end());
        result.insert(result.end(), out[1].begin(), out[1].end());
    }
    return result;
}

long firstDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
            return static_cast<long>(i);
    return -1;
}

std::uint64_t fnv1a(const std::vector<double>& samples)
{
    std::uint64_t h = 14695981039346656037ull;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(samples.data());
    for (size_t i = 0; i < samples.size() * sizeof(double); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// Renders captured before the sides shared lanes (one side after the other in each frame).
const std::uint64_t kCapturedBeforeLanes[kSettingCount] = {
    0x1ef8143f16f51f42ull, // channel 2, 2x
    0xa5a7aea14e1be0bfull, // channel 2, 4x
    0x8bc5eadea0df08deull, // channel 2, 8x
    0x69c4e46107d16518ull, // channel 1, 2x
    0x0df9969939de379eull, // channel 1, 4x
    0x43e35937f9e12691ull, // channel 1, 8x
    0xcd50440863226197ull, // channel 0, 2x
    0xb5dd4d048cb80de9ull, // channel 0, 4x
    0x5180522463373fc9ull, // channel 0, 8x
    0x3d752cd3f07e2287ull, // channel 1, 2x to 8x
    0x71f9d57b1e5121e1ull, // channel 0, 8x to 4x
};

} // namespace

TEST(TrubekStereoLanes, EachSideKeepsEveryBitOfTheSidesInTurn)
{
    for (size_t i = 0; i < kSettingCount; ++i) {
        const Setting& s = kSettings[i];
        const std::vector<double> lanes = run(s, Path::Lanes);
        const std::vector<double> inTurn = run(s, Path::SidesInTurn);
        // Both sides sound (a silent or broken render would match itself trivially).
        double loudest[2] = {0.0, 0.0};
        for (size_t n = 0; n < lanes.size(); ++n) {
            ASSERT_TRUE(std::isfinite(lanes[n])) << s.name;
            double& side = loudest[(n / 97) % 2];
            side = std::fmax(side, std::fabs(lanes[n]));
        }
        EXPECT_GT(loudest[0], 0.01) << s.name;
        EXPECT_GT(loudest[1], 0.01) << s.name;
        const long at = firstDifference(lanes, inTurn);
        EXPECT_EQ(at, -1) << s.name << ": " << lanes[at < 0 ? 0 : at] << " vs " << inTurn[at < 0 ? 0 : at];
        EXPECT_EQ(fnv1a(lanes), kCapturedBeforeLanes[i])
            << s.name << ": 0x" << std::hex << fnv1a(lanes) << std::dec << " is not the render captured before";
    }
}

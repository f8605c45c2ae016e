// The engine's output over a fixed script (slot moves, solo, a slot switched off and on, the
// effect off and on, a recall, delay changes) against hashes of what the engine gave before its
// speed work, for one and six slots at each latency and both transform lengths. The speed work
// keeps every bit; only the sign of a zero may differ (a pruned butterfly adds no -0), so the
// hash takes -0 as +0.
//
// After a deliberate change of the engine's output, print the new table with
//   DRELK_PRINT_ENGINE_HASHES=1 build/plugins/cabinet/cabinet_tests --gtest_filter='EngineOutput*'
#include "cabinet_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace drelk;
using namespace drelk_test;

namespace {

struct Scenario {
    const char* name;
    float rate;
    float latency;
    int slots;
    bool filters;
    // Frames per processReplacing call. 37, 64, 100 and 512 do not line up with the block sizes
    // selected by latency.
    int hostBlock;
    std::uint64_t expected;
};

// Latency values 0, 0.3, 0.6 and 1.0 select the 64, 128, 256 and 512 entries that the names carry.
const Scenario kScenarios[] = {
    {"one_64", 44100.0f, 0.0f, 1, false, 100, 0x4c412cd598e2225bull},
    {"one_128", 44100.0f, 0.3f, 1, false, 100, 0x20bd495c54d71ac3ull},
    {"one_256", 44100.0f, 0.6f, 1, false, 100, 0xbd722a7e552d17e5ull},
    {"one_512", 44100.0f, 1.0f, 1, false, 100, 0x84fa5ea058b9ae09ull},
    {"one_64_96k_filters", 96000.0f, 0.0f, 1, true, 37, 0x2759300dca4fb3f8ull},
    {"one_512_96k", 96000.0f, 1.0f, 1, false, 512, 0x50a99a2c913fbb5cull},
    {"six_64_filters", 44100.0f, 0.0f, 6, true, 100, 0x5c2b69fca9504975ull},
    {"six_128_filters", 44100.0f, 0.3f, 6, true, 37, 0x2307e8e071acc00full},
    {"six_256_filters", 44100.0f, 0.6f, 6, true, 512, 0x5654fc7c94871c06ull},
    {"six_512_filters", 44100.0f, 1.0f, 6, true, 100, 0x876942524e0bd888ull},
    {"six_64_96k", 96000.0f, 0.0f, 6, false, 100, 0x9c5bddba61e3f3abull},
    {"six_256_96k_filters", 96000.0f, 0.6f, 6, true, 64, 0xea5008392a719adbull},
};

// 24000 samples, played as 16 steps of 1500 in render.
constexpr int kLength = 24000;
constexpr int kImpulseLength = 900;

// FNV-1a over the output's bits, -0 taken as +0.
std::uint64_t hashOf(const std::vector<float>& left, const std::vector<float>& right)
{
    // The 64-bit FNV-1a offset basis. Left is hashed in full before right, and each float is fed
    // byte by byte, lowest byte first.
    std::uint64_t h = 1469598103934665603ull;
    for (const std::vector<float>* side : {&left, &right})
        for (float v : *side) {
            // -0 == 0 is true, so this maps -0 to +0 and leaves every other value's bits as they
            // are.
            const float value = v == 0.0f ? 0.0f : v;
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            for (int b = 0; b < 4; ++b) {
                h ^= (bits >> (8 * b)) & 0xffu;
                // The 64-bit FNV-1a prime, applied after each byte is mixed in.
                h *= 1099511628211ull;
            }
        }
    return h;
}

class EngineOutput : public CabinetTest {
protected:
    CabProgramRecord programFor(const Scenario& sc)
    {
        CabProgramRecord r;
        initProgramRecord(r);
        for (int s = 0; s < sc.slots; ++s) {
            std::vector<double> ir(kImpulseLength);
            for (int i = 0; i < kImpulseLength; ++i)
                ir[size_t(i)] = 0.6 * std::exp(-i / (80.0 + 40.0 * s)) * std::sin(0.07 * (s + 1) * i + 0.4);
            const std::string name = "ir" + std::to_string(s) + ".wav";
            // The file is written at the scenario's rate.
            impulseFile(name, ir, int(sc.rate));
            // Folder and file name go into the record, so setChunk finds the file itself.
            storeField(r.folder[s], folder.path().c_str(), folder.path().size());
            storeField(r.fileName[s], name.c_str(), name.size());
            // Every slot starts at 1; the script sets slot 1 to 0 at sample 9000 and back to 1 at
            // 12000.
            r.bypass[s] = 1.0f;
            r.volume[s] = 0.3f + 0.1f * float(s);
            // Pan runs from 0 for slot 1 to 1 for slot 6 in steps of 0.2. Channel alternates 0 and
            // 1.
            r.pan[s] = float(s) / 5.0f;
            r.delay[s] = 0.15f * float(s);
            r.channel[s] = float(s % 2);
            if (sc.filters) {
                r.hpFreq[s] = 0.2f;
                r.lpFreq[s] = 0.5f;
            }
        }
        r.phase[1] = 1.0f;
        r.latency = sc.latency;
        r.output = 0.5f;
        r.onOff = 1.0f;
        return r;
    }

    // The script's changes due at sample `at`.
    void changesAt(int at, const Scenario& sc, CabProgramRecord& recall)
    {
        // Called at every 1500-sample boundary, but only these samples change anything. The effect
        // is off from 15000 to 16500, exactly one step.
        switch (at) {
        case 3000:
            fx->setParameter(kVolume, 0.9f);
            fx->setParameter(kPan, 0.25f);
            fx->setParameter(kPhase + 1, 1.0f);
            break;
        case 6000:
            fx->setParameter(kSolo, 1.0f);
            break;
        case 9000:
            fx->setParameter(kSolo, 0.0f);
            fx->setParameter(kBypassCab, 0.0f);
            break;
        case 12000:
            fx->setParameter(kBypassCab, 1.0f);
            if (sc.filters) {
                fx->setParameter(kFreqHp, 0.6f);
                fx->setParameter(kFreqLp + 1, 0.3f);
            }
            break;
        case 15000:
            fx->setParameter(kOnOff, 0.0f);
            break;
        case 16500:
            fx->setParameter(kOnOff, 1.0f);
            break;
        case 18000:
            recall.volume[0] = 0.7f;
            recall.bypass[1] = 0.0f;
            recall.delay[0] = 0.4f;
            recall.pan[0] = 0.8f;
            // The recall reloads the same record that render loaded at the start, with four fields
            // changed. ASSERT_EQ returns from this function on failure, and the rest of the run
            // goes on.
            ASSERT_EQ(fx->setChunk(&recall, kProgramRecordBytes, true), 1);
            break;
        case 21000:
            fx->setParameter(kDelay, 0.05f);
            fx->setParameter(kDelay + 2, 0.0f);
            fx->setParameter(kVolume + 3, 0.1f);
            break;
        default:
            break;
        }
    }

    std::uint64_t render(const Scenario& sc)
    {
        // The rate is set before the chunk loads, so the impulses are loaded at the scenario's
        // rate.
        fx->setSampleRate(sc.rate);
        CabProgramRecord record = programFor(sc);
        EXPECT_EQ(fx->setChunk(&record, kProgramRecordBytes, true), 1);
        // A fixed seed makes the input the same bit for bit in every run and every scenario. The
        // right channel gets half the amplitude.
        std::mt19937 gen(11);
        std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
        std::vector<float> left(kLength), right(kLength);
        for (int i = 0; i < kLength; ++i) {
            // Samples 7000 to 8199 are silent input. This falls inside the step at 6000 with solo
            // on and carries into the step starting at 7500.
            const bool gap = i >= 7000 && i < 8200;
            left[size_t(i)] = gap ? 0.0f : dist(gen);
            right[size_t(i)] = gap ? 0.0f : 0.5f * dist(gen);
        }
        std::vector<float> outLeft(kLength), outRight(kLength);
        const int step = 1500;
        for (int at = 0; at < kLength; at += step) {
            changesAt(at, sc, record);
            std::vector<float> l(left.begin() + at, left.begin() + at + step);
            std::vector<float> r(right.begin() + at, right.begin() + at + step);
            std::vector<float> ol, orr;
            // Each 1500-sample step goes to the fixture's run with the scenario's host block size.
            run(l, r, ol, orr, sc.hostBlock);
            std::copy(ol.begin(), ol.end(), outLeft.begin() + at);
            std::copy(orr.begin(), orr.end(), outRight.begin() + at);
        }
        // A script that went silent would hash the same for any engine.
        float peak = 0.0f;
        for (int i = 0; i < kLength; ++i)
            peak = std::max({peak, std::fabs(outLeft[size_t(i)]), std::fabs(outRight[size_t(i)])});
        EXPECT_GT(peak, 0.05f) << sc.name;
        return hashOf(outLeft, outRight);
    }
};

TEST_F(EngineOutput, EveryScenarioGivesTheRecordedOutput)
{
    // With the variable set, the test prints the table instead of checking it.
    const bool print = std::getenv("DRELK_PRINT_ENGINE_HASHES") != nullptr;
    for (const Scenario& sc : kScenarios) {
        // A new instance for each scenario, so no state is carried from one scenario to the next.
        fx.reset(new Drelk(testHost));
        const std::uint64_t h = render(sc);
        if (print)
            std::printf("    {\"%s\", %.1ff, %.1ff, %d, %s, %d, 0x%016llxull},\n", sc.name, double(sc.rate),
                        double(sc.latency), sc.slots, sc.filters ? "true" : "false", sc.hostBlock,
                        static_cast<unsigned long long>(h));
        else
            EXPECT_EQ(h, sc.expected) << sc.name;
    }
}

} // namespace

// The cabinet's loads against a running audio thread. Every heavy change (program and chunk
// recall, a Latency reload, a Link copy, a rate change across the transform sizes) meets a
// block only whole, and the file read that starts a load never holds a block up: the read,
// resample and transform run before the change lock is taken, and only the install holds it.
#include "cabinet_fixture.h"
#include "held_file.h"

#if defined(CABINET_HAVE_PLUGIN_LOADER)
#include "plugin_loader.h"
#endif
#include "testing/audio_thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdlib.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace drelk;
using namespace drelk_test;
using mirox::testing::AudioReport;
using mirox::testing::AudioThread;
using mirox::testing::BlockCall;
using mirox::testing::BlockStretch;
using mirox::testing::Clock;
using mirox::testing::msSince;

namespace {

constexpr int kBlock = AudioThread::kBlock;
constexpr std::chrono::microseconds kPauseBetweenChanges{100};
// One Latency value for each block size.
constexpr float kLatencySteps[4] = {0.0f, 0.3f, 0.6f, 1.0f};

// Whether a read holds the blocks up is judged by what the audio thread does while the loader
// is provably inside the read: held in the open of a file whose lease the test holds
// (held_file.h). A read under the block lock would let no block complete; a read beside the
// blocks lets any number complete, every one sounding.
constexpr long kBlocksBesideTheRead = 20;

// ---------------------------------------------------------------------------------------
// Impulse files

// The small impulses the programs name: other rates than the host's (so every load
// resamples, some across the transform sizes), several widths and channel counts.
struct ImpulseSpec {
    const char* name;
    int rate;
    int channels;
    int bits;
    int formatCode;
    int frames;
};
constexpr ImpulseSpec kImpulses[] = {
    {"room44.wav", 44100, 1, 16, 1, 700},  {"stereo48.wav", 48000, 2, 24, 1, 900},
    {"float96.wav", 96000, 1, 32, 3, 1500}, {"quad22.wav", 22050, 4, 16, 1, 300},
    {"wide88.wav", 88200, 6, 32, 1, 2500},
};
constexpr int kNumImpulses = int(sizeof(kImpulses) / sizeof(kImpulses[0]));
// Named by programs but never written: a read that fails and silences its slot.
constexpr char kMissingName[] = "absent.wav";

void writeImpulses(const TempFolder& folder)
{
    for (const ImpulseSpec& f : kImpulses) {
        WavSpec spec;
        spec.rate = f.rate;
        spec.channels = f.channels;
        spec.bits = f.bits;
        spec.formatCode = f.formatCode;
        std::vector<double> samples;
        for (int i = 0; i < f.frames; ++i)
            for (int c = 0; c < f.channels; ++c)
                samples.push_back(c == 0 ? 0.9 * std::exp(-i / (0.05 * f.frames)) * std::cos(0.3 * i + f.rate)
                                         : 0.5);
        writeFile(folder.file(f.name), makeWav(spec, samples));
    }
}

std::vector<double> spectrumOf(const Drelk& fx, int slot)
{
    const double* s = fx.slotSpectrum(slot);
    return std::vector<double>(s, s + fx.currentFftSize());
}

// The held file: a click in the first of several channels at a rate other than the host's,
// so its load reads, resamples and transforms as a real one does.
constexpr int kHeldRate = 96000;
constexpr int kHeldChannels = 4;
constexpr int kHeldFrames = 4000;

void writeHeldImpulse(const std::string& path)
{
    WavSpec spec;
    spec.rate = kHeldRate;
    spec.channels = kHeldChannels;
    std::vector<double> samples;
    for (int i = 0; i < kHeldFrames; ++i)
        for (int c = 0; c < kHeldChannels; ++c)
            samples.push_back(c == 0 ? 0.6 * std::exp(-i / 50.0) * std::cos(0.2 * i) : 0.25);
    writeFile(path, makeWav(spec, samples));
}

// What a load of the file installs at 44100 Hz, from an instance of its own.
std::vector<double> heldSpectrum(const std::string& path)
{
    Drelk probe(testHost);
    probe.loadImpulse(1, path.c_str());
    return spectrumOf(probe, 0);
}

// Runs `load` on a thread of its own beside the audio thread, and holds the file's open until
// `count` blocks that began after the loader reached it have completed, or the audio thread
// is found stuck. Returns those blocks.
BlockStretch whileTheReadIsHeld(const AudioThread& audio, const std::string& path, long count,
                                const std::function<void()>& load)
{
    HeldFile held(path);
    EXPECT_TRUE(held.held()) << "the kernel refused a lease on " << path;
    std::thread loader(load);
    BlockStretch stretch;
    const bool reached = held.awaitOpener();
    EXPECT_TRUE(reached) << "the load never opened " << path;
    if (reached)
        stretch = audio.awaitBlocks(count);
    held.release();
    loader.join();
    return stretch;
}

// ---------------------------------------------------------------------------------------
// Program records

void nameFile(CabProgramRecord& r, int slot, const std::string& folder, const char* name)
{
    storeField(r.folder[slot], folder.c_str(), folder.size());
    storeField(r.fileName[slot], name, std::strlen(name));
    r.bypass[slot] = 1.0f;
}

Bytes bytesOf(const CabProgramRecord* records, int count)
{
    const auto* first = reinterpret_cast<const unsigned char*>(records);
    return Bytes(first, first + size_t(count) * sizeof(CabProgramRecord));
}

// Ten programs that load something different each: files of every kind in varying slots, a
// missing one, empty slots, every block size, and Link and Blend pairs that copy files and
// forward values while the program is applied.
std::vector<CabProgramRecord> stormBank(const std::string& folder)
{
    std::vector<CabProgramRecord> bank(kNumPrograms);
    for (int p = 0; p < kNumPrograms; ++p) {
        CabProgramRecord& r = bank[size_t(p)];
        initProgramRecord(r);
        for (int s = 0; s < kNumSlots; ++s) {
            const int pick = (p + 2 * s) % (kNumImpulses + 2);
            if (pick < kNumImpulses)
                nameFile(r, s, folder, kImpulses[pick].name);
            else if (pick == kNumImpulses)
                nameFile(r, s, folder, kMissingName);
            r.pan[s] = float((p + s) % 5) / 4.0f;
            r.volume[s] = 0.3f + 0.1f * float(s);
            r.channel[s] = float((p + s) % 2);
            r.hpFreq[s] = float((p * 7 + s) % 4) / 8.0f;
            r.lpFreq[s] = float((p * 3 + s) % 5) / 4.0f;
            r.delay[s] = float((p + 3 * s) % 6) / 5.0f;
            r.phase[s] = float(s % 2);
        }
        r.latency = kLatencySteps[p % 4];
        r.link[p % 3] = float(p % 2);
        r.blend[p % 2] = float((p / 2) % 2);
        r.solo[p % kNumSlots] = float(p % 3 == 0);
    }
    return bank;
}

// ---------------------------------------------------------------------------------------
// The audio thread

// The audio call of the class itself, under the change lock as the layer runs it, except
// that it waits for the lock instead of skipping the block: a block that had to wait for a
// read would then wait for as long as the read.
BlockCall waitingBlock(Drelk& fx)
{
    return [&fx](float** inputs, float** outputs, int frames, AudioReport&) {
        fx.changeLock().lock();
        fx.processReplacing(inputs, outputs, frames);
        fx.changeLock().unlock();
    };
}

// The layer's own rule, for the class driven directly: skip a block that meets a change.
BlockCall skippingBlock(Drelk& fx)
{
    return [&fx](float** inputs, float** outputs, int frames, AudioReport&) {
        if (!fx.changeLock().tryLock()) {
            for (int c = 0; c < 2; ++c)
                std::fill(outputs[c], outputs[c] + frames, 0.0f);
            return;
        }
        fx.processReplacing(inputs, outputs, frames);
        fx.changeLock().unlock();
    };
}

} // namespace

// ---------------------------------------------------------------------------------------
// The class driven directly

TEST_F(CabinetTest, ASlowReadNeverHoldsTheBlockLock)
{
    const std::string path = folder.file("held.wav");
    writeHeldImpulse(path);
    const std::vector<double> expected = heldSpectrum(path);
    writeImpulses(folder);
    enableSlot(1, folder.file(kImpulses[0].name)); // so that the blocks do a slot's work
    fx->setParameter(kBypassCab + 1, 1.0f);

    AudioThread audio(waitingBlock(*fx));
    const BlockStretch beside =
        whileTheReadIsHeld(audio, path, kBlocksBesideTheRead, [&] { fx->loadImpulse(2, path.c_str()); });
    const AudioReport report = audio.stop();

    EXPECT_TRUE(beside.complete) << "the blocks waited for the read";
    EXPECT_EQ(beside.silent, 0) << "every block did its slot's work";
    EXPECT_EQ(report.nonFiniteSamples, 0);
    // An install that met a block waits for the next one; the host's next block brings it.
    settle(kBlock);
    EXPECT_EQ(spectrumOf(*fx, 1), expected);
}

TEST_F(CabinetTest, TwoLoadingThreadsEachInstallTheirOwnImpulse)
{
    constexpr int kLoadsPerThread = 40;
    writeImpulses(folder);
    const std::string first = folder.file(kImpulses[1].name);
    const std::string second = folder.file(kImpulses[4].name);
    fx->setSampleRate(96000.0f);
    fx->loadImpulse(1, first.c_str());
    const std::vector<double> expectedFirst = spectrumOf(*fx, 0);
    fx->loadImpulse(2, second.c_str());
    const std::vector<double> expectedSecond = spectrumOf(*fx, 1);
    fx->loadImpulse(1, nullptr);
    fx->loadImpulse(2, nullptr);
    fx->setParameter(kBypassCab, 1.0f);
    fx->setParameter(kBypassCab + 1, 1.0f);

    // An editor command on one thread and host automation on another may both load at once:
    // the loader's scratch must never mix the two files.
    AudioThread audio(skippingBlock(*fx));
    auto loads = [this](int slot, const std::string& path) {
        for (int k = 0; k < kLoadsPerThread; ++k)
            fx->loadImpulse(slot, path.c_str());
    };
    std::thread other(loads, 2, second);
    loads(1, first);
    other.join();
    const AudioReport report = audio.stop();
    settle(kBlock); // installs that met a block land with the next one

    EXPECT_EQ(report.nonFiniteSamples, 0);
    EXPECT_EQ(spectrumOf(*fx, 0), expectedFirst);
    EXPECT_EQ(spectrumOf(*fx, 1), expectedSecond);
}

TEST_F(CabinetTest, ParameterChangesNeverWaitForTheChangeLock)
{
    // Another thread holds the change lock (a recall, say) while the host automates from its
    // audio thread: every change returns at once, and the next block completes its work.
    writeImpulses(folder);
    const std::string path = folder.file(kImpulses[0].name);
    enableSlot(1, unitImpulse());
    enableSlot(2, path);
    const std::vector<double> expected = spectrumOf(*fx, 1);
    fx->loadImpulse(2, nullptr);
    std::vector<float> tone(4096), outL, outR;
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.5 * std::sin(0.05 * double(i)));
    run(tone, tone, outL, outR, 512);

    // Runs the change while another thread holds the change lock, which it lets go only once
    // the change has returned: a change that waited for the lock would return only when the
    // holder gives up.
    auto whileHeld = [&](const char* what, const std::function<void()>& change) {
        std::atomic<bool> held{false}, returned{false}, gaveUp{false};
        std::thread holder([&] {
            ChangeGuard guard(fx->changeLock());
            held = true;
            const auto giveUp = Clock::now() + mirox::testing::kGiveUp;
            while (!returned.load() && !gaveUp.load())
                if (Clock::now() > giveUp)
                    gaveUp = true;
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
        });
        while (!held.load())
            std::this_thread::yield();
        change();
        returned = true;
        holder.join();
        EXPECT_FALSE(gaveUp.load()) << what << " waited for the lock";
    };
    std::vector<float> zeros(4096, 0.0f);

    // Slot 1 off: the next blocks are silent once its delay line has run out (its old block
    // would otherwise circulate through it for good).
    whileHeld("Bypass cab1 off", [&] { fx->setParameter(kBypassCab, 0.0f); });
    run(zeros, zeros, outL, outR, 512);
    const auto afterDelayLine = outL.begin() + 512;
    EXPECT_EQ(*std::max_element(afterDelayLine, outL.end()), 0.0f);
    EXPECT_EQ(*std::min_element(afterDelayLine, outL.end()), 0.0f);

    // A new block size and a load: both in place after the next block.
    whileHeld("Latency", [&] { fx->setParameter(kLatency, 0.6f); });
    whileHeld("a slot load", [&] { fx->loadImpulse(2, path.c_str()); });
    run(zeros, zeros, outL, outR, 512);
    EXPECT_EQ(fx->currentBlockSize(), 256);
    EXPECT_EQ(spectrumOf(*fx, 1), expected);
}

// ---------------------------------------------------------------------------------------
// The built plug-in driven as a host drives it

#if defined(CABINET_HAVE_PLUGIN_LOADER)

namespace {

using mirox::host::LoadedPlugin;

constexpr float kStormRates[] = {44100.0f, 96000.0f, 48000.0f, 50000.0f, 49999.0f, 22050.0f, 88200.0f};
constexpr int kNumStormRates = int(sizeof(kStormRates) / sizeof(kStormRates[0]));
constexpr int kPlainWritesPerRound = 3;
constexpr float kSettledLevelError = 1e-3f;

std::unique_ptr<LoadedPlugin> loadCabinet(float rate)
{
    std::string error;
    auto plugin = LoadedPlugin::load(CABINET_PLUGIN_PATH, {}, &error);
    EXPECT_TRUE(plugin) << error;
    if (plugin) {
        plugin->setSampleRate(rate);
        plugin->setBlockSize(kBlock);
        plugin->resume();
    }
    return plugin;
}

BlockCall hostBlock(LoadedPlugin& plugin)
{
    return [&plugin](float** inputs, float** outputs, int frames, AudioReport&) {
        plugin.process(inputs, outputs, frames);
    };
}

// The other thread's work: every kind of load in turn, each followed by plain value writes
// (which take no lock), as a host replays automation while the user browses programs. Runs
// at least minRounds, then stops at maxRounds or after the time given, whichever comes
// first (a sanitizer build is many times slower); returns the rounds run.
int storm(LoadedPlugin& plugin, const Bytes& bank, const Bytes& preset, int minRounds, int maxRounds,
          std::chrono::milliseconds budget)
{
    const auto start = Clock::now();
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int r = 0;
    for (; r < maxRounds && (r < minRounds || Clock::now() - start < budget); ++r) {
        const int turn = r / 7;
        switch (r % 7) {
        case 0:
            plugin.setProgram(VstInt32(next() % kNumPrograms));
            break;
        case 1:
            EXPECT_EQ(plugin.setChunk(preset, true), 1);
            break;
        case 2:
            EXPECT_EQ(plugin.setChunk(bank, false), 1);
            break;
        case 3:
            plugin.setParameter(kLatency, kLatencySteps[turn % 4]);
            break;
        case 4:
            plugin.setParameter(kLinkIr + VstInt32(next() % 3), float(turn % 2));
            break;
        case 5:
            plugin.setSampleRate(kStormRates[turn % kNumStormRates]);
            break;
        default:
            // A host saving the project meanwhile.
            plugin.getChunk(turn % 2 == 0);
            break;
        }
        for (int w = 0; w < kPlainWritesPerRound; ++w)
            plugin.setParameter(VstInt32(next() % kNumParams), float(next() % 1001) / 1000.0f);
        std::this_thread::sleep_for(kPauseBetweenChanges);
    }
    return r;
}

// A host's interface thread: reads every parameter's value and text over and over while
// the changes run, as an open generic editor or automation lane does.
class InterfacePoller {
public:
    explicit InterfacePoller(LoadedPlugin& plugin) : worker([this, &plugin] { run(plugin); }) {}
    ~InterfacePoller()
    {
        done = true;
        worker.join();
    }

private:
    void run(LoadedPlugin& plugin)
    {
        constexpr std::chrono::microseconds kPauseBetweenSweeps{500};
        while (!done.load()) {
            for (VstInt32 i = 0; i < kNumParams; ++i) {
                plugin.parameter(i);
                plugin.parameterDisplay(i);
            }
            std::this_thread::sleep_for(kPauseBetweenSweeps);
        }
    }

    std::atomic<bool> done{false};
    std::thread worker;
};

// One known sound: a bank whose program 0 plays two impulses with the filters off, at a
// fixed rate, with the smoothing settled; then a click train and a tone through it.
std::vector<float> knownSound(LoadedPlugin& plugin, const Bytes& bank)
{
    constexpr int kSettleFrames = 20000; // 0.999^20000: the smoothing is at its targets
    constexpr int kFrames = 4096;
    plugin.setSampleRate(48000.0f);
    EXPECT_EQ(plugin.setChunk(bank, false), 1);
    plugin.setProgram(0);
    std::vector<float> zeros(kBlock, 0.0f), left(kFrames), right(kFrames), result;
    float sink[2][kBlock];
    for (int done = 0; done < kSettleFrames; done += kBlock) {
        float* in[2] = {zeros.data(), zeros.data()};
        float* out[2] = {sink[0], sink[1]};
        plugin.process(in, out, kBlock);
    }
    for (int i = 0; i < kFrames; ++i) {
        left[size_t(i)] = i % 700 == 0 ? 0.5f : 0.0f;
        right[size_t(i)] = float(0.2 * std::sin(0.07 * i));
    }
    for (int start = 0; start < kFrames; start += kBlock) {
        float* in[2] = {left.data() + start, right.data() + start};
        float* out[2] = {sink[0], sink[1]};
        plugin.process(in, out, kBlock);
        result.insert(result.end(), sink[0], sink[0] + kBlock);
        result.insert(result.end(), sink[1], sink[1] + kBlock);
    }
    return result;
}

Bytes knownBank(const std::string& folder)
{
    std::vector<CabProgramRecord> bank(kNumPrograms);
    for (CabProgramRecord& r : bank)
        initProgramRecord(r);
    CabProgramRecord& r = bank[0];
    nameFile(r, 0, folder, kImpulses[2].name);
    nameFile(r, 1, folder, kImpulses[1].name);
    r.channel[1] = 1.0f;
    r.pan[1] = 0.8f;
    r.latency = 0.3f;
    return bytesOf(bank.data(), kNumPrograms);
}

} // namespace

TEST(CabinetHostThreading, LoadsAndValueWritesNeverTearTheState)
{
    // Two turns of every kind of change at least; then as many as the time allows.
    constexpr int kMinRounds = 14;
    constexpr int kMaxRounds = 140;
    constexpr std::chrono::milliseconds kBudget{1000};
    TempFolder folder;
    writeImpulses(folder);
    const std::vector<CabProgramRecord> records = stormBank(folder.path());
    const Bytes bank = bytesOf(records.data(), kNumPrograms);
    const Bytes preset = bytesOf(&records[3], 1);

    auto plugin = loadCabinet(44100.0f);
    ASSERT_TRUE(plugin);
    {
        AudioThread audio(hostBlock(*plugin));
        InterfacePoller interface(*plugin);
        const auto start = Clock::now();
        const int rounds = storm(*plugin, bank, preset, kMinRounds, kMaxRounds, kBudget);
        const double stormMs = msSince(start);
        const AudioReport report = audio.stop();
        std::printf("  %d rounds of changes in %.0f ms\n", rounds, stormMs);
        EXPECT_GT(report.blocks, 0);
        EXPECT_EQ(report.nonFiniteSamples, 0);
    }

    // Nothing the storm did may outlive a recall (a write past a buffer, a counter beyond
    // its block, a spectrum of the other length in a slot that plays): brought to one known
    // state, the instance sounds as a fresh instance brought there.
    const Bytes known = knownBank(folder.path());
    const std::vector<float> got = knownSound(*plugin, known);
    auto fresh = loadCabinet(44100.0f);
    ASSERT_TRUE(fresh);
    const std::vector<float> expected = knownSound(*fresh, known);
    ASSERT_EQ(got.size(), expected.size());
    float peak = 0.0f;
    for (float x : expected)
        peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.01f); // the known program plays
    // The smoothed volumes are floats that stop a few hundred float steps short of their
    // target, on the side they came from: the two instances may differ by about 1e-4 of the
    // level. A broken state is off by the order of the signal.
    const float tolerance = kSettledLevelError * peak;
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], expected[i], tolerance) << "sample " << i;
}

TEST(CabinetHostThreading, ASlowReloadKeepsTheHostsAudioRunning)
{
    TempFolder folder;
    const std::string path = folder.file("held.wav");
    writeHeldImpulse(path);
    CabProgramRecord record;
    initProgramRecord(record);
    nameFile(record, 0, folder.path(), "held.wav");
    // Off: every block that runs copies the input, so a silent one is a skipped one.
    record.onOff = 0.0f;

    auto plugin = loadCabinet(44100.0f);
    ASSERT_TRUE(plugin);
    ASSERT_EQ(plugin->setChunk(bytesOf(&record, 1), true), 1);

    AudioThread audio(hostBlock(*plugin));
    // A new block size: the slot is cleared and its named file read again.
    const BlockStretch beside = whileTheReadIsHeld(audio, path, kBlocksBesideTheRead,
                                                   [&] { plugin->setParameter(kLatency, 0.6f); });
    const AudioReport report = audio.stop();

    EXPECT_TRUE(beside.complete) << "the host's blocks waited for the read";
    // Blocks go silent only while the install holds the lock, never for the read.
    EXPECT_EQ(beside.silent, 0);
    EXPECT_EQ(report.nonFiniteSamples, 0);
}

#endif

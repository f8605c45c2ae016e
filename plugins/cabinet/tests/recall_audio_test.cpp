// Recalls while a host's audio thread plays: a program or chunk recall that names six files,
// and a rate change across the transform sizes, read every file beside the audio, never
// under the block lock. The built plug-in is driven through its binary interface.
#include "cabinet_fixture.h"

#include <map>
#include <sys/inotify.h>
#include <unistd.h>

using namespace drelk;
using namespace drelk_test;

namespace {

// Counts the opens of the files in a folder from construction to the call of opens().
class OpenCounter {
public:
    explicit OpenCounter(const std::string& folder) : fd(inotify_init1(IN_NONBLOCK))
    {
        if (fd >= 0)
            inotify_add_watch(fd, folder.c_str(), IN_OPEN);
    }
    ~OpenCounter()
    {
        if (fd >= 0)
            close(fd);
    }
    bool usable() const { return fd >= 0; }
    std::map<std::string, int> opens()
    {
        std::map<std::string, int> counts;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    ++counts[event->name];
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return counts;
    }

private:
    int fd;
};

} // namespace

TEST_F(CabinetTest, ARecallReadsEachNamedFileOnce)
{
    // Replaying a program loads a slot's file three or four times over, a linked one more
    // often: the result is the same each time, so each file is read once per recall.
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        impulseFile(name, {0.0, 0.9, -0.4, 0.2}, 96000);
    CabProgramRecord record;
    initProgramRecord(record);
    const char* names[kNumSlots] = {"a.wav", "b.wav", "c.wav", "c.wav", "", "a.wav"};
    for (int s = 0; s < kNumSlots; ++s) {
        storeField(record.folder[s], folder.path().c_str(), folder.path().size());
        storeField(record.fileName[s], names[s], std::strlen(names[s]));
        record.bypass[s] = 1.0f;
    }
    record.link[0] = 1.0f; // slot 2 takes slot 1's file
    record.latency = 0.6f;
    const std::map<std::string, int> once = {{"a.wav", 1}, {"c.wav", 1}, {"b.wav", 1}};
    const std::map<std::string, int> linkedOnly = {{"a.wav", 1}, {"c.wav", 1}};
    {
        OpenCounter counter(folder.path());
        ASSERT_TRUE(counter.usable());
        ASSERT_EQ(fx->setChunk(&record, kProgramRecordBytes, true), 1);
        // b.wav is named until the link copies a.wav over it, and the replay loads it before.
        EXPECT_EQ(counter.opens(), once);
    }
    {
        OpenCounter counter(folder.path());
        fx->setProgram(0);
        EXPECT_EQ(counter.opens(), linkedOnly); // the record now names a.wav in slot 2
    }
    {
        OpenCounter counter(folder.path());
        fx->setSampleRate(96000.0f); // across the transform sizes: every file loads again
        EXPECT_EQ(counter.opens(), linkedOnly);
    }
}

#if defined(CABINET_HAVE_PLUGIN_LOADER)
#include "held_file.h"
#include "plugin_loader.h"
#include "testing/audio_thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using mirox::host::LoadedPlugin;
using mirox::testing::AudioReport;
using mirox::testing::AudioThread;
using mirox::testing::BlockStretch;

namespace {

constexpr float kHostRate = 48000.0f;
// Six files of a second at 96 kHz, 24 bits: each load resamples to the host rate.
constexpr int kFileRate = 96000;
constexpr int kFileBits = 24;
// And one program naming a single file of 8 channels.
constexpr int kBigChannels = 8;
// The blocks the audio thread runs while each read is held (held_file.h).
constexpr long kBlocksBesideEachRead = 10;

void nameFile(CabProgramRecord& r, int slot, const std::string& folder, const std::string& name)
{
    storeField(r.folder[slot], folder.c_str(), folder.size());
    storeField(r.fileName[slot], name.c_str(), name.size());
    r.bypass[slot] = 1.0f;
}

Bytes bytesOf(const CabProgramRecord* records, int count)
{
    const auto* first = reinterpret_cast<const unsigned char*>(records);
    return Bytes(first, first + size_t(count) * sizeof(CabProgramRecord));
}

struct Recall {
    const char* what;
    std::function<void(LoadedPlugin&)> run;
};

} // namespace

TEST(CabinetRecallAudio, EveryFileOfARecallIsReadBesideTheAudio)
{
    TempFolder folder;
    std::vector<CabProgramRecord> bank(kNumPrograms);
    for (CabProgramRecord& r : bank)
        initProgramRecord(r);
    for (int s = 0; s < kNumSlots; ++s) {
        WavSpec spec;
        spec.rate = kFileRate;
        spec.bits = kFileBits;
        std::vector<double> samples(static_cast<size_t>(kFileRate));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.8 * std::exp(-double(i) / (400.0 * (s + 1))) * std::cos(0.01 * double(i * size_t(s + 1)));
        const std::string name = "long" + std::to_string(s) + ".wav";
        writeFile(folder.file(name), makeWav(spec, samples));
        // Two programs name the six files, the second with a link and a blend as well.
        for (int p = 0; p < 2; ++p)
            nameFile(bank[size_t(p)], s, folder.path(), name);
    }
    {
        WavSpec spec;
        spec.rate = kFileRate;
        spec.bits = kFileBits;
        spec.channels = kBigChannels;
        Bytes data(size_t(kFileRate) * kBigChannels * (kFileBits / 8), 0);
        data[2] = 0x40; // a click in the first channel's first sample
        writeFile(folder.file("big.wav"), makeWav(spec, data));
        nameFile(bank[2], 0, folder.path(), "big.wav");
    }
    for (int p = 0; p < 3; ++p)
        bank[size_t(p)].onOff = 0.0f;
    bank[1].link[0] = 1.0f;
    bank[1].blend[1] = 1.0f;
    bank[1].latency = 1.0f;
    const Bytes bankBytes = bytesOf(bank.data(), kNumPrograms);
    const Bytes presetBytes = bytesOf(&bank[1], 1);

    std::string error;
    auto plugin = LoadedPlugin::load(CABINET_PLUGIN_PATH, {}, &error);
    ASSERT_TRUE(plugin) << error;
    plugin->setSampleRate(kHostRate);
    plugin->setBlockSize(AudioThread::kBlock);
    plugin->resume();
    ASSERT_EQ(plugin->setChunk(bankBytes, false), 1);

    const Recall recalls[] = {
        {"bank chunk", [&](LoadedPlugin& p) { EXPECT_EQ(p.setChunk(bankBytes, false), 1); }},
        {"program 1", [](LoadedPlugin& p) { p.setProgram(1); }},
        {"preset chunk", [&](LoadedPlugin& p) { EXPECT_EQ(p.setChunk(presetBytes, true), 1); }},
        {"program 0", [](LoadedPlugin& p) { p.setProgram(0); }},
        {"program 2 (8 channels)", [](LoadedPlugin& p) { p.setProgram(2); }},
        {"program 0 again", [](LoadedPlugin& p) { p.setProgram(0); }},
        {"rate up across 50 kHz", [](LoadedPlugin& p) { p.setSampleRate(96000.0f); }},
        {"rate down across 50 kHz", [](LoadedPlugin& p) { p.setSampleRate(kHostRate); }},
    };
    std::vector<std::string> files;
    for (int s = 0; s < kNumSlots; ++s)
        files.push_back(folder.file("long" + std::to_string(s) + ".wav"));
    files.push_back(folder.file("big.wav"));

    AudioThread audio([&plugin](float** in, float** out, int frames, AudioReport&) { plugin->process(in, out, frames); });
    for (const Recall& recall : recalls) {
        // Every file's open is held until the audio thread has run its blocks beside it.
        std::vector<std::unique_ptr<HeldFile>> held;
        for (const std::string& f : files) {
            held.push_back(std::make_unique<HeldFile>(f));
            ASSERT_TRUE(held.back()->held()) << f;
        }
        std::atomic<bool> finished{false};
        std::thread host([&] {
            recall.run(*plugin);
            finished = true;
        });
        int reads = 0;
        bool stuck = false;
        long silent = 0;
        while (!finished.load() && !stuck) {
            for (auto& h : held)
                if (h->openerWaiting()) {
                    const BlockStretch beside = audio.awaitBlocks(kBlocksBesideEachRead);
                    stuck = stuck || !beside.complete;
                    silent += beside.silent;
                    h->release();
                    ++reads;
                }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        held.clear();
        host.join();
        std::printf("  %-24s %d files read\n", recall.what, reads);
        EXPECT_GT(reads, 0) << recall.what;
        EXPECT_FALSE(stuck) << recall.what << ": the blocks waited for a read";
        EXPECT_EQ(silent, 0) << recall.what << ": a block was skipped while a file was read";
    }
    const AudioReport report = audio.stop();
    EXPECT_EQ(report.nonFiniteSamples, 0);
}

#endif

// The built plug-in driven as a host drives it, through the binary interface only.
#if defined(CABINET_HAVE_PLUGIN_LOADER)

#include "plugin_loader.h"
#include "wav_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image.h"
#include "testing/comma_locale.h"

using namespace drelk_test;
using mirox::host::LoadedPlugin;

namespace {

// One program record of the state chunk; the bank chunk is ten records back to back, 68280 bytes
// as the identity test checks.
constexpr int kRecordBytes = 6828;
// Byte offsets of fields inside a record; per-slot fields repeat from these bases with a fixed
// stride, 1024 bytes for folders, 64 for file names and 4 for each float.
constexpr int kFolderOffset = 25;
constexpr int kFileNameOffset = 6169;
constexpr int kListIndexOffset = 6556;
constexpr int kBypassOffset = 6700;
constexpr int kVolumeOffset = 6604;
constexpr int kPanOffset = 6628;
constexpr int kLowpassOffset = 6676;
constexpr int kOutputOffset = 6796;
constexpr int kOnOffOffset = 6804;

// Stores the float's bit pattern least significant byte first, the chunk's byte order, whatever
// the test machine's own order is.
void putFloat(std::vector<unsigned char>& bytes, size_t at, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int b = 0; b < 4; ++b)
        bytes[at + size_t(b)] = static_cast<unsigned char>(bits >> (8 * b)); // little-endian
}

// Drives the plug-in with a click every 997 samples on the left and a 0.2-amplitude sine on the
// right, in 256-frame blocks with a shorter last one, and returns left output followed by right, 2
// × frames values.
std::vector<float> render(LoadedPlugin& plugin, int frames)
{
    const size_t count = static_cast<size_t>(frames);
    std::vector<float> left(count, 0.0f), right(count, 0.0f), outL(count, 0.0f), outR(count, 0.0f);
    for (int i = 0; i < frames; i += 997)
        left[size_t(i)] = 0.5f; // a click train
    for (int i = 0; i < frames; ++i)
        right[size_t(i)] = float(0.2 * std::sin(i * 0.07));
    for (int start = 0; start < frames; start += 256) {
        float* in[2] = {left.data() + start, right.data() + start};
        float* out[2] = {outL.data() + start, outR.data() + start};
        plugin.process(in, out, std::min(256, frames - start));
    }
    outL.insert(outL.end(), outR.begin(), outR.end());
    return outL;
}

// Brings the binary up as a host would, with 48000 Hz and 256-frame blocks set before resume; a
// failed load is reported without stopping the test and returns null, which each caller checks.
std::unique_ptr<LoadedPlugin> loadCabinet()
{
    std::string error;
    auto plugin = LoadedPlugin::load(CABINET_PLUGIN_PATH, {}, &error);
    EXPECT_TRUE(plugin) << error;
    if (plugin) {
        plugin->setSampleRate(48000.0f);
        plugin->setBlockSize(256);
        plugin->resume();
    }
    return plugin;
}

} // namespace

TEST(CabinetPlugin, IdentityThroughTheBinaryInterface)
{
    auto plugin = loadCabinet();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->effectName(), "Vardel_Drelk2_Rev1");
    EXPECT_EQ(plugin->productString(), "Vardel_Drel2_Rev1");
    EXPECT_EQ(plugin->vendorString(), "Mirox Plugins");
    EXPECT_EQ(plugin->vendorVersion(), 2000);
    EXPECT_EQ(plugin->uniqueIdText(), "DRK2");
    EXPECT_EQ(plugin->effect()->numParams, 86);
    EXPECT_EQ(plugin->effect()->numInputs, 2);
    EXPECT_EQ(plugin->parameterName(56), "Previous cab1");
    // The bank chunk holds ten 6828-byte records, the program chunk one.
    EXPECT_EQ(plugin->getChunk(false).size(), 68280u);
    EXPECT_EQ(plugin->getChunk(true).size(), 6828u);
}

TEST(CabinetPlugin, AFreshBankByteForByte)
{
    // Ten records of zeros but for the name "Init", volumes, pans and output at 0.5, the
    // low-passes and On/Off at 1.0.
    std::vector<unsigned char> expected(size_t(kRecordBytes) * 10, 0);
    // Six slots per record: six volumes, pans and low-pass values four bytes apart from their
    // bases, then one output and one On/Off float.
    for (size_t p = 0; p < 10; ++p) {
        const size_t base = p * size_t(kRecordBytes);
        std::memcpy(&expected[base], "Init", 4);
        for (size_t s = 0; s < 6; ++s) {
            putFloat(expected, base + kVolumeOffset + 4 * s, 0.5f);
            putFloat(expected, base + kPanOffset + 4 * s, 0.5f);
            putFloat(expected, base + kLowpassOffset + 4 * s, 1.0f);
        }
        putFloat(expected, base + kOutputOffset, 0.5f);
        putFloat(expected, base + kOnOffOffset, 1.0f);
    }
    auto plugin = loadCabinet();
    ASSERT_TRUE(plugin);
    const std::vector<unsigned char> bank = plugin->getChunk(false);
    ASSERT_EQ(bank.size(), expected.size());
    for (size_t i = 0; i < bank.size(); ++i)
        ASSERT_EQ(int(bank[i]), int(expected[i])) << "byte " << i;
    const std::vector<unsigned char> preset = plugin->getChunk(true);
    // All ten records are alike, so the program chunk only has to match the first.
    EXPECT_TRUE(std::equal(preset.begin(), preset.end(), expected.begin()));
}

TEST(CabinetPlugin, DisplayTextsKeepThePointInADecimalCommaLocale)
{
    // Switches the process to a locale with a decimal comma when one exists; the display texts
    // must still print a point.
    mirox::testing::CommaLocale locale;
    if (!locale.isActive())
        GTEST_SKIP() << "no locale with a decimal comma available";
    auto plugin = loadCabinet(); // 48 kHz
    ASSERT_TRUE(plugin);
    const struct {
        int index;
        float value;
        const char* text;
    } cases[] = {
        {6, 0.5f, "0.500"},    // Volume1
        {48, 0.123f, "0.123"}, // Output
        {30, 0.5f, " 6.5 kHz"}, // Freq LP1: 11000 x 0.5 + 1000 Hz, four wide
        {80, 0.3f, " 2.7 ms"},  // Latency: 128 samples at 48 kHz
        {12, 0.25f, "50 %L"},
    };
    for (const auto& c : cases) {
        plugin->setParameter(c.index, c.value);
        EXPECT_EQ(plugin->parameterDisplay(c.index), c.text) << c.index << " in " << locale.name();
    }
}

TEST(CabinetPlugin, BankChunkRestoresTheSoundInAFreshInstance)
{
    TempFolder folder;
    WavSpec spec;
    spec.bits = 24;
    spec.rate = 44100; // resampled to the host's 48000 on every load
    spec.channels = 2;
    std::vector<double> ir;
    // Interleaved stereo: the decaying cosine is the first channel and the constant 0.1 the
    // second, so a.wav's kept channel is the cosine.
    for (int i = 0; i < 900; ++i) {
        ir.push_back(std::exp(-i / 60.0) * std::cos(i * 0.3));
        ir.push_back(0.1);
    }
    writeFile(folder.file("a.wav"), makeWav(spec, ir));
    // Reversing the interleaved samples also swaps the channels, so b.wav's first channel is the
    // constant 0.1, giving slot 2 an impulse unlike slot 1's.
    writeFile(folder.file("b.wav"), makeWav(spec, std::vector<double>(ir.rbegin(), ir.rend())));

    auto first = loadCabinet();
    ASSERT_TRUE(first);
    first->setProgram(2);
    std::vector<unsigned char> record = first->getChunk(true);
    ASSERT_EQ(record.size(), size_t(kRecordBytes));
    const std::string dir = folder.path();
    const char* names[2] = {"a.wav", "b.wav"};
    for (int s = 0; s < 2; ++s) {
        // For slots 1 and 2: folder and file name, each with its terminating zero, and 1.0 at the
        // slot's float from kBypassOffset, the value the X11 test reads as enabled.
        std::memcpy(record.data() + kFolderOffset + 1024 * s, dir.c_str(), dir.size() + 1);
        std::memcpy(record.data() + kFileNameOffset + 64 * s, names[s], std::strlen(names[s]) + 1);
        const float on = 1.0f;
        std::memcpy(record.data() + kBypassOffset + 4 * s, &on, 4);
    }
    // setChunk returns 1 when it accepts the data; true marks a single program record, false a
    // whole bank.
    ASSERT_EQ(first->setChunk(record, true), 1);
    first->setParameter(12 + 1, 0.9f);   // Pan2
    first->setParameter(68 + 1, 1.0f);   // slot 2 on the right input
    first->setParameter(80, 0.6f);       // 256-sample blocks
    first->setParameter(42, 0.3f);       // Delay1
    // The bank is read after the parameter edits, so it carries them along with the edited record.
    const std::vector<unsigned char> bank = first->getChunk(false);
    first->setProgram(2);
    const std::vector<float> expected = render(*first, 48000);

    auto second = loadCabinet();
    ASSERT_TRUE(second);
    second->setProgram(2);
    ASSERT_EQ(second->setChunk(bank, false), 1);
    const std::vector<float> got = render(*second, 48000);
    ASSERT_EQ(got.size(), expected.size());
    // Equal outputs alone would also pass if both instances were silent, hence the energy sum.
    double energy = 0.0;
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_NEAR(got[i], expected[i], 1e-6) << i;
        energy += double(got[i]) * got[i];
    }
    EXPECT_GT(energy, 0.1); // the slots play
}

TEST(CabinetPlugin, EditorThroughTheBinaryInterface)
{
    TempFolder folder;
    WavSpec spec;
    writeFile(folder.file("one.wav"), makeWav(spec, std::vector<double>{1.0, 0.5}));
    auto plugin = loadCabinet();
    ASSERT_TRUE(plugin);
    AEffect* fx = plugin->effect();
    // The editor flag must be set, and effEditGetRect must fill in a pointer to an 850 by 520
    // rectangle.
    EXPECT_NE(fx->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 850);
    EXPECT_EQ(rect->bottom - rect->top, 520);

    // A program naming a file arrives while the editor is open; the next idle draws it.
    std::vector<unsigned char> record = plugin->getChunk(true);
    const std::string dir = folder.path();
    std::memcpy(record.data() + kFolderOffset, dir.c_str(), dir.size() + 1);
    std::memcpy(record.data() + kFileNameOffset, "one.wav", 8);
    const std::string png = folder.file("editor.png");
    // The variable names a PNG file as the editor's off-screen target; it is set only around the
    // first open, so the path is taken at open and later opens run without it.
    setenv("MIROX_GUI_OFFSCREEN", png.c_str(), 1);
    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, nullptr), 1);
    unsetenv("MIROX_GUI_OFFSCREEN");
    ASSERT_EQ(plugin->setChunk(record, true), 1);
    plugin->setParameter(6, 0.25f);
    // This idle, after the program change and the volume edit, writes the PNG decoded below.
    plugin->dispatch(effEditIdle);
    FILE* f = std::fopen(png.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes;
    for (int c; (c = std::fgetc(f)) != EOF;)
        bytes.push_back(uint8_t(c));
    std::fclose(f);
    const Image shot = decodePng(bytes.data(), bytes.size());
    EXPECT_EQ(shot.width, 850);
    EXPECT_EQ(shot.height, 520);
    EXPECT_EQ(plugin->parameterDisplay(6), "0.250");
    // Host automation of a load button never opens a dialog: it only enables the slot.
    plugin->setParameter(18 + 2, 1.0f);
    // Parameter 20, load button 18 + 2, and parameter 38, slot flag 36 + 2, both address the third
    // slot.
    EXPECT_EQ(plugin->parameter(36 + 2), 1.0f);
    // Fifty close and reopen cycles, each reopen required to succeed.
    for (int i = 0; i < 50; ++i) {
        plugin->dispatch(effEditClose);
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, nullptr), 1);
    }
    // The host unloads the plug-in with its editor open.
}

#if defined(CABINET_VSTHOST_PATH)
// The test host opens the editor in a real X11 parent window under its own Xvfb, loads a
// program naming a file, and the user picks from the list, steps with next and enables the
// slot; the program saved afterwards holds what the clicks chose.
TEST(CabinetPlugin, TestHostDrivesTheEditorInAnX11Window)
{
    // Without xvfb-run there is no display server for the test host, so the test is skipped.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run";
    TempFolder folder;
    WavSpec spec;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        writeFile(folder.file(name), makeWav(spec, std::vector<double>{0.5, 0.25}));
    auto plugin = loadCabinet();
    ASSERT_TRUE(plugin);
    std::vector<unsigned char> record = plugin->getChunk(true);
    // Only the default record was needed; this instance is released before the external host loads
    // the same binary.
    plugin.reset();
    const std::string dir = folder.path();
    std::memcpy(record.data() + kFolderOffset, dir.c_str(), dir.size() + 1);
    std::memcpy(record.data() + kFileNameOffset, "b.wav", 6);
    const int32_t secondEntry = 1;
    std::memcpy(record.data() + kListIndexOffset, &secondEntry, 4);
    writeFile(folder.file("in.preset"), record);

    // Runs the test host on a virtual 1280 × 1024 24-bit screen: it loads in.preset, replays the
    // four clicks, saves out.preset and writes a window shot, its console output going to log.txt.
    const std::string command = std::string("xvfb-run -a -s '-screen 0 1280x1024x24' ") + CABINET_VSTHOST_PATH +
                                " editor " + CABINET_PLUGIN_PATH + " --window " + folder.file("shot.ppm") +
                                " --load-preset " + folder.file("in.preset") +
                                // slot 1's list, its third entry in the pop-up, next, the enable button
                                " --click 150,150 --click 150,190 --click 343,151 --click 389,140" +
                                " --save-preset " + folder.file("out.preset") + " > " + folder.file("log.txt") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<unsigned char> saved;
    if (FILE* f = std::fopen(folder.file("out.preset").c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            saved.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    ASSERT_EQ(saved.size(), size_t(kRecordBytes));
    // c.wav picked, then next wrapped to the first entry.
    EXPECT_STREQ(reinterpret_cast<const char*>(saved.data() + kFileNameOffset), "a.wav");
    int32_t listIndex = -1;
    std::memcpy(&listIndex, saved.data() + kListIndexOffset, 4);
    EXPECT_EQ(listIndex, 0);
    float enabled = 0.0f;
    // The enable click leaves 1.0 at slot 1's float from kBypassOffset.
    std::memcpy(&enabled, saved.data() + kBypassOffset, 4);
    EXPECT_EQ(enabled, 1.0f);
    FILE* shot = std::fopen(folder.file("shot.ppm").c_str(), "rb");
    ASSERT_NE(shot, nullptr);
    std::fseek(shot, 0, SEEK_END);
    // A binary PPM stores three bytes per pixel after a short header, so this bound checks the
    // shot is no smaller than the editor's 850 by 520 area.
    EXPECT_GT(std::ftell(shot), 850L * 520L * 3L);
    std::fclose(shot);
}
#endif

#endif

// Values a host may store that lie far outside 0..1, and input a host may send that is not
// a number: a running cabinet must keep a bounded, finite output through all of them.
#include "cabinet_fixture.h"

#include <cfloat>
#include <cmath>

using namespace drelk;
using namespace drelk_test;

namespace {

// A slow swing with a faster tone on it, peak 0.5: every filter and tail carries a history,
// and even a low-pass near 0 Hz still follows the swing.
std::vector<float> tone(int frames)
{
    std::vector<float> x(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        x[size_t(i)] = float(0.4 * std::sin(0.0004 * i) + 0.1 * std::sin(0.031 * i));
    return x;
}

struct Peaks {
    float peak = 0.0f;
    long nonFinite = 0;
};

Peaks peaksOf(const std::vector<float>& a, const std::vector<float>& b)
{
    Peaks p;
    for (const std::vector<float>* x : {&a, &b})
        for (float v : *x) {
            if (!std::isfinite(v))
                ++p.nonFinite;
            else
                p.peak = std::max(p.peak, std::fabs(v));
        }
    return p;
}

} // namespace

TEST_F(CabinetTest, ALowpassFarBelowItsRangeStaysBoundedOnARunningSlot)
{
    enableSlot(1, unitImpulse());
    fx->setParameter(kFreqLp, 0.5f);
    std::vector<float> in = tone(44100), outL, outR;
    run(in, in, outL, outR);
    // The cutoff ramps down through 0 Hz and beyond while the slot keeps playing.
    for (float value : {-0.0915f, -0.5f, -3e38f}) {
        fx->setParameter(kFreqLp, value);
        in = tone(5 * 44100);
        run(in, in, outL, outR, 512);
        const Peaks p = peaksOf(outL, outR);
        EXPECT_EQ(p.nonFinite, 0) << value;
        // Unit impulse, volume 0.5, output 0.5 x 5: the input's peak 0.5 at most 0.63 out,
        // a little more for the low-pass's overshoot. The runaway reached 40 within 5 s.
        EXPECT_LT(p.peak, 1.0f) << value;
    }
}

TEST_F(CabinetTest, HugeStoredValuesNeverMakeTheOutputNonFinite)
{
    // Slot 1 plays; the value under test goes to a slot of its own, which is either empty and
    // disabled (slot 3) or the playing one.
    const struct {
        int index;
        float value;
    } cases[] = {
        {kPan + 2, 3e38f},  {kPan + 2, -3e38f}, {kPan, 3e38f},     {kPan, -FLT_MAX},
        {kVolume, FLT_MAX}, {kOutput, FLT_MAX}, {kVolume + 2, -FLT_MAX},
    };
    for (const auto& c : cases) {
        fx.reset(new Drelk(testHost));
        enableSlot(1, unitImpulse());
        fx->setParameter(c.index, c.value);
        std::vector<float> in = tone(20000), outL, outR;
        run(in, in, outL, outR);
        EXPECT_EQ(peaksOf(outL, outR).nonFinite, 0) << c.index << " " << c.value;
        // Stored as it came: the record and the live value keep the value itself.
        EXPECT_EQ(fx->getParameter(c.index), c.value);
    }
}

TEST_F(CabinetTest, HugePanFromAChunkKeepsTheOutputFinite)
{
    enableSlot(1, unitImpulse());
    CabProgramRecord record = fx->currentRecord();
    record.pan[4] = -3e38f;
    ASSERT_EQ(fx->setChunk(&record, kProgramRecordBytes, true), 1);
    std::vector<float> in = tone(20000), outL, outR;
    run(in, in, outL, outR);
    const Peaks p = peaksOf(outL, outR);
    EXPECT_EQ(p.nonFinite, 0);
    EXPECT_GT(p.peak, 0.1f); // slot 1 still plays through the recall
    EXPECT_EQ(fx->currentRecord().pan[4], -3e38f);
}

TEST_F(CabinetTest, NonFiniteInputLeavesNoTrace)
{
    // A running slot with both filters on meets NaN and infinite host samples: they enter as
    // silence, and once the input is clean again the output is what a clean run gives.
    const std::string path = unitImpulse();
    auto fresh = [&] {
        fx.reset(new Drelk(testHost));
        enableSlot(1, path);
        fx->setParameter(kFreqHp, 0.2f);
        fx->setParameter(kFreqLp, 0.4f);
    };
    std::vector<float> clean = tone(30000), dirty = clean, outL, outR, refL, refR;
    for (int i = 5000; i < 5100; ++i) {
        clean[size_t(i)] = 0.0f;
        dirty[size_t(i)] = i % 3 == 0 ? NAN : i % 3 == 1 ? INFINITY : -INFINITY;
    }
    fresh();
    run(clean, clean, refL, refR);
    fresh();
    run(dirty, dirty, outL, outR);
    EXPECT_EQ(peaksOf(outL, outR).nonFinite, 0);
    EXPECT_EQ(outL, refL);
    EXPECT_EQ(outR, refR);
}

TEST_F(CabinetTest, AHugeVolumeSetBackSoundsAsBeforeWithinASecond)
{
    // The volume glides to its target; from 1e30 the glide back would take seconds of output at
    // the float limit. One second after the volume is back, the level is a fresh instance's.
    const std::string path = unitImpulse();
    const int second = 44100;
    for (float huge : {1e30f, -3e38f, 1e10f}) {
        std::vector<float> in = tone(2 * second), outL, outR, refL, refR;
        fx.reset(new Drelk(testHost));
        enableSlot(1, path);
        run(in, in, refL, refR);
        fx.reset(new Drelk(testHost));
        enableSlot(1, path);
        const float normal = fx->getParameter(kVolume);
        fx->setParameter(kVolume, huge);
        std::vector<float> burst = tone(second / 5);
        run(burst, burst, outL, outR, 512);
        fx->setParameter(kVolume, normal);
        run(in, in, outL, outR, 512);
        auto rmsOfSecondSecond = [&](const std::vector<float>& x) {
            double sum = 0.0;
            for (int i = second; i < 2 * second; ++i)
                sum += double(x[size_t(i)]) * x[size_t(i)];
            return std::sqrt(sum / second);
        };
        const double db = 20.0 * std::log10(rmsOfSecondSecond(outL) / rmsOfSecondSecond(refL));
        EXPECT_LT(std::fabs(db), 1.0) << huge;
    }
}

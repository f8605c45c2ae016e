// The processing frame shared by the oversampling amplifiers: everything around the amp
// model itself. Per host sample it adds the anti-denormal tone, raises the sample through
// the side's half-band stages to 2, 4 or 8 times the host rate, hands every oversampled pair
// to the plug-in's model, brings the result back down and writes it, in mono to both outputs.
//
// How a plug-in uses it:
//
//   struct Engine : amp::EngineDefaults {       // built in processReplacing, lives one block
//       int oversamplingFactor();              // 2, 4 or 8; read once per block (and again
//       double oversampledPeriod();            //   after a redesign the engine ran itself)
//       bool stereo();                         // read at every host sample
//       void model(MySideState&, double& p, double& q);  // one oversampled pair, p earlier
//       double output(float y);                // y scaled for the output, e.g. Volume x 3 x y
//       void resetSide(MySideState&);          // back to the rest state a fresh instance has
//   };
//   void MyAmp::processReplacing(float** in, float** out, VstInt32 frames)
//   {
//       Engine engine{...block copies...};
//       amp::processBlock(engine, sides, in, out, frames);
//   }
//
// The side state needs the members stage1Up, stage1Down (6 sections), stage2Up, stage2Down
// (4 sections), stage3Up and stage3Down (2 sections) and `bool stateIsFinite() const`, false
// for a state gone infinite or NaN and, where the side gives a bound, for one far outside its
// range (dsp/finite_state.h checks the shared records either way). EngineDefaults holds the optional hooks and
// constants; an engine hides the ones it needs by declaring its own:
//   kToneAmplitude       1e-10 (head, preamp); 1e-8 in the amplifiers that use it
//   kRightToneAngle      the right side's tone angle in stereo (one amplifier runs it 10x;
//                        kToneAngle, from dsp/full_circle.h, is the default)
//   bypassFrame()        true: this host sample copies the left input (a sample that is not
//                        finite as 0) to both outputs and nothing else runs (a power switch)
//   redesignIfPending()  acts on a redesign requested through a flag; true when it ran one
//   beginFrame()         per host sample, after the redesign check: control smoothing
//   stage1Pair(a, b)     scales the pair that leaves the first up-sampler
//   kPairedSides         true when the engine has a PairedSides record (both side records
//                        interleaved, dsp/stereo_lanes.h) and modelPair(paired, sides, p, q):
//                        the model on both sides at once in two vector lanes, giving each
//                        side the bits of model(). Stereo then runs both sides through the
//                        frame together; mono is unchanged. Such an engine with its own
//                        redesignIfPending() also has redesignPending(), true while a
//                        redesign waits.
//
// The model works in double: each oversampled sample reaches it as the double of its float
// and is rounded to float again where it enters a down-sampler.
//
// Runs inside the layer's try-locked block (platform/vst ChangeLock), so a redesign the
// engine runs from redesignIfPending() re-enters that lock on the audio thread.
#pragma once

#include <cfloat>
#include <cmath>
#include <type_traits>

#include "audioeffect.h"
#include "full_circle.h"
#include "host_samples.h"
#include "stereo_lanes.h"

namespace amp {

// The tone angle of dsp/full_circle.h, also reachable as amp::kToneAngle.
using ::kToneAngle;

// The hooks every engine may leave alone. Static dispatch: an engine's own member of the same
// name hides these, so an unused hook costs nothing per sample.
struct EngineDefaults {
    static constexpr double kToneAmplitude = 1e-10;
    static constexpr double kRightToneAngle = kToneAngle;
    static constexpr bool kPairedSides = false;
    bool bypassFrame() { return false; }
    bool redesignIfPending() { return false; }
    void beginFrame() {}
    void stage1Pair(double&, double&) {}
};

using host_samples::finiteOrZero;
using host_samples::limitInput;
using host_samples::limitOutput;

// How a stereo block runs its two sides: together in vector lanes where the build and the
// engine have them, or one after the other. Both give the same bits; the one-after-the-other
// path stays callable so the two can be compared.
enum class StereoPath { Lanes, Scalar };

namespace detail {

template <class Engine, class Side> float runStage3(Engine& engine, Side& side, float w)
{
    float e, f;
    side.stage3Up.upsample(w, e, f);
    double p = e, q = f;
    engine.model(side, p, q);
    return side.stage3Down.downsample(static_cast<float>(p), static_cast<float>(q));
}

template <int Factor, class Engine, class Side> float runStage2(Engine& engine, Side& side, float u)
{
    float c, d;
    side.stage2Up.upsample(u, c, d);
    if constexpr (Factor == 4) {
        double p = c, q = d;
        engine.model(side, p, q);
        return side.stage2Down.downsample(static_cast<float>(p), static_cast<float>(q));
    } else {
        const float zc = runStage3(engine, side, c);
        const float zd = runStage3(engine, side, d);
        return side.stage2Down.downsample(zc, zd);
    }
}

// One host sample through one side: 2, 4 or 8 passes of the model, always in time order.
template <int Factor, class Engine, class Side> float runSide(Engine& engine, Side& side, float x)
{
    float a, b;
    side.stage1Up.upsample(x, a, b);
    double p = a, q = b;
    engine.stage1Pair(p, q);
    if constexpr (Factor == 2) {
        engine.model(side, p, q);
        return side.stage1Down.downsample(static_cast<float>(p), static_cast<float>(q));
    } else {
        const float va = runStage2<Factor>(engine, side, static_cast<float>(p));
        const float vb = runStage2<Factor>(engine, side, static_cast<float>(q));
        return side.stage1Down.downsample(va, vb);
    }
}

#if defined(__SSE2__)
using lanes::Pair;

template <class Engine, class Paired, class Side>
Pair runStage3Pair(Engine& engine, Paired& st, Side (&sides)[2], Pair w)
{
    Pair p, q;
    st.stage3Up.upsample(w, p, q);
    engine.modelPair(st, sides, p, q);
    return st.stage3Down.downsample(lanes::roundToFloat(p), lanes::roundToFloat(q));
}

template <int Factor, class Engine, class Paired, class Side>
Pair runStage2Pair(Engine& engine, Paired& st, Side (&sides)[2], Pair u)
{
    Pair c, d;
    st.stage2Up.upsample(u, c, d);
    if constexpr (Factor == 4) {
        engine.modelPair(st, sides, c, d);
        return st.stage2Down.downsample(lanes::roundToFloat(c), lanes::roundToFloat(d));
    } else {
        const Pair zc = runStage3Pair(engine, st, sides, c);
        const Pair zd = runStage3Pair(engine, st, sides, d);
        return st.stage2Down.downsample(zc, zd);
    }
}

// runSide on both sides at once, on their paired record; x holds the two float inputs.
template <int Factor, class Engine, class Paired, class Side>
Pair runSidesPaired(Engine& engine, Paired& st, Side (&sides)[2], Pair x)
{
    Pair p, q;
    st.stage1Up.upsample(x, p, q);
    {
        double pa = p.a(), qa = q.a(), pb = p.b(), qb = q.b();
        engine.stage1Pair(pa, qa);
        engine.stage1Pair(pb, qb);
        p = Pair::of(pa, pb);
        q = Pair::of(qa, qb);
    }
    if constexpr (Factor == 2) {
        engine.modelPair(st, sides, p, q);
        return st.stage1Down.downsample(lanes::roundToFloat(p), lanes::roundToFloat(q));
    } else {
        const Pair va = runStage2Pair<Factor>(engine, st, sides, lanes::roundToFloat(p));
        const Pair vb = runStage2Pair<Factor>(engine, st, sides, lanes::roundToFloat(q));
        return st.stage1Down.downsample(va, vb);
    }
}
#endif

// While a stereo stretch runs the side records are packed, and nothing but the lanes may
// touch them (a bypassed frame touches no side): the frame unpacks before a redesign.
template <class Engine>
constexpr bool kRedesignsItself =
    !std::is_same_v<decltype(&Engine::redesignIfPending), decltype(&EngineDefaults::redesignIfPending)>;

template <class Engine, StereoPath Path>
constexpr bool kRunsPaired = Path == StereoPath::Lanes && lanes::kAvailable && Engine::kPairedSides;

// The paired record of one runFrames call, packed from the side records when a stereo stretch
// starts and unpacked into them when it ends. Empty for an engine that does not pair.
template <class Engine, bool Paired> struct PairedStore {
    static constexpr bool packed = false;
    template <class Side> void unpack(Side (&)[2]) {}
};
#if defined(__SSE2__)
template <class Engine> struct PairedStore<Engine, true> {
    typename Engine::PairedSides record;
    bool packed = false;

    template <class Side> typename Engine::PairedSides& of(Side (&sides)[2])
    {
        if (!packed) {
            record.pack(sides[0], sides[1]);
            packed = true;
        }
        return record;
    }
    template <class Side> void unpack(Side (&sides)[2])
    {
        if (packed) {
            record.unpack(sides[0], sides[1]);
            packed = false;
        }
    }
};
#endif

// Host samples first .. frames - 1 at one factor. Returns where it stopped: frames, or the
// sample at which the engine ran a redesign, so the caller re-reads the factor there.
template <int Factor, StereoPath Path, class Engine, class Side>
VstInt32 runFrames(Engine& engine, Side (&sides)[2], float** inputs, float** outputs, VstInt32 first,
                   VstInt32 frames)
{
    const float* left = inputs[0];
    const float* right = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    const double period = engine.oversampledPeriod();
    const double toneStep = kToneAngle * period;
    const double rightToneStep = Engine::kRightToneAngle * period;
    PairedStore<Engine, kRunsPaired<Engine, Path>> paired;
    for (VstInt32 i = first; i < frames; ++i) {
        if (engine.bypassFrame()) {
            // A bypass passes the input on, but never a sample that is not finite.
            const float x = finiteOrZero(left[i]);
            outLeft[i] = x;
            outRight[i] = x;
            continue;
        }
        if constexpr (kRunsPaired<Engine, Path> && kRedesignsItself<Engine>) {
            // A redesign works on the side records: they are unpacked first. While packed and
            // with nothing pending, redesignIfPending would do nothing.
            if (!paired.packed || engine.redesignPending()) {
                paired.unpack(sides);
                if (engine.redesignIfPending())
                    return i;
            }
        } else if (engine.redesignIfPending()) {
            return i;
        }
        engine.beginFrame();
        // The tone runs backwards through the block and is 0 at its last sample.
        const int samplesLeft = frames - 1 - i;
        const double tone = Engine::kToneAmplitude * std::sin(toneStep * samplesLeft);
        const bool isStereo = engine.stereo();
        // Read the right input before any output is written: hosts may process in place.
        const float rightIn = isStereo ? right[i] : 0.0f;
        double rightTone = tone;
        if constexpr (Engine::kRightToneAngle != kToneAngle)
            if (isStereo)
                rightTone = Engine::kToneAmplitude * std::sin(rightToneStep * samplesLeft);
#if defined(__SSE2__)
        if constexpr (kRunsPaired<Engine, Path>) {
            if (isStereo) {
                const Pair x = Pair::of(static_cast<float>(limitInput(left[i]) + tone),
                                        static_cast<float>(limitInput(rightIn) + rightTone));
                const Pair y = runSidesPaired<Factor>(engine, paired.of(sides), sides, x);
                outLeft[i] = limitOutput(engine.output(static_cast<float>(y.a())));
                outRight[i] = limitOutput(engine.output(static_cast<float>(y.b())));
                continue;
            }
            paired.unpack(sides);
        }
#endif

        const float yA = runSide<Factor>(engine, sides[0], static_cast<float>(limitInput(left[i]) + tone));
        outLeft[i] = limitOutput(engine.output(yA));
        if (!isStereo) {
            outRight[i] = outLeft[i];
            continue;
        }
        const float yB = runSide<Factor>(engine, sides[1], static_cast<float>(limitInput(rightIn) + rightTone));
        outRight[i] = limitOutput(engine.output(yB));
    }
    paired.unpack(sides);
    return frames;
}

} // namespace detail

// One host block through side A (left, or mono) and, in stereo, side B (right). The factor
// is dispatched once per block, so the per-sample path carries no factor decision.
template <StereoPath Path = StereoPath::Lanes, class Engine, class Side>
void processBlock(Engine& engine, Side (&sides)[2], float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (sampleFrames <= 0)
        return;
    // A state that went infinite or NaN (a value far out of range, say) would stay so for the
    // life of the instance, and one pushed far outside its physical range would take seconds
    // to drain: a side whose stateIsFinite() says either starts this block from rest, so sound
    // returns as soon as the values are sane again. Other states are left exactly as they are.
    for (Side& side : sides)
        if (!side.stateIsFinite())
            engine.resetSide(side);
    VstInt32 i = 0;
    while (i < sampleFrames) {
        switch (engine.oversamplingFactor()) {
        case 2:
            i = detail::runFrames<2, Path>(engine, sides, inputs, outputs, i, sampleFrames);
            break;
        case 4:
            i = detail::runFrames<4, Path>(engine, sides, inputs, outputs, i, sampleFrames);
            break;
        default:
            i = detail::runFrames<8, Path>(engine, sides, inputs, outputs, i, sampleFrames);
            break;
        }
    }
}

} // namespace amp

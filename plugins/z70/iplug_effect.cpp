#include "iplug_effect.h"

#include "igraphics.h"

#include <algorithm>
#include <cmath>

namespace z70 {

namespace {
// What IPlug reports before the host has set a rate.
constexpr double kFallbackRate = 44100.0;
// No audio host runs below this. Far below it, at a few hertz, the warm-up leaves the circuits
// in states that take minutes to leave once a real rate follows.
constexpr double kLowestHostRate = 1000.0;

bool UsableRate(double r)
{
    return std::isfinite(r) && r >= kLowestHostRate;
}

// A non-finite sample would stay in the filter and triode states for good: it counts as silence.
void TakeInput(const double* input, double* run, int count)
{
    for (int n = 0; n < count; ++n)
        run[n] = std::isfinite(input[n]) ? input[n] : 0.0;
}
} // namespace

IPlugEffect::IPlugEffect(const IPlugInstanceInfo& instanceInfo)
    : IPlugVST(instanceInfo, kNumParams, kChannelIO, 1, kEffectName, "", kVendorName, kVendorVersion, kUniqueID,
               kManufacturerID, 0, false, false, false, 0)
{
    GetParam(kInput)->InitDouble("Input", 0.5, 0.0001, 1.0, 0.001, "Input");
    GetParam(kDrive)->InitDouble("Drive", 0.5, 0.0, 1.0, 0.001, "Drive");
    GetParam(kBass)->InitDouble("Bass", 0.5, 0.0, 1.0, 0.001, "Bass");
    GetParam(kLoMid)->InitDouble("Lo Mid", 0.5, 0.0, 1.0, 0.001, "Lo Mid");
    GetParam(kHiMid)->InitDouble("Hi Mid", 0.5, 0.0, 1.0, 0.001, "Hi Mid");
    GetParam(kHigh)->InitDouble("High", 0.5, 0.0, 1.0, 0.001, "High");
    GetParam(kTone)->InitBool("Tone", false, "Off/On");
    GetParam(kGain)->InitInt("Gain", 0, 0, 1, "Lo/Hi");
    GetParam(kOutput)->InitDouble("Output", 0.5, 0.0, 1.0, 0.01, "Output");
    GetParam(kStereo)->InitBool("Stereo", false, "On/Off");
    GetParam(kHiQuality)->InitInt("Hi Quality", 0, 0, 1, "On/Off");

    MakeDefaultPreset(kPresetName, 1);
    BuildEditor(instanceInfo.mModuleHandle);

    rate = GetSampleRate();
    if (!UsableRate(rate))
        rate = kFallbackRate;
    hiQuality = 0;
    factor = kLowFactor;
    // Both sides hold the same stages: the second takes the first's solved tables.
    channels[0].Prepare(kLowFactor * rate);
    channels[1].Prepare(factor * rate, &channels[0]);
    WarmUp();
}

IPlugEffect::~IPlugEffect() = default;

void IPlugEffect::BuildEditor(void* moduleHandle)
{
    IGraphics* graphics = new IGraphicsWin(this, kPanelWidth, kPanelHeight, 0);
    graphics->SetHInstance(moduleHandle);
    graphics->AttachBackground(kBackground.id, kBackground.name);
    IBitmap knob = graphics->LoadIBitmap(kKnob.id, kKnob.name, kKnob.frames);
    for (const Placement& p : kKnobs)
        graphics->AttachControl(new IKnobMultiControl(this, p.x, p.y, p.index, &knob));
    IBitmap toggle = graphics->LoadIBitmap(kSwitch.id, kSwitch.name, kSwitch.frames);
    for (const Placement& p : kSwitches)
        graphics->AttachControl(new ISwitchControl(this, p.x, p.y, p.index, &toggle));
    IBitmap lamp = graphics->LoadIBitmap(kLampPicture.id, kLampPicture.name, kLampPicture.frames);
    for (const Placement& p : kLamps)
        graphics->AttachControl(new IBitmapControl(this, p.x, p.y, p.index, &lamp));
    AttachGraphics(graphics);
}

void IPlugEffect::WarmUp()
{
    for (int n = 0; n < kWarmUpSamples; ++n)
        channels[0].ProcessSample(channels[0].InputValue() * 0.0);
    for (int n = 0; n < kWarmUpSamples; ++n)
        channels[1].ProcessSample(channels[1].InputValue() * 0.0);
}

void IPlugEffect::Retune()
{
    ++retunes;
    channels[0].SetSampleRate(factor * rate);
    channels[1].SetSampleRate(factor * rate);
    WarmUp();
}

void IPlugEffect::SetLamp(int lamp, int lit)
{
    if (IGraphics* graphics = GetGUI())
        graphics->SetParameterFromPlug(lamp, lit ? 1.0 : 0.0, true);
}

void IPlugEffect::OnParamChange(int paramIdx)
{
    IMutexLock lock(this);
    const int previousQuality = hiQuality;
    // An index outside the table changes nothing here but still re-applies every parameter.
    if (const IParam* param = GetParam(paramIdx)) {
        const double value = param->Value();
        switch (paramIdx) {
        case kInput: input = value; break;
        case kDrive: drive = value; break;
        case kBass: bass = value; break;
        case kLoMid: loMid = value; break;
        case kHiMid: hiMid = value; break;
        case kHigh: high = value; break;
        case kTone:
            tone = value != 0.0;
            SetLamp(kLampTone, tone);
            break;
        case kGain:
            gain = static_cast<int>(std::lround(value));
            SetLamp(kLampGain, gain);
            break;
        case kOutput: output = value; break;
        case kStereo:
            stereo = static_cast<int>(value);
            SetLamp(kLampStereo, stereo);
            break;
        case kHiQuality:
            hiQuality = static_cast<int>(value);
            SetLamp(kLampHiQuality, hiQuality);
            break;
        default: break;
        }
    }
    factor = hiQuality ? kHighFactor : kLowFactor;
    if (hiQuality != previousQuality)
        Retune();
    for (AmpChannel& c : channels) {
        c.Input.Set(input);
        c.Output.taper = true;
        c.Output.Set(output);
        c.Drive.taper = true;
        c.Drive.Set(drive);
        c.Bass.taper = true;
        c.Bass.Set(bass);
        c.LoMid.Set(loMid);
        c.HiMid.Set(hiMid);
        c.High.Set(high);
        c.Tone.Set(tone ? 1 : 0);
        c.Gain.Set(gain);
        c.UpdateParams();
    }
}

void IPlugEffect::Reset()
{
    IMutexLock lock(this);
    const double hostRate = GetSampleRate();
    // A rate of 0, below 0 or not a number would poison every design and, through the states
    // that a re-design keeps, the channels for good; a rate of a few hertz nearly so: keep the
    // last good one.
    if (!UsableRate(hostRate) || hostRate == rate)
        return;
    rate = hostRate;
    Retune();
}

void IPlugEffect::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames)
{
    // A side that absurd input has driven out of its physical range would stay silent for
    // most of a minute: it starts again as a fresh one.
    for (int side = 0; side < 2; ++side)
        if (!channels[side].StateWithinRange()) {
            channels[side].Restart();
            oversamplers[side] = Oversampler{};
        }
    if (stereo && pairedSides && ProcessPaired(inputs, outputs, nFrames))
        return;
    constexpr int kRun = Oversampler::kLongestRun;
    for (int start = 0; start < nFrames; start += kRun) {
        const int count = std::min(kRun, nFrames - start);
        double left[kRun], right[kRun];
        TakeInput(inputs[0] + start, left, count);
        if (stereo)
            TakeInput(inputs[1] + start, right, count);
        // The sides share nothing: each takes its whole run in turn.
        oversamplers[0].ProcessRun(factor, channels[0], left, count);
        if (stereo)
            oversamplers[1].ProcessRun(factor, channels[1], right, count);
        for (int n = 0; n < count; ++n) {
            outputs[0][start + n] = left[n];
            outputs[1][start + n] = stereo ? right[n] : left[n];
        }
    }
}

bool IPlugEffect::ProcessPaired(double** inputs, double** outputs, int nFrames)
{
#if defined(__SSE2__)
    if (!PairedChannel::CanPair(channels[0], channels[1]))
        return false;
    pairedChannel.pack(channels[0], channels[1]);
    pairedOversampler.pack(oversamplers[0], oversamplers[1]);
    constexpr int kRun = PairedOversampler::kLongestRun;
    for (int start = 0; start < nFrames; start += kRun) {
        const int count = std::min(kRun, nFrames - start);
        double left[kRun], right[kRun];
        TakeInput(inputs[0] + start, left, count);
        TakeInput(inputs[1] + start, right, count);
        lanes::Pair run[kRun];
        for (int n = 0; n < count; ++n)
            run[n] = lanes::Pair::of(left[n], right[n]);
        pairedOversampler.ProcessRun(factor, pairedChannel, run, count);
        for (int n = 0; n < count; ++n)
            run[n].store(outputs[0][start + n], outputs[1][start + n]);
    }
    pairedChannel.unpack(channels[0], channels[1]);
    pairedOversampler.unpack(oversamplers[0], oversamplers[1]);
    return true;
#else
    (void)inputs;
    (void)outputs;
    (void)nFrames;
    return false;
#endif
}

} // namespace z70

IPlugBase* MakePlug(const IPlugInstanceInfo& instanceInfo)
{
    return new z70::IPlugEffect(instanceInfo);
}

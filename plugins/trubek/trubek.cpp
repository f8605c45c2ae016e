/*
 * Builds the Trubek on the IPlug-style layer: it turns parameter values into the shared working
 * values, redesigns both side chains for factor × host rate, and renders each frame through them.
 * A parameter write goes through OnParamChange under the plug-in lock. An oversampling change only
 * sets resetPending; each frame loop then checks the flag and runs Reset before that frame. In
 * stereo on SSE2, both sides run together in the paired chain, which is packed from the side
 * records for one block and unpacked after it, so Reset and the accessors always see the side
 * records.
 */
#include "trubek.h"

#include "trubek_parameters.h"

#include <cmath>

namespace trubek {

namespace {

// Indexed by ReversedIndex, so a switch value of 2 gives 2x, 1 gives 4x and 0 gives 8x.
constexpr int kOversamplingFactors[3] = {2, 4, 8};
constexpr double kDriveFloor = 0.0001;
constexpr double kDriveCeiling = 0.9999;
// A quadratic in the knob: 0 gives 0.5225, 0.5 gives about 1.0105 and 1 gives about 1.4446.
constexpr double kContourA = 1.0298, kContourB = 0.1077, kContourC = 0.5225;
// A tone of 10 kHz at this tiny level keeps the filters away from denormal numbers.
constexpr double kAntiDenormalLevel = 1e-18;
constexpr double kAntiDenormalAngle = 62831.85308; // 2 pi x 10000, with the plug-in's pi
constexpr double kOutputScale = 0.005;

} // namespace

// The result always lies in [0.0001, 0.9999], whatever the taper returns at the ends of the knob.
double TaperedDrive(double knob)
{
    double t = cubicPotTaper(knob);
    if (t < kDriveFloor)
        t = kDriveFloor;
    if (t > kDriveCeiling)
        t = kDriveCeiling;
    return t;
}

double ContourFactor(double contour) { return kContourA * contour - kContourB * contour * contour + kContourC; }

// Any value above 1.5 gives 0, any below 0.5 gives 2, and everything else gives 1, including
// exactly 0.5, exactly 1.5 and NaN, since both comparisons fail for NaN.
int ReversedIndex(double value)
{
    int index = 1;
    if (value > 1.5)
        index = 0;
    if (value < 0.5)
        index = 2;
    return index;
}

Trubek::Trubek(const IPlugInstanceInfo& info)
    : IPlugVST(info, kNumParams, kChannelIO, 1, kEffectName, kProductName, kVendorName, kVendorVersion,
               fourCharCode("TRBK"), fourCharCode("Mrxp"), 0, false, false, false, 0)
{
    left.ClearResamplers();
    right.ClearResamplers();

    // The members the open-time sweep of OnParamChange fills start at the parameters'
    // defaults, so that a host that processes first still hears the default amplifier.
    hostRate = GetSampleRate();
    // A pending redesign makes the first processed frame call Reset, which reads the real host
    // rate and the parameters.
    resetPending = 1;
    oversamplingFactor = kOversamplingFactors[0];
    oversamplingIndex = 0;
    input = 1.0;
    output = 0.5;
    drive = TaperedDrive(0.5);
    // The rate is taken as the reciprocal of the period, as Reset also does.
    const double rate = oversamplingFactor * hostRate;
    overPeriod = 1.0 / rate;
    overRate = 1.0 / overPeriod;

    left.Init(rate);
    right.Init(rate);
    contourFactor = ContourFactor(0.5);
    left.LoadResamplerCoefficients();
    right.LoadResamplerCoefficients();

    declareParameters();
    buildEditor(info);
    MakeDefaultPreset(kPresetName, 1);
}

void Trubek::declareParameters()
{
    for (const DoubleParamDecl& p : kDoubleParams)
        GetParam(p.index)->InitDouble(p.name, p.defaultValue, p.minValue, p.maxValue, p.step, "");
    for (const IntParamDecl& p : kIntParams)
        GetParam(p.index)->InitInt(p.name, p.defaultValue, p.minValue, p.maxValue, "");
}

// Reset calls this while holding the same lock, so the lock is taken again on the same thread.
void Trubek::OnParamChange(int paramIdx)
{
    IMutexLock lock(this);
    const IParam* param = GetParam(paramIdx);
    if (!param)
        return;
    const double v = param->Value();
    switch (paramIdx) {
    case kInput:
        input = v;
        break;
    case kChannel:
        channelIndex = ReversedIndex(v);
        break;
    case kDrive:
        drive = TaperedDrive(v);
        break;
    case kLow:
        low = v;
        break;
    case kMid:
        mid = v;
        break;
    case kHigh:
        high = v;
        break;
    case kContour:
        contour = v;
        contourFactor = ContourFactor(v);
        break;
    case kPreEq:
        preEqIndex = ReversedIndex(v);
        break;
    case kStructure:
        structure = static_cast<int>(v);
        break;
    case kPlexi:
        plexi = static_cast<int>(v);
        break;
    case kBoost:
        boost = static_cast<int>(v);
        break;
    case kOutput:
        output = v;
        break;
    case kOversampling:
        // The factor changes at once, but the rates and the filters follow only when the next
        // frame runs Reset.
        resetPending = 1;
        oversamplingIndex = ReversedIndex(v);
        oversamplingFactor = kOversamplingFactors[oversamplingIndex];
        break;
    case kPower:
        power = v;
        break;
    case kMonoStereo:
        stereo = static_cast<int>(v);
        break;
    default:
        break;
    }
}

// Works out the rates from the current factor, redesigns both side records, and then applies the
// switch parameters again.
void Trubek::Reset()
{
    IMutexLock lock(this);
    hostRate = GetSampleRate();
    overPeriod = 1.0 / (oversamplingFactor * hostRate);
    overRate = 1.0 / overPeriod;
    // Passed beside overRate, which is derived through the period and may differ in its last bits.
    const double designRate = oversamplingFactor * hostRate;
    left.Redesign(overRate, designRate);
    right.Redesign(overRate, designRate);
    OnParamChange(kChannel);
    OnParamChange(kPreEq);
    OnParamChange(kOversampling);
    // Cleared last, because the oversampling re-application above sets the flag again, and leaving
    // it set would trigger a redesign every frame.
    resetPending = 0;
}

// Stereo on SSE2 takes the lane path; mono, or a build without SSE2, runs the sides one after the
// other.
void Trubek::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames)
{
#if defined(__SSE2__)
    if (stereo != 0) {
        processPaired(inputs, outputs, nFrames);
        return;
    }
#endif
    ProcessDoubleReplacingSidesInTurn(inputs, outputs, nFrames);
}

void Trubek::ProcessDoubleReplacingSidesInTurn(double** inputs, double** outputs, int nFrames)
{
    // n counts down to 0 at the last frame, so the tone's phase restarts with each block; the flag
    // is checked each frame, so a redesign lands exactly at a frame boundary.
    for (int frame = 0, n = nFrames - 1; frame < nFrames; ++frame, --n) {
        if (resetPending == 1)
            Reset();
        const double tone = kAntiDenormalLevel * std::sin(n * overPeriod * kAntiDenormalAngle);
        const double x = inputs[0][frame] * input + tone;
        const double y = left.ProcessSample(x, *this);
        // With the constructor's output of 0.5, y = 1 and a factor of 1, this gives 0.5 × 0.005 =
        // 0.0025.
        outputs[0][frame] = output * y * kOutputScale * channelOutputFactor;
        // In mono the right chain is not run and the right input is ignored.
        if (stereo == 0) {
            outputs[1][frame] = outputs[0][frame];
        } else {
            const double xRight = inputs[1][frame] * input + tone;
            const double yRight = right.ProcessSample(xRight, *this);
            outputs[1][frame] = output * yRight * kOutputScale * channelOutputFactor;
        }
    }
}

#if defined(__SSE2__)
void Trubek::processPaired(double** inputs, double** outputs, int nFrames)
{
    using lanes::Pair;
    pair.pack(left, right);
    for (int frame = 0, n = nFrames - 1; frame < nFrames; ++frame, --n) {
        // Reset works on the side records, so the lanes are unpacked before it and packed again
        // after it.
        if (resetPending == 1) {
            // A redesign works on the side records.
            pair.unpack(left, right);
            Reset();
            pair.pack(left, right);
        }
        const Pair tone = Pair::both(kAntiDenormalLevel * std::sin(n * overPeriod * kAntiDenormalAngle));
        const Pair x = Pair::load(inputs[0][frame], inputs[1][frame]) * Pair::both(input) + tone;
        const Pair y = pair.ProcessSample(x, *this);
        // The factors are multiplied in the same order as the scalar path; floating-point products
        // depend on order, so this keeps each side's bits identical.
        const Pair out = Pair::both(output) * y * Pair::both(kOutputScale) * Pair::both(channelOutputFactor);
        out.store(outputs[0][frame], outputs[1][frame]);
    }
    pair.unpack(left, right);
}
#endif

} // namespace trubek

// The entry point, which creates a new Trubek on the heap for the host layer.
IPlugBase* MakePlug(const IPlugInstanceInfo& info) { return new trubek::Trubek(info); }

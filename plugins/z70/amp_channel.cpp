#include "amp_channel.h"

#include <initializer_list>

//                                   B+      Rp       Rk      RL         Ck     Cc
const StageComponents AmpChannel::kStage1 = {340.0, 220e3, 1.8e3, 952.5e3, 1e-6, 47e-6};
const StageComponents AmpChannel::kStage2 = {340.0, 100e3, 1.8e3, 1.47e6, 1e-6, 22e-9};
const StageComponents AmpChannel::kStage4 = {380.0, 220e3, 1.8e3, 1.1e6, 1e-6, 22e-9};

namespace {
void SetStage(TriodeModel& stage, const StageComponents& c)
{
    stage.SetComponents(c.Bplus, c.Rp, c.Rk, c.RL, c.Ck, c.Cc);
}

void BuildStage(TriodeModel& stage, const StageComponents& c, const TriodeModel* solved, double rate)
{
    SetStage(stage, c);
    if (solved && stage.SameTableComponents(*solved))
        stage.CopyTablesFrom(*solved);
    else
        stage.BuildTables();
    stage.Prepare(rate);
}
} // namespace

void AmpChannel::Prepare(double oversampledRate, const AmpChannel* solved)
{
    rate = oversampledRate;
    BuildStage(stage1, kStage1, solved ? &solved->stage1 : nullptr, oversampledRate);
    BuildStage(stage2, kStage2, solved ? &solved->stage2 : nullptr, oversampledRate);
    BuildStage(stage4, kStage4, solved ? &solved->stage4 : nullptr, oversampledRate);
    transfer.Set();
    SetSampleRate(oversampledRate);
    StartAtOperatingPoint();
}

// On silence each stage's coupling passes nothing once charged, so the stage after it sees
// the tiny offset the chain adds; the two 10 Hz high-passes start charged to what the third
// stage's table and the power stage give for that.
void AmpChannel::StartAtOperatingPoint()
{
    stage1.StartAtOperatingPoint();
    stage2.StartAtOperatingPoint();
    stage4.StartAtOperatingPoint();
    double rest = 1e-20 + 1e-20;
    LookupTransferCurve(rest);
    hpA.Rest(rest + 1e-20);
    hpB.Rest(PowerStage(1e-20) + 1e-20);
}

bool AmpChannel::StateWithinRange() const
{
    // x - x is 0 for every finite x and NaN otherwise, so one sum tells whether all are finite.
    double sum = 0.0;
    for (double v : {s, stage1.Vk, stage2.Vk, stage4.Vk, stage1.coupling.y, stage2.coupling.y, stage4.coupling.y,
                     hpA.y, hpB.y, driveNetwork.Vp, stage4Network.V1, threeBand.s1, fourBand.s1, highNetwork.VO})
        sum += v - v;
    return sum == 0.0 && std::fabs(inputNetwork.Vb - inputNetwork.Vg) <= kMostInputCharge;
}

void AmpChannel::Restart()
{
    inputNetwork = InputNetwork{};
    driveNetwork = DriveNetwork{};
    stage4Network = Stage4Network{};
    threeBand = ThreeBandStack{};
    fourBand = FourBandStack{};
    highNetwork = HighNetwork{};
    hpA = RcHighPass{};
    hpB = RcHighPass{};
    s = 0.0;
    SetSampleRate(rate);
    StartAtOperatingPoint();
}

void AmpChannel::DesignDrive()
{
    driveNetwork.Update(Drive.value, Gain.value, stage2, 1.0 / rate);
}

void AmpChannel::DesignTone()
{
    threeBand.Update(rate, Bass.value, LoMid.value, HiMid.value);
    fourBand.Update(rate, Bass.value, LoMid.value, HiMid.value, High.value);
    highNetwork.Design(rate, High.value, kSpeakerLoad, kFeedbackShare);
}

void AmpChannel::SetSampleRate(double oversampledRate)
{
    rate = oversampledRate;
    const double T = 1.0 / rate;
    stage1.SetSampleRate(rate);
    stage2.SetSampleRate(rate);
    stage4.SetSampleRate(rate);
    inputNetwork.Update(stage1, T);
    DesignDrive();
    stage4Network.Update(stage4, T);
    DesignTone();
    hpA.Design(kHighPassHz, rate);
    hpB.Design(kHighPassHz, rate);
}

void AmpChannel::UpdateParams()
{
    if (Gain.Take())
        DesignDrive();
    if (Drive.Take())
        DesignDrive();
    // Short-circuit on purpose: a flag not examined stays set and only repeats a design later.
    if (Bass.Take() || LoMid.Take() || HiMid.Take() || High.Take())
        DesignTone();
}

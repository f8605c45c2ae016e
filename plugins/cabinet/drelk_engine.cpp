// The convolution engine: block gathering, overlap-add through the packed real FFT, slot
// filters, delay lines and the mix; and the installs that rewrite what it reads.
//
// Threads: processReplacing runs on the audio thread under the change lock (try-locked by
// the layer). Everything here that rewrites blocks, tails, spectra or the block size does so
// under the change lock; reading and preparing a file happens before, outside it. What a
// parameter change cannot do at once because the lock is busy (a block, a recall) it leaves
// to the next block, so setParameter never waits, whichever thread calls it.
#include "drelk.h"

#include "amp_frame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace drelk {
namespace {

constexpr double kSmoothingKeep = 0.999;
constexpr double kSmoothingTake = 0.001;
constexpr double kOutputScale = 5.0;
// A slot's volume glides towards what is stored, however large; from 1e30 the glide back would
// take seconds at the float limit. +40 dB is far beyond any volume a user sets, so every sane
// value glides exactly as stored, and the way back from an absurd one takes a fraction of a second.
constexpr double kVolumeTargetLimit = 100.0;
constexpr int kBlockSizes[4] = {64, 128, 256, 512};

void zero(double* buffer, int count) { std::memset(buffer, 0, sizeof(double) * size_t(count)); }

#ifdef DRELK_FFT_LANES
using BlockLanes = Sse2Lanes;
#else
using BlockLanes = ScalarLane;
#endif

// One step of every slot's smoothing toward its target, reckoned in double and kept as float,
// two slots at a time where SSE2 exists (the conversions and the arithmetic are the scalar
// ones, lane by lane).
void smoothTowards(float* value, const double* target)
{
    static_assert(kNumSlots % 2 == 0, "slots go in pairs");
#ifdef DRELK_FFT_LANES
    const __m128d keep = _mm_set1_pd(kSmoothingKeep), take = _mm_set1_pd(kSmoothingTake);
    for (int s = 0; s < kNumSlots; s += 2) {
        auto* pair = reinterpret_cast<__m128i*>(value + s);
        const __m128d v = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(pair)));
        const __m128d next = _mm_add_pd(_mm_mul_pd(keep, v), _mm_mul_pd(take, _mm_loadu_pd(target + s)));
        _mm_storel_epi64(pair, _mm_castps_si128(_mm_cvtpd_ps(next)));
    }
#else
    for (int s = 0; s < kNumSlots; ++s)
        value[s] = float(kSmoothingKeep * value[s] + kSmoothingTake * target[s]);
#endif
}

// A slot's delayed samples weighted by the volume, the phase and solo sign and each side's
// pan, added to the sums, samples from..count-1.
struct SlotWeights {
    double sign, panLeft, panRight;
};
template <typename L>
int mixSlot(int from, int count, const SlotWeights& w, const double* __restrict delayed,
            const double* __restrict volume, double* __restrict left, double* __restrict right)
{
    using V = typename L::V;
    const V sign = L::splat(w.sign), panLeft = L::splat(w.panLeft), panRight = L::splat(w.panRight);
    int j = from;
    for (; j + L::kWidth <= count; j += L::kWidth) {
        const V slotOut = L::mul(L::mul(L::load(delayed + j), L::load(volume + j)), sign);
        L::store(left + j, L::add(L::load(left + j), L::mul(panLeft, slotOut)));
        L::store(right + j, L::add(L::load(right + j), L::mul(panRight, slotOut)));
    }
    return j;
}

// gain x each sum as amp::limitOutput gives it (NaN as 0, the rest stopped at the float
// range), two at a time where SSE2 exists.
void limitOutputs(double gain, const double* sums, float* out, int count)
{
    int j = 0;
#ifdef DRELK_FFT_LANES
    const __m128d g = _mm_set1_pd(gain);
    const __m128d top = _mm_set1_pd(double(FLT_MAX)), bottom = _mm_set1_pd(-double(FLT_MAX));
    for (; j + 2 <= count; j += 2) {
        const __m128d v = _mm_mul_pd(g, _mm_loadu_pd(sums + j));
        // max gives its second operand, the bottom, for a NaN; the mask then makes it 0.
        const __m128d limited = _mm_min_pd(_mm_max_pd(v, bottom), top);
        const __m128d value = _mm_andnot_pd(_mm_cmpunord_pd(v, v), limited);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_castps_si128(_mm_cvtpd_ps(value)));
    }
#endif
    for (; j < count; ++j)
        out[j] = amp::limitOutput(gain * sums[j]);
}

// Whether every value is +0 or -0: their bits but the sign's, ORed together, are none.
bool allZero(const double* x, int count)
{
    int j = 0;
    bool zero = true;
#ifdef DRELK_FFT_LANES
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    __m128d bits = _mm_setzero_pd();
    for (; j + 2 <= count; j += 2)
        bits = _mm_or_pd(bits, _mm_and_pd(_mm_loadu_pd(x + j), magnitude));
    zero = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castpd_si128(bits), _mm_setzero_si128())) == 0xffff;
#endif
    for (; j < count; ++j)
        zero &= x[j] == 0.0;
    return zero;
}

// `count` values between a ring of `length` and a straight array, from ring position `at` on.
void copyFromRing(const double* ring, int length, int at, double* out, int count)
{
    const int first = std::min(count, length - at);
    std::memcpy(out, ring + at, sizeof(double) * size_t(first));
    std::memcpy(out + first, ring, sizeof(double) * size_t(count - first));
}
void copyToRing(const double* in, int count, double* ring, int length, int at)
{
    const int first = std::min(count, length - at);
    std::memcpy(ring + at, in, sizeof(double) * size_t(first));
    std::memcpy(ring, in + first, sizeof(double) * size_t(count - first));
}

int blockSizeFor(float latency)
{
    if (latency < 0.25f)
        return kBlockSizes[0];
    if (latency < 0.5f)
        return kBlockSizes[1];
    if (latency < 0.75f)
        return kBlockSizes[2];
    return kBlockSizes[3];
}

} // namespace

void Drelk::setSampleRate(float rate)
{
    // A rate of 0, below 0 or not finite would design every filter and resample to nothing.
    if (!(std::isfinite(rate) && rate > 0.0f))
        return;
    const int newSize = fftSizeForRate(rate);
    // Across the transform sizes the named files load again at the new rate: read first.
    RecallFiles files;
    if (newSize != fftSizeForRate(loadRelaxed(sampleRate)))
        files.prepare(programs[curProgram], rate, *loader);
    // Held across the conversion and the reset, so no block runs between them with spectra
    // of the new length and blocks of the old one.
    ChangeGuard guard(changeLock());
    // Untorn for the display texts, which read it without the lock.
    storeRelaxed(sampleRate, rate);
    if (newSize == fftSize)
        return;
    // Spectra of one length mean nothing to the other: convert the loaded impulses.
    for (int s = 0; s < kNumSlots; ++s)
        convertSpectrum(irSpectrum[s], fftSize, newSize);
    fftSize = newSize;
    halfSize = newSize / 2;
    // Blocks and tails of the old length are cleared, and named files load at the new one.
    const RecallFiles* outer = recallFiles;
    recallFiles = &files;
    recallActive = 1;
    resetEngine();
    recallFiles = outer;
    recallActive = outer ? 1 : 0;
}

void Drelk::clearSlotBuffers(int slot)
{
    zero(overlapTail[slot], kLongFftSize);
    zero(spareTail[slot], kLongFftSize);
    zero(outputBlock[slot], kLongFftSize);
    blockSilent[slot] = true;
}

void Drelk::resetBlocks()
{
    blockSize = blockSizeFor(getParameter(kLatency));
    storeRelaxed(blockSizeFloat, float(blockSize)); // read by the display texts without the lock
    zero(inputBlockLeft, kLongFftSize);
    zero(inputBlockRight, kLongFftSize);
    for (int s = 0; s < kNumSlots; ++s)
        clearSlotBuffers(s);
    blockPosition = 0;
}

void Drelk::resetEngine()
{
    if (changeLock().tryLock()) {
        resetBlocks();
        changeLock().unlock();
    } else {
        pendingReset = 1;
    }
    for (int s = 0; s < kNumSlots; ++s) {
        const CabProgramRecord& r = programs[curProgram];
        if (fieldUsable(r.fileName[s])) {
            loadSlotFromRecord(s + 1, r, s);
            setParameter(kNotifySlotLoaded, float(s + 1));
        }
    }
    if (CabEditorLink* link = activeEditor())
        link->setParameter(kLatency, 0.0f);
}

void Drelk::loadImpulse(int slot, const char* path)
{
    if (slot < 1 || slot > kNumSlots) {
        // Prepared as a load would be (a caller may time it), installed nowhere.
        loader->prepare(path, loadRelaxed(sampleRate));
        return;
    }
    if (const PreparedImpulse* ready = recalledFile(path)) {
        installImpulse(slot - 1, *ready);
        return;
    }
    // Read without the lock: a rate change may come from another thread meanwhile, and the
    // install converts to whatever length is current by then.
    installImpulse(slot - 1, loader->prepare(path, loadRelaxed(sampleRate)));
}

void Drelk::installImpulse(int slot, const PreparedImpulse& prepared)
{
    if (!changeLock().tryLock()) {
        pendingSpectra[slot].put(prepared);
        return;
    }
    pendingSpectra[slot].drop();
    installSpectrum(slot, prepared.spectrum.data(), prepared.fftSize);
    changeLock().unlock();
}

void Drelk::installSpectrum(int slot, const double* prepared, int preparedSize)
{
    double* spectrum = irSpectrum[slot];
    zero(spectrum, kLongFftSize);
    std::copy(prepared, prepared + preparedSize, spectrum);
    // The rate may have crossed to the other length while the file was being prepared.
    if (preparedSize != fftSize)
        convertSpectrum(spectrum, preparedSize, fftSize);
    clearSlotBuffers(slot);
    zero(inputBlockLeft, kLongFftSize);
    zero(inputBlockRight, kLongFftSize);
}

void Drelk::applyDeferredChanges()
{
    if (pendingReset) {
        pendingReset = 0;
        resetBlocks();
    }
    for (int s = 0; s < kNumSlots; ++s) {
        if (pendingClear[s]) {
            pendingClear[s] = 0;
            clearSlotBuffers(s);
        }
        pendingSpectra[s].take([this, s](const double* spectrum, int size) { installSpectrum(s, spectrum, size); });
    }
}

void Drelk::convertSpectrum(double* spectrum, int fromSize, int toSize)
{
    if (fromSize == toSize)
        return;
    // Called under the change lock, so the audio transforms and this scratch are free.
    double* time = slotConvolved[0];
    fftAudio->inverseScaled(fromSize, spectrum, time);
    const int keep = toSize / 2;
    zero(time + keep, kLongFftSize - keep);
    fftAudio->forward(toSize, time, spectrum);
    zero(time, kLongFftSize);
}

void Drelk::processReplacing(float** inputs, float** outputs, int sampleFrames)
{
    if (sampleFrames <= 0)
        return;
    applyDeferredChanges();
    const float* inLeft = inputs[0];
    const float* inRight = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];

    // Values the interface thread writes without a lock are read once per call.
    MixValues mix;
    double highpassTarget[kNumSlots], lowpassTarget[kNumSlots];
    for (int s = 0; s < kNumSlots; ++s) {
        mix.volume[s] = std::fmin(std::fmax(double(currentValues[kVolume + s]), -kVolumeTargetLimit), kVolumeTargetLimit);
        mix.panLeft[s] = panGainLeft[s];
        mix.panRight[s] = panGainRight[s];
        mix.sign[s] = double(phaseSign[s]) * double(soloGate[s]);
        highpassTarget[s] = highpassCutoff[s];
        lowpassTarget[s] = lowpassCutoff[s];
        mix.delayCount[s] = delaySamples[s];
        inputCode[s] = (useLeftInput[s] + rightInputCode[s]) * slotEnabled[s];
    }
    mix.highpassTarget = highpassTarget;
    mix.lowpassTarget = lowpassTarget;
    mix.settled = smoothingSettled(mix);
    const double gain = kOutputScale * double(currentValues[kLiveOutput]);

    if (effectOn == 0) {
        // Off: the input passes, and only the smoothing moves on.
        for (int i = 0; i < sampleFrames; ++i) {
            outLeft[i] = inLeft[i];
            outRight[i] = inRight[i];
        }
        if (!mix.settled)
            for (int i = 0; i < sampleFrames; ++i)
                smoothStep(mix);
        return;
    }
    // In runs that end where a block does, so each run's samples share one output block.
    for (int i = 0; i < sampleFrames;) {
        const int count = std::max(1, std::min(sampleFrames - i, blockSize - blockPosition));
        mixRun(mix, inLeft + i, inRight + i, count);
        // Huge stored volumes or output levels stop at the float range, never at infinity.
        limitOutputs(gain, mixLeft, outLeft + i, count);
        limitOutputs(gain, mixRight, outRight + i, count);
        i += count;
        blockPosition += count;
        if (blockPosition >= blockSize) {
            blockStep();
            blockPosition = 0;
        }
    }
}

bool Drelk::smoothingSettled(const MixValues& mix) const
{
    // A step that leaves every value's bits as they are leaves them so for good while the
    // targets stay.
    float volume[kNumSlots], highpass[kNumSlots], lowpass[kNumSlots];
    std::memcpy(volume, smoothedVolume, sizeof(volume));
    std::memcpy(highpass, smoothedHighpass, sizeof(highpass));
    std::memcpy(lowpass, smoothedLowpass, sizeof(lowpass));
    smoothTowards(volume, mix.volume);
    smoothTowards(highpass, mix.highpassTarget);
    smoothTowards(lowpass, mix.lowpassTarget);
    return std::memcmp(volume, smoothedVolume, sizeof(volume)) == 0 &&
           std::memcmp(highpass, smoothedHighpass, sizeof(highpass)) == 0 &&
           std::memcmp(lowpass, smoothedLowpass, sizeof(lowpass)) == 0;
}

void Drelk::smoothStep(const MixValues& mix)
{
    smoothTowards(smoothedVolume, mix.volume);
    smoothTowards(smoothedHighpass, mix.highpassTarget);
    smoothTowards(smoothedLowpass, mix.lowpassTarget);
}

void Drelk::mixRun(const MixValues& mix, const float* inLeft, const float* inRight, int count)
{
    // Each sample's smoothing step comes before its mix, as the volumes it weighs with.
    if (!mix.settled)
        for (int j = 0; j < count; ++j) {
            smoothStep(mix);
            for (int s = 0; s < kNumSlots; ++s)
                volumeTrack[s][j] = smoothedVolume[s];
        }
    for (int j = 0; j < count; ++j) {
        const float xLeft = inLeft[j];
        const float xRight = inRight[j];
        // One non-finite host sample would stay in every tail and filter for good.
        inputBlockLeft[blockPosition + j] = std::isfinite(xLeft) ? double(xLeft) : 0.0;
        inputBlockRight[blockPosition + j] = std::isfinite(xRight) ? double(xRight) : 0.0;
    }
    zero(mixLeft, count);
    zero(mixRight, count);
    // Slot by slot, so that every sample's sums add the slots in their order.
    for (int s = 0; s < kNumSlots; ++s) {
        const double* block = outputBlock[s] + blockPosition;
        // A line of zeros taking in zeros stays one: only its position moves.
        if (lineSilent[s] && blockSilent[s]) {
            skipDelayLine(s, mix.delayCount[s], count);
            continue;
        }
        runDelayLine(s, mix.delayCount[s], block, count);
        // Silence weighs in as zeros, which leave the sums as they are (but for a zero's sign).
        // Past lengths may have left samples beyond the current one, so the whole line is asked.
        const bool silent = allZero(delayed, count);
        lineSilent[s] = silent && allZero(delayLine[s], std::max(maxDelay, 1));
        if (silent)
            continue;
        if (mix.settled)
            std::fill(volumeTrack[s], volumeTrack[s] + count, double(smoothedVolume[s]));
        const SlotWeights w{mix.sign[s], mix.panLeft[s], mix.panRight[s]};
        mixSlot<ScalarLane>(mixSlot<BlockLanes>(0, count, w, delayed, volumeTrack[s], mixLeft, mixRight), count, w,
                            delayed, volumeTrack[s], mixLeft, mixRight);
    }
}

void Drelk::runDelayLine(int s, int length, const double* block, int count)
{
    double* line = delayLine[s];
    int position = delayPosition[s];
    // A line of 0 reads back the sample before, as one of 1 does.
    const int ring = std::max(length, 1);
    int j = 0;
    if (position >= ring) {
        // Past the end of a line that has just been shortened: one sample there, then the start.
        delayed[0] = line[position];
        line[position] = block[0];
        position = 0;
        j = 1;
    }
    // Sample j + i gives what the line held at its position for i < ring, else what went in
    // ring samples before; the line keeps the last ring samples that went in.
    const int n = count - j;
    const int fromLine = std::min(n, ring);
    copyFromRing(line, ring, position, delayed + j, fromLine);
    if (n > ring)
        std::memcpy(delayed + j + ring, block + j, sizeof(double) * size_t(n - ring));
    copyToRing(block + j + n - fromLine, fromLine, line, ring, (position + n - fromLine) % ring);
    delayPosition[s] = (position + n) % ring;
}

void Drelk::skipDelayLine(int s, int length, int count)
{
    // Where runDelayLine would leave the position.
    const int ring = std::max(length, 1);
    int position = delayPosition[s];
    if (position >= ring) {
        position = 0;
        --count;
    }
    delayPosition[s] = (position + count) % ring;
}

void Drelk::blockStep()
{
    bool anyEnabled = false, leftUsed = false, rightUsed = false;
    for (int s = 0; s < kNumSlots; ++s) {
        anyEnabled |= inputCode[s] != 0;
        leftUsed |= inputCode[s] == 1;
        rightUsed |= inputCode[s] == 2;
    }
    if (!anyEnabled)
        return;
    const int n = fftSize;
    const int k = blockSize;
    // Only the block's first k samples are ever written; the rest stay as the last clear left
    // them, zero.
    if (leftUsed)
        fftAudio->forwardPruned(n, inputBlockLeft, k, inputSpectrumLeft);
    if (rightUsed)
        fftAudio->forwardPruned(n, inputBlockRight, k, inputSpectrumRight);

    const double rate = sampleRate;
    for (int s = 0; s < kNumSlots; ++s) {
        if (inputCode[s] == 0)
            continue;
        const double* __restrict x = inputCode[s] == 1 ? inputSpectrumLeft : inputSpectrumRight;
        const double* __restrict ir = irSpectrum[s];
        // The block's head goes to the output block, the rest onto the tail, which takes turns
        // with its spare.
        double* __restrict out = outputBlock[s];
        const OverlapAdd overlap{out, overlapTail[s], spareTail[s], k};
        fftAudio->inverseScaledProduct(n, ir, x, slotProduct[s], slotConvolved[s], overlap);
        std::swap(overlapTail[s], spareTail[s]);
        blockSilent[s] = false;

        const bool lowpass = lowpassOn[s] != 0;
        const bool highpass = highpassOn[s] != 0;
        if (!lowpass && !highpass)
            continue;
        const double lowCut = smoothedLowpass[s];
        const double highCut = smoothedHighpass[s];
        for (int i = 0; i < k; ++i) {
            double sample = out[i];
            if (lowpass)
                processLowpass(lowCut, kSlotFilterQ, rate, lowpassFilters[s], sample);
            if (highpass)
                processHighpass(highCut, kSlotFilterQ, rate, highpassFilters[s], sample);
            out[i] = sample;
        }
    }
}

} // namespace drelk

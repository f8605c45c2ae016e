// The cabinet simulator: six impulse-response slots loaded from WAV files, each convolved
// with the left or the right input block by block through a real FFT, with a per-slot mixer
// (phase, volume, pan, delay, filters, enable, solo, input, link and blend) and ten programs
// that store each slot's folder and file name.
#pragma once

#include "audioeffect.h"
#include "cab_editor_link.h"
#include "cab_params.h"
#include "cab_program.h"
#include "impulse_loader.h"
#include "pending_spectrum.h"
#include "real_fft.h"
#include "recall_files.h"
#include "tracking_biquad.h"
#include "win32_compat.h"

#include <memory>

namespace drelk {

// A slot's delay line holds floor(rate x 5 ms) samples. Divided by 200 in double, which is
// exact wherever the product is a whole number (the float 0.005 lies below 5 ms and gave 239
// at 48 kHz).
constexpr double kDelayLinesPerSecond = 200.0;
int delayLineLength(float rate);
constexpr int kMaxBlockSize = 512;

class Drelk : public AudioEffectX {
public:
    explicit Drelk(audioMasterCallback audioMaster);
    ~Drelk() override;

    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, int sampleFrames) override;
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    void setProgram(int program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int index, char* label) override;
    void getParameterDisplay(int index, char* text) override;
    void getParameterName(int index, char* text) override;
    int getChunk(void** data, bool isPreset) override;
    int setChunk(void* data, int byteSize, bool isPreset) override;
    bool getProgramNameIndexed(int category, int index, char* text) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int getVendorVersion() override;
    // Program, chunk and rate calls read their files first and take the change lock only to
    // replay and install.
    bool takesChangeLockItself(VstInt32 opcode) override;

    // Chooses K from the Latency value, clears the engine and reloads the current
    // program's files.
    void resetEngine();
    // Reads, prepares and installs one file into slot 1..6 (another slot number prepares
    // and installs nothing). A null path installs a silent impulse.
    void loadImpulse(int slot, const char* path);

    void attachEditorLink(CabEditorLink* link) { editorLink = link; }
    // The host's top window as the constructor found it (may belong to another program).
    HWND topLevelWindow() const { return hostWindow; }

    // Read-only views for the editor and the tests.
    const CabProgramRecord& currentRecord() const { return programs[curProgram]; }
    int currentBlockSize() const { return blockSize; }
    int currentFftSize() const { return fftSize; }
    int delayLength() const { return maxDelay; }
    int slotDelay(int slot) const { return delaySamples[slot]; }
    bool slotIsEnabled(int slot) const { return slotEnabled[slot] != 0; }
    int slotSoloGate(int slot) const { return soloGate[slot]; }
    int slotPhaseSign(int slot) const { return phaseSign[slot]; }
    int slotInputCode(int slot) const { return useLeftInput[slot] + rightInputCode[slot]; }
    float slotPanLeft(int slot) const { return panGainLeft[slot]; }
    float slotPanRight(int slot) const { return panGainRight[slot]; }
    bool slotHighpassOn(int slot) const { return highpassOn[slot] != 0; }
    bool slotLowpassOn(int slot) const { return lowpassOn[slot] != 0; }
    double slotHighpassCutoff(int slot) const { return highpassCutoff[slot]; }
    double slotLowpassCutoff(int slot) const { return lowpassCutoff[slot]; }
    bool isEffectOn() const { return effectOn != 0; }
    const double* slotSpectrum(int slot) const { return irSpectrum[slot]; }

private:
    void initPrograms();
    // Replays a program under the change lock, installing what `files` prepared.
    void replayProgram(int program, const RecallFiles& files);
    // A replay's files, for the thread that replays while it holds the change lock.
    const PreparedImpulse* recalledFile(const char* path);
    // The editor's link while an editor exists, else null.
    CabEditorLink* activeEditor() const { return editor ? editorLink : nullptr; }
    void notifyEditor(int index, float value);

    // Parameter cases.
    void storeValue(int index, float value);
    void setSlotFamily(int base, int slot, float value);
    void forwardFamily(int base, int slot, float value);
    void setLink(int pair, float value);
    void setBlend(int pair, float value);
    void setSolo(int slot, float value);
    void setLatency(float value);
    void setBypass(int slot, float value);
    void loadButton(int slot, float value);
    void fileListChosen(int slot);
    void stepCab(int slot, bool forward);
    // Stores a list entry as the slot's file and loads it (and a linked partner); false when
    // the name does not fit its field.
    bool takeListEntry(int slot, const char* name, int listIndex);
    void notifySlot(int index, float value);
    void notifyFolders();

    // Loads folder + name of a record's slot into a slot (1..6), bounded by the fields.
    void loadStoredFile(int slot, const char* folder, const char* fileName);
    void loadSlotFromRecord(int targetSlot, const CabProgramRecord& record, int sourceSlot);
    // Installs now when the change lock is free, else hands the impulse to the next block.
    void installImpulse(int slot, const PreparedImpulse& prepared);
    void installSpectrum(int slot, const double* spectrum, int preparedSize);
    // Block size, cleared blocks and tails; under the change lock.
    void resetBlocks();
    // What setParameter could not do because the change lock was busy; run by the block.
    void applyDeferredChanges();
    void convertSpectrum(double* spectrum, int fromSize, int toSize);
    void clearSlotBuffers(int slot);
    void blockStep();

    // What one call of processReplacing mixes with, read once at its start.
    struct MixValues {
        double volume[kNumSlots], panLeft[kNumSlots], panRight[kNumSlots], sign[kNumSlots];
        const double* highpassTarget;
        const double* lowpassTarget;
        int delayCount[kNumSlots];
        bool settled; // no smoothed value moves any more
    };
    bool smoothingSettled(const MixValues& mix) const;
    void smoothStep(const MixValues& mix);
    // Samples up to the end of the block: into the input blocks, through the delay lines, and
    // mixed into mixLeft and mixRight.
    void mixRun(const MixValues& mix, const float* inLeft, const float* inRight, int count);
    // The next `count` samples out of slot s's delay line into `delayed` as the output block's
    // go in: each gives what went in max(length, 1) samples before it.
    void runDelayLine(int s, int length, const double* block, int count);
    // Moves the position as runDelayLine would, for a line of zeros that takes in zeros.
    void skipDelayLine(int s, int length, int count);

    CabProgramRecord programs[kNumPrograms];
    Relaxed<float> currentValues[kNumLiveValues];
    float blockSizeFloat = 0.0f;
    Relaxed<int> slotEnabled[kNumSlots];
    Relaxed<int> soloGate[kNumSlots];
    Relaxed<int> effectOn;
    Relaxed<int> highpassOn[kNumSlots];
    Relaxed<int> lowpassOn[kNumSlots];
    Relaxed<int> useLeftInput[kNumSlots];
    Relaxed<int> rightInputCode[kNumSlots];
    int delayPosition[kNumSlots] = {};
    int linkOn[3] = {};
    int blendOn[2] = {};
    double* outputBlock[kNumSlots] = {};
    double* delayLine[kNumSlots] = {};
    Relaxed<double> highpassCutoff[kNumSlots];
    Relaxed<double> lowpassCutoff[kNumSlots];
    Relaxed<float> panGainLeft[kNumSlots];
    Relaxed<float> panGainRight[kNumSlots];
    float smoothedHighpass[kNumSlots] = {};
    float smoothedLowpass[kNumSlots] = {};
    float smoothedVolume[kNumSlots] = {};
    Relaxed<int> phaseSign[kNumSlots];
    int linkGuard = 0;
    int blockSize = 0;
    int blockPosition = 0;
    Relaxed<int> delaySamples[kNumSlots];
    int maxDelay = 0;
    int fftSize = kShortFftSize;
    int halfSize = kShortFftSize / 2;
    int inputCode[kNumSlots] = {};
    double* irSpectrum[kNumSlots] = {};
    double* inputBlockLeft = nullptr;
    double* inputSpectrumLeft = nullptr;
    double* inputBlockRight = nullptr;
    double* inputSpectrumRight = nullptr;
    double* slotConvolved[kNumSlots] = {};
    double* slotProduct[kNumSlots] = {};
    double* overlapTail[kNumSlots] = {};
    double* spareTail[kNumSlots] = {}; // the next block's tail is written here, then they swap
    // Scratch of one run: each slot's smoothed volume at each of its samples, and the sums.
    double volumeTrack[kNumSlots][kMaxBlockSize] = {};
    double mixLeft[kMaxBlockSize] = {};
    double mixRight[kMaxBlockSize] = {};
    double delayed[kMaxBlockSize] = {};
    // The slot's whole delay line, or its output block, is known to hold zeros only.
    bool lineSilent[kNumSlots] = {};
    bool blockSilent[kNumSlots] = {};
    TrackingBiquad lowpassFilters[kNumSlots];
    TrackingBiquad highpassFilters[kNumSlots];
    HWND hostWindow = nullptr;
    std::unique_ptr<RealFftPair> fftAudio;
    std::unique_ptr<ImpulseLoader> loader;
    // Every buffer of N doubles lives here, sized for the longer transform.
    std::unique_ptr<double[]> bufferPool;
    std::unique_ptr<double[]> delayPool;
    CabEditorLink* editorLink = nullptr;
    // Written and read only under the change lock; `recallActive` lets other threads skip
    // looking without taking the lock.
    const RecallFiles* recallFiles = nullptr;
    Relaxed<int> recallActive;
    PendingSpectrum pendingSpectra[kNumSlots];
    Relaxed<int> pendingClear[kNumSlots];
    Relaxed<int> pendingReset;
};

} // namespace drelk

// The plug-in object: construction, identity, parameter texts, programs and chunks.
#include "drelk.h"

#include "program_bank.h"
#include "sd_editor.h"
#include "vendor_string.h"

#include <cmath>
#include <cstring>
#include <new>

namespace drelk {
namespace {

constexpr char kEffectName[] = "Vardel_Drelk2_Rev1";
constexpr char kProductName[] = "Vardel_Drel2_Rev1";
constexpr int kVendorVersion = 2000;
// Replaced by resetEngine while program 0 is applied.
constexpr int kConstructionBlockSize = 100;

} // namespace

int delayLineLength(float rate) { return int(std::floor(double(rate) / kDelayLinesPerSecond)); }

Drelk::Drelk(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kNumPrograms, kNumParams)
{
    fftAudio.reset(new RealFftPair);
    loader.reset(new ImpulseLoader);

    canProcessReplacing();
    programsAreChunks();
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(fourCharCode("DRK2"));

    for (int s = 0; s < kNumSlots; ++s) {
        highpassOn[s] = 1;
        lowpassOn[s] = 1;
        soloGate[s] = 1;
        phaseSign[s] = 1;
    }
    blockSize = kConstructionBlockSize;
    maxDelay = delayLineLength(sampleRate);
    fftSize = fftSizeForRate(sampleRate);
    halfSize = fftSize / 2;

    // Every N-sized buffer holds the longer transform, so a rate change can never make a
    // transform write past a buffer.
    constexpr int perSlot = 6; // outputBlock, irSpectrum, slotConvolved, slotProduct, overlapTail, spareTail
    constexpr int shared = 4;  // the two input blocks and their spectra
    const size_t total = size_t(kLongFftSize) * (perSlot * kNumSlots + shared);
    double* next = lineAligned(bufferPool, total);
    auto take = [&next]() {
        double* b = next;
        next += kLongFftSize;
        return b;
    };
    inputBlockLeft = take();
    inputSpectrumLeft = take();
    inputBlockRight = take();
    inputSpectrumRight = take();
    for (int s = 0; s < kNumSlots; ++s) {
        outputBlock[s] = take();
        irSpectrum[s] = take();
        slotConvolved[s] = take();
        slotProduct[s] = take();
        overlapTail[s] = take();
        spareTail[s] = take();
    }
    const int lineLength = maxDelay > 0 ? maxDelay : 1;
    delayPool.reset(new double[size_t(lineLength) * kNumSlots]());
    for (int s = 0; s < kNumSlots; ++s)
        delayLine[s] = delayPool.get() + size_t(s) * size_t(lineLength);

    initPrograms();
    setProgram(0);
    hostWindow = GetAncestor(GetForegroundWindow(), GA_ROOTOWNER);
    resume();
    // Registers itself as the effect's editor; until here every editor call was skipped.
    attachEditorLink(new SDEditor(this));
}

Drelk::~Drelk() = default;

void Drelk::initPrograms()
{
    for (CabProgramRecord& record : programs)
        initProgramRecord(record);
}

bool Drelk::getEffectName(char* name)
{
    vst_strncpy(name, kEffectName, kVstMaxEffectNameLen);
    return true;
}

bool Drelk::getVendorString(char* text) { return copyVendorString(text); }

bool Drelk::getProductString(char* text)
{
    vst_strncpy(text, kProductName, kVstMaxProductStrLen);
    return true;
}

int Drelk::getVendorVersion() { return kVendorVersion; }

float Drelk::getParameter(int index)
{
    const int live = liveValueIndex(index);
    return live < 0 ? 0.0f : float(currentValues[live]);
}

void Drelk::getParameterName(int index, char* text)
{
    if (const char* name = parameterName(index))
        std::strcpy(text, name);
}

void Drelk::getParameterLabel(int, char*) {}

void Drelk::getParameterDisplay(int index, char* text)
{
    const int live = liveValueIndex(index);
    if (live < 0)
        return;
    DisplayContext context;
    const int familySlot = index < kOutput ? index % kNumSlots : 0;
    context.highpassCutoff = highpassCutoff[familySlot];
    context.lowpassCutoff = lowpassCutoff[familySlot];
    context.delaySamples = delaySamples[familySlot];
    // The host's interface thread asks for texts while another thread may be changing the
    // rate or the block size: these two are written untorn for this unlocked read (a lock
    // here could make the audio thread skip a block for a text).
    context.blockSizeFloat = loadRelaxed(blockSizeFloat);
    context.sampleRate = loadRelaxed(sampleRate);
    formatDisplay(index, currentValues[live], context, text);
}

void Drelk::setProgram(int program)
{
    // The dispatcher only checks the upper bound; -1 would address memory before the bank.
    if (program < 0 || program >= kNumPrograms)
        return;
    RecallFiles files;
    files.prepare(programs[program], loadRelaxed(sampleRate), *loader);
    ChangeGuard guard(changeLock());
    replayProgram(program, files);
}

void Drelk::replayProgram(int program, const RecallFiles& files)
{
    const RecallFiles* outer = recallFiles;
    recallFiles = &files;
    recallActive = 1;
    curProgram = program;
    const CabProgramRecord& r = programs[program];
    // Each value is read at the moment of its call: forwarding may have changed it.
    setParameter(kLatency, r.latency);
    setSampleRate(sampleRate);
    resetEngine();
    for (int i = 0; i < 3; ++i)
        setParameter(kLinkIr + i, r.link[i]);
    for (int i = 0; i < 2; ++i)
        setParameter(kBlendIr + i, r.blend[i]);
    for (int s = 0; s < kNumSlots; ++s)
        setParameter(kVolume + s, r.volume[s]);
    for (int s = 0; s < kNumSlots; ++s)
        setParameter(kSolo + s, r.solo[s]);
    for (int s = 0; s < kNumSlots; ++s)
        setParameter(kChannelCab + s, r.channel[s]);
    for (int s = 0; s < kNumSlots; ++s)
        setParameter(kPhase + s, r.phase[s]);
    for (int s = 0; s < kNumSlots; ++s)
        setParameter(kPan + s, r.pan[s]);
    for (int s = 0; s < kNumSlots; ++s)
        setParameter(kFreqHp + s, r.hpFreq[s]);
    for (int s = 0; s < kNumSlots; ++s)
        setParameter(kFreqLp + s, r.lpFreq[s]);
    for (int s = 0; s < kNumSlots; ++s)
        setParameter(kDelay + s, r.delay[s]);
    setParameter(kOutput, r.output);
    setParameter(kOnOff, r.onOff);
    setParameter(kNotifyFolders, 0.0f);
    for (int s = 0; s < kNumSlots; ++s) {
        if (fieldUsable(r.fileName[s])) {
            loadStoredFile(s + 1, r.folder[s], r.fileName[s]);
            setParameter(kNotifySlotLoaded, float(s + 1));
        } else {
            setParameter(kNotifySlotEmpty, float(s + 1));
        }
    }
    for (int s = 0; s < kNumSlots; ++s)
        setParameter(kBypassCab + s, r.bypass[s]);
    for (int i = 0; i < 3; ++i)
        setParameter(kLinkIr + i, r.link[i]);
    for (int i = 0; i < 2; ++i)
        setParameter(kBlendIr + i, r.blend[i]);
    setParameter(kLatency, r.latency);
    recallFiles = outer;
    recallActive = outer ? 1 : 0;
}

const PreparedImpulse* Drelk::recalledFile(const char* path)
{
    if (!recallActive || !changeLock().tryLock())
        return nullptr;
    // Held by this thread now: another thread's replay cannot be running.
    const PreparedImpulse* ready = recallFiles ? recallFiles->find(path, loadRelaxed(sampleRate)) : nullptr;
    changeLock().unlock();
    return ready;
}

bool Drelk::takesChangeLockItself(VstInt32 opcode)
{
    return opcode == effSetProgram || opcode == effSetChunk || opcode == effSetSampleRate;
}

void Drelk::setProgramName(char* name)
{
    char* field = programs[curProgram].name;
    std::strncpy(field, name, kProgramNameChars);
    field[kProgramNameChars] = 0;
}

void Drelk::getProgramName(char* name) { vst_strncpy(name, programs[curProgram].name, kProgramNameChars); }

bool Drelk::getProgramNameIndexed(int, int index, char* text)
{
    if (index < 0 || index >= kNumPrograms)
        return false;
    vst_strncpy(text, programs[index].name, kProgramNameChars);
    return true;
}

int Drelk::getChunk(void** data, bool isPreset)
{
    if (isPreset) {
        *data = &programs[curProgram];
        return kProgramRecordBytes;
    }
    *data = programs;
    return kBankBytes;
}

int Drelk::setChunk(void* data, int byteSize, bool isPreset)
{
    const int expected = isPreset ? kProgramRecordBytes : kBankBytes;
    if (!data || byteSize != expected)
        return 0;
    // The files of the program the chunk makes current, read before the lock from a copy of
    // its record in the host's bytes.
    RecallFiles files;
    {
        std::unique_ptr<CabProgramRecord> incoming(new CabProgramRecord);
        const size_t at = isPreset ? 0 : size_t(curProgram) * size_t(kProgramRecordBytes);
        std::memcpy(incoming.get(), static_cast<const char*>(data) + at, sizeof(CabProgramRecord));
        files.prepare(*incoming, loadRelaxed(sampleRate), *loader);
    }
    ChangeGuard guard(changeLock());
    if (!program_bank::copyChunk(programs, curProgram, data, byteSize, isPreset))
        return 0;
    replayProgram(curProgram, files);
    return 1;
}

} // namespace drelk

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) drelk::Drelk(audioMaster);
}

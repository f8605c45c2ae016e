// setParameter: the one door through which the host, the editor and the plug-in itself
// (program recall, link and blend forwarding, slot commands) change the cabinet's state.
#include "drelk.h"

#include "amp_frame.h"

#include <cmath>
#include <cstring>

namespace drelk {
namespace {

// On/off, bypass, link and blend turn on at exactly 0.5; previous, next and solo act only on
// values above it.
constexpr float kSwitchOn = 0.5f;
// Below or at this the highpass is off, and at or above the next the lowpass is; their cutoffs are
// still updated.
constexpr double kHighpassOffAtOrBelow = 0.001;
constexpr double kLowpassOffAtOrAbove = 0.999;
// Highpass cutoff is 990 * v + 10 Hz: 0 gives 10 Hz, 0.5 gives 505 Hz, 1 gives 1000 Hz.
constexpr double kHighpassBaseHz = 10.0;
constexpr double kHighpassSpanHz = 990.0;
// Lowpass cutoff is 11000 * v + 1000 Hz, so 0.5 gives 6500 Hz and 1 gives 12000 Hz.
constexpr double kLowpassBaseHz = 1000.0;
constexpr double kLowpassSpanHz = 11000.0;
constexpr float kLatencyValues[4] = {0.0f, 0.3f, 0.6f, 1.0f};
// Link pairs are slots 0&1, 2&3 and 4&5, with linkOn indexed by slot / 2; blend pairs are 0&2 and
// 1&3.
constexpr int kLinkPairs = 3;
constexpr int kBlendPairs = 2;

int linkPartner(int slot) { return slot ^ 1; }
// Slots 1&3 and 2&4 (0-based 0&2, 1&3) blend; slots 5 and 6 have no blend partner.
int blendPartner(int slot) { return slot < 4 ? slot ^ 2 : -1; }
int blendPairOf(int slot) { return slot < 4 ? slot & 1 : -1; }

// Per-slot families take their slot as index modulo kNumSlots; channel, solo, link and blend
// subtract their first index. Other indexes give nullptr, and storeValue then writes only the live
// copy, if any.
float* recordField(CabProgramRecord& r, int index)
{
    const int s = index % kNumSlots;
    if (index < kVolume)
        return &r.phase[s];
    if (index < kPan)
        return &r.volume[s];
    if (index < kLoadButton)
        return &r.pan[s];
    if (index >= kFreqHp && index < kFreqLp)
        return &r.hpFreq[s];
    if (index >= kFreqLp && index < kBypassCab)
        return &r.lpFreq[s];
    if (index >= kBypassCab && index < kDelay)
        return &r.bypass[s];
    if (index >= kDelay && index < kOutput)
        return &r.delay[s];
    if (index == kOutput)
        return &r.output;
    if (index == kOnOff)
        return &r.onOff;
    if (index >= kChannelCab && index < kSolo)
        return &r.channel[index - kChannelCab];
    if (index >= kSolo && index < kLatency)
        return &r.solo[index - kSolo];
    if (index == kLatency)
        return &r.latency;
    if (index >= kLinkIr && index < kBlendIr)
        return &r.link[index - kLinkIr];
    if (index >= kBlendIr && index < kNumParams)
        return &r.blend[index - kBlendIr];
    return nullptr;
}

// 7777 and 8888 carry a slot number; exactly halfway between two slots selects none.
int notifiedSlot(float value)
{
    // Slot numbers arrive 1-based: 3.0 is past 1.5 and 2.5 and below 3.5, giving index 2; below
    // 1.5 gives 0, above 5.5 gives 5.
    const float bounds[5] = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
    for (int s = 0; s < 5; ++s) {
        if (value == bounds[s])
            return -1;
        if (value < bounds[s])
            return s;
    }
    return 5;
}

} // namespace

void Drelk::notifyEditor(int index, float value)
{
    if (CabEditorLink* link = activeEditor())
        link->setParameter(index, value);
}

// liveValueIndex is negative for indexes without a live copy in currentValues.
void Drelk::storeValue(int index, float value)
{
    if (float* field = recordField(programs[curProgram], index))
        *field = value;
    const int live = liveValueIndex(index);
    if (live >= 0)
        currentValues[live] = value;
}

// Nested forwarding calls run with linkGuard set, so a forward never echoes back; every accepted
// call, forwarded ones included, ends by echoing to the editor.
void Drelk::setParameter(int index, float value)
{
    // A host may send NaN or inf; storing it would poison the state for good.
    if (!std::isfinite(value))
        return;
    const double v = value;
    // Folded into 0..kNumSlots-1 even when negative: -1 gives kNumSlots - 1.
    const int s = ((index % kNumSlots) + kNumSlots) % kNumSlots;

    if (index >= kPhase && index < kVolume) {
        storeValue(index, value);
        phaseSign[s] = v >= 0.5 ? -1 : 1;
    } else if ((index >= kVolume && index < kLoadButton) || (index >= kChannelCab && index < kSolo)) {
        // The slot is the offset from the family's first index: kPan + 2 gives base kPan and slot
        // 2.
        const int base = index < kPan ? kVolume : index < kLoadButton ? kPan : kChannelCab;
        const int slot = index - base;
        setSlotFamily(base, slot, value);
    } else if (index >= kLoadButton && index < kFreqHp) {
        loadButton(s, value);
    } else if (index >= kFreqHp && index < kFreqLp) {
        storeValue(index, value);
        highpassOn[s] = 1;
        highpassCutoff[s] = kHighpassSpanHz * v + kHighpassBaseHz;
        if (v <= kHighpassOffAtOrBelow)
            highpassOn[s] = 0;
        // Slot 3 is in pair 1 and sends the same value once to slot 2; linkGuard keeps slot 2's
        // call from sending it back.
        if (linkOn[s / 2] && !linkGuard) {
            linkGuard = 1;
            setParameter(kFreqHp + linkPartner(s), value);
            linkGuard = 0;
        }
    } else if (index >= kFreqLp && index < kBypassCab) {
        storeValue(index, value);
        lowpassCutoff[s] = kLowpassSpanHz * v + kLowpassBaseHz;
        lowpassOn[s] = 1;
        if (v >= kLowpassOffAtOrAbove)
            lowpassOn[s] = 0;
        if (linkOn[s / 2] && !linkGuard) {
            linkGuard = 1;
            setParameter(kFreqLp + linkPartner(s), value);
            linkGuard = 0;
        }
    } else if (index >= kBypassCab && index < kDelay) {
        setBypass(s, value);
    } else if (index >= kDelay && index < kOutput) {
        storeValue(index, value);
        // Clamped in double before the conversion, which is undefined out of the int range.
        const double samples = std::fmin(std::fmax(maxDelay * v, 0.0), double(maxDelay));
        delaySamples[s] = int(std::trunc(samples));
    } else if (index == kOutput) {
        storeValue(index, value);
    } else if (index == kOnOff) {
        storeValue(index, value);
        effectOn = value >= kSwitchOn ? 1 : 0;
    } else if (index >= kFileList && index < kPreviousCab) {
        fileListChosen(index - kFileList);
    } else if (index >= kPreviousCab && index < kNextCab) {
        // Only values above 0.5 step, so a release at 0 does nothing.
        if (value > kSwitchOn)
            stepCab(index - kPreviousCab, false);
    } else if (index >= kNextCab && index < kChannelCab) {
        if (value > kSwitchOn)
            stepCab(index - kNextCab, true);
    } else if (index >= kSolo && index < kLatency) {
        setSolo(index - kSolo, value);
    } else if (index == kLatency) {
        setLatency(value);
    } else if (index >= kLinkIr && index < kBlendIr) {
        setLink(index - kLinkIr, value);
    } else if (index >= kBlendIr && index < kNumParams) {
        setBlend(index - kBlendIr, value);
    } else if (index == kNotifySlotLoaded || index == kNotifySlotEmpty) {
        notifySlot(index, value);
    } else if (index == kNotifyFolders) {
        notifyFolders();
    }
    notifyEditor(index, value);
}

// Pan 0.25 gives left 1.0 and right 0.5, 0.75 gives left 0.5 and right 1.0, and 0.5 keeps both at
// 1.0. Inputs of 0.5 and above select the right one.
void Drelk::setSlotFamily(int base, int slot, float value)
{
    const double v = value;
    storeValue(base + slot, value);
    if (base == kPan) {
        // A value near the float limit doubles past it: an infinite gain times an empty
        // slot's silence would be NaN in the mix. The gains stop at the float range instead.
        panGainLeft[slot] = amp::limitOutput(v >= 0.5 ? 2.0 - 2.0 * v : 1.0);
        panGainRight[slot] = amp::limitOutput(v <= 0.5 ? 2.0 * v : 1.0);
    } else if (base == kChannelCab) {
        const bool right = v >= 0.5;
        useLeftInput[slot] = right ? 0 : 1;
        rightInputCode[slot] = right ? 2 : 0;
    }
    forwardFamily(base, slot, value);
}

// Only an unguarded call forwards. Volume 0.8 on slot 0, with pair 0 linked and blend pair 1 on,
// sends 0.8 to slot 1 and 0.2 to slot 3; slot 2 gets 0.2 only when blend pair 0 is on.
void Drelk::forwardFamily(int base, int slot, float value)
{
    // Volumes follow a link and complement across a blend; pans and inputs mirror across a
    // link and follow across a blend.
    const float complement = 1.0f - value;
    const float toLink = base == kVolume ? value : complement;
    const float toLinkBlend = complement;
    const float toBlend = base == kVolume ? complement : value;

    const int p = linkPartner(slot);
    if (linkOn[slot / 2] && !linkGuard) {
        linkGuard = 1;
        setParameter(base + p, toLink);
        const int q = blendPartner(p);
        if (q >= 0 && blendOn[blendPairOf(p)])
            setParameter(base + q, toLinkBlend);
        linkGuard = 0;
    }
    const int b = blendPartner(slot);
    if (b >= 0 && blendOn[blendPairOf(slot)] && !linkGuard) {
        linkGuard = 1;
        setParameter(base + b, toBlend);
        linkGuard = 0;
    }
}

void Drelk::setBypass(int slot, float value)
{
    storeValue(kBypassCab + slot, value);
    if (value >= kSwitchOn) {
        slotEnabled[slot] = 1;
        return;
    }
    // A slot switched on later starts silent. Its buffers are cleared now when the change lock
    // is free, else by the next block: a host automating from its audio thread must not wait
    // here behind a recall.
    slotEnabled[slot] = 0;
    if (changeLock().tryLock()) {
        clearSlotBuffers(slot);
        changeLock().unlock();
    } else {
        pendingClear[slot] = 1;
    }
}

// Solo on opens this gate and closes those of unsoloed slots. Solo off reopens all others when
// their solo values sum below 0.5, else closes only this slot: with 0 and 2 soloed, releasing 0
// sums 1.0 and closes 0.
void Drelk::setSolo(int slot, float value)
{
    storeValue(kSolo + slot, value);
    auto solo = [this](int j) { return float(currentValues[kLiveSolo + j]); };
    if (value > kSwitchOn) {
        soloGate[slot] = 1;
        for (int j = 0; j < kNumSlots; ++j)
            if (j != slot && solo(j) < kSwitchOn)
                soloGate[j] = 0;
        return;
    }
    float others = 0.0f;
    for (int j = 0; j < kNumSlots; ++j)
        if (j != slot)
            others += solo(j);
    if (others < kSwitchOn) {
        for (int j = 0; j < kNumSlots; ++j)
            if (j != slot)
                soloGate[j] = 1;
    } else {
        soloGate[slot] = 0;
    }
}

// The value is snapped to an entry's value only when the editor maps it to 0..3; the engine resets
// on every call.
void Drelk::setLatency(float value)
{
    float stored = value;
    if (CabEditorLink* link = activeEditor()) {
        // The menu decides while it has an entry; without one the value's quarter does.
        const int entry = link->latencyIndex(value);
        if (entry >= 0 && entry < 4)
            stored = kLatencyValues[entry];
    }
    storeValue(kLatency, stored);
    resetEngine();
}

// a's file goes to b when a's name is usable, then b's back to a, so a's wins when both have one.
// Each copy loads, notifies and enables both slots; the pair then gets left and right inputs and
// pans, and b takes a's volume.
void Drelk::setLink(int pair, float value)
{
    storeValue(kLinkIr + pair, value);
    linkOn[pair] = 0;
    if (value < kSwitchOn)
        return;
    linkOn[pair] = 1;
    const int a = 2 * pair;
    const int b = a + 1;
    CabProgramRecord& r = programs[curProgram];
    auto copyOver = [&](int from, int to) {
        std::memcpy(r.folder[to], r.folder[from], kFolderBytes);
        std::memcpy(r.fileName[to], r.fileName[from], kFileNameBytes);
        loadSlotFromRecord(to + 1, r, from);
        // The 1-based slot number that notifiedSlot expects.
        setParameter(kNotifySlotLoaded, float(to + 1));
        setParameter(kBypassCab + a, 1.0f);
        setParameter(kBypassCab + b, 1.0f);
    };
    if (fieldUsable(r.fileName[a]))
        copyOver(a, b);
    if (fieldUsable(r.fileName[b]))
        copyOver(b, a);
    setParameter(kChannelCab + a, 0.0f);
    setParameter(kChannelCab + b, 1.0f);
    setParameter(kPan + a, 0.0f);
    setParameter(kPan + b, 1.0f);
    setParameter(kVolume + b, r.volume[a]);
}

// Slot pair + 2 takes slot pair's input and pan and the complement of its volume (0.7 gives 0.3),
// unforwarded under linkGuard.
void Drelk::setBlend(int pair, float value)
{
    storeValue(kBlendIr + pair, value);
    blendOn[pair] = 0;
    if (value < kSwitchOn)
        return;
    blendOn[pair] = 1;
    const int a = pair;
    const int b = pair + 2;
    linkGuard = 1;
    setParameter(kChannelCab + b, currentValues[kLiveChannel + a]);
    setParameter(kPan + b, currentValues[kPan + a]);
    setParameter(kVolume + b, 1.0f - currentValues[kVolume + a]);
    linkGuard = 0;
}

// The editor may move listIndex while selecting by name, so it is written back to the record.
void Drelk::notifySlot(int index, float value)
{
    CabEditorLink* link = activeEditor();
    const int slot = notifiedSlot(value);
    if (!link || slot < 0)
        return;
    if (index == kNotifySlotEmpty) {
        link->clearCabList(kFileList + slot);
        return;
    }
    CabProgramRecord& r = programs[curProgram];
    char folder[kFolderBytes];
    char name[kFileNameBytes];
    copyBounded(folder, r.folder[slot], kFolderBytes);
    copyBounded(name, r.fileName[slot], kFileNameBytes);
    link->fillCabList(kFileList + slot, folder);
    int listIndex = r.listIndex[slot];
    link->selectCabByName(kFileList + slot, name, &listIndex);
    r.listIndex[slot] = listIndex;
}

void Drelk::notifyFolders()
{
    CabEditorLink* link = activeEditor();
    if (!link)
        return;
    const CabProgramRecord& r = programs[curProgram];
    char folders[kNumSlots][kFolderBytes];
    const char* pointers[kNumSlots];
    int indices[kNumSlots];
    for (int s = 0; s < kNumSlots; ++s) {
        copyBounded(folders[s], r.folder[s], kFolderBytes);
        pointers[s] = folders[s];
        indices[s] = r.listIndex[s];
    }
    link->setCabFolders(pointers);
    link->setCabIndices(indices);
}

} // namespace drelk

// Feeds arbitrary bytes to a plug-in as a program or a bank chunk through its binary
// interface, as a host restoring a damaged project would: set the chunk, process a block,
// read the chunk back. Nothing may crash, touch memory out of bounds, or send a non-finite
// sample to the host. Linked once per plug-in with the plug-in's own sources.
#include "audioeffect.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

AudioEffect* createEffectInstance(audioMasterCallback audioMaster);

namespace {

constexpr float kRate = 44100.0f;
constexpr int kFrames = 256;

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

AEffect* openedEffect()
{
    AudioEffect* fx = createEffectInstance(host);
    if (!fx)
        std::abort();
    AEffect* e = fx->getAeffect();
    e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, kRate);
    e->dispatcher(e, effSetBlockSize, 0, kFrames, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static AEffect* e = openedEffect();
    if (size < 1)
        return 0;
    // The first byte chooses: bit 0 a preset or the bank, bit 1 the bytes as they came (any
    // size, for the size checks) or laid over the plug-in's current chunk (to reach what lies
    // behind them), from the offset the next four bytes give, so that short inputs reach the
    // values at the end of a record as well.
    const bool preset = data[0] & 1;
    const bool raw = data[0] & 2;
    constexpr size_t kHeader = 5;
    if (!raw && size < kHeader)
        return 0;
    const size_t skip = raw ? 1 : kHeader;
    const std::uint8_t* body = data + skip;
    const size_t bodySize = size - skip;
    std::vector<std::uint8_t> chunk;
    if (raw) {
        chunk.assign(body, body + bodySize);
    } else {
        void* current = nullptr;
        const VstIntPtr expected = e->dispatcher(e, effGetChunk, preset ? 1 : 0, 0, &current, 0.0f);
        if (expected <= 0 || !current)
            return 0;
        const auto* bytes = static_cast<const std::uint8_t*>(current);
        chunk.assign(bytes, bytes + expected);
        const std::uint32_t at = std::uint32_t(data[1]) | std::uint32_t(data[2]) << 8 |
                                 std::uint32_t(data[3]) << 16 | std::uint32_t(data[4]) << 24;
        const size_t start = at % chunk.size();
        for (size_t i = 0; i < bodySize && start + i < chunk.size(); ++i)
            chunk[start + i] = body[i];
    }
    if (chunk.empty())
        return 0;
    e->dispatcher(e, effSetChunk, preset ? 1 : 0, VstIntPtr(chunk.size()), chunk.data(), 0.0f);

    std::vector<float> in(kFrames * 2), out(kFrames * 2, 0.0f);
    for (int i = 0; i < kFrames; ++i)
        in[size_t(i)] = in[size_t(kFrames + i)] = float(0.5 * std::sin(0.05 * i));
    float* ins[2] = {in.data(), in.data() + kFrames};
    float* outs[2] = {out.data(), out.data() + kFrames};
    e->processReplacing(e, ins, outs, kFrames);
    for (float x : out)
        if (!std::isfinite(x))
            std::abort();

    void* back = nullptr;
    const VstIntPtr n = e->dispatcher(e, effGetChunk, preset ? 1 : 0, 0, &back, 0.0f);
    unsigned sum = 0;
    for (VstIntPtr i = 0; i < n; ++i)
        sum += static_cast<const std::uint8_t*>(back)[i];
    return sum == 0xFFFFFFFFu ? 1 : 0;
}

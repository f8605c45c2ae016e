// A cabinet instance driven directly, as the layer's entry points would, with impulse files
// written into a folder of its own.
#pragma once

#include "drelk.h"
#include "wav_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace drelk_test {

inline VstIntPtr VSTCALLBACK testHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class CabinetTest : public ::testing::Test {
protected:
    void SetUp() override { fx.reset(new drelk::Drelk(testHost)); }

    // A mono float file of these samples at this rate, in the test's folder.
    std::string impulseFile(const std::string& name, const std::vector<double>& samples, int rate = 44100)
    {
        WavSpec spec;
        spec.bits = 32;
        spec.formatCode = 3;
        spec.rate = rate;
        const std::string path = folder.file(name);
        writeFile(path, makeWav(spec, samples));
        return path;
    }
    std::string unitImpulse() { return impulseFile("unit.wav", {1.0, 0.0, 0.0}); }

    // Runs the left and right signals through in host blocks of `hostBlock` samples.
    void run(const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& outLeft,
             std::vector<float>& outRight, int hostBlock = 100)
    {
        outLeft.assign(left.size(), 0.0f);
        outRight.assign(left.size(), 0.0f);
        for (size_t start = 0; start < left.size(); start += size_t(hostBlock)) {
            const int frames = int(std::min(left.size() - start, size_t(hostBlock)));
            float* in[2] = {const_cast<float*>(left.data() + start), const_cast<float*>(right.data() + start)};
            float* out[2] = {outLeft.data() + start, outRight.data() + start};
            fx->processReplacing(in, out, frames);
        }
    }
    // Lets the per-sample smoothing of volumes and cutoffs reach its targets.
    void settle(int samples = 30000)
    {
        std::vector<float> zeros(size_t(samples), 0.0f), l, r;
        run(zeros, zeros, l, r, 512);
    }
    // One enabled slot with a file, centred, volume and output 0.5, filters off, delay 0.
    void enableSlot(int slot, const std::string& path)
    {
        fx->loadImpulse(slot, path.c_str());
        fx->setParameter(drelk::kBypassCab + slot - 1, 1.0f);
    }
    std::string display(int index)
    {
        char text[64];
        std::memset(text, 'x', sizeof(text));
        text[63] = 0;
        fx->getParameterDisplay(index, text);
        return text;
    }

    TempFolder folder;
    std::unique_ptr<drelk::Drelk> fx;
};

} // namespace drelk_test

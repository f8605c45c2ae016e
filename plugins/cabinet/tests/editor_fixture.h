// A cabinet with its editor open (no window: the frame still works), a folder of impulse
// files, and the user's gestures as the frame would deliver them.
#pragma once

#include "cabinet_fixture.h"
#include "sd_editor.h"
#include "testing/audio_thread.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace drelk_test {

class EditorTest : public CabinetTest {
protected:
    void SetUp() override
    {
        unsetenv(kOffscreenVariable);
        CabinetTest::SetUp();
    }

    drelk::SDEditor* gui() { return static_cast<drelk::SDEditor*>(fx->getEditor()); }
    VstIntPtr dispatch(VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr)
    {
        AEffect* e = fx->getAeffect();
        return e->dispatcher(e, opcode, 0, value, ptr, 0.0f);
    }
    void openEditor() { ASSERT_EQ(dispatch(effEditOpen), 1); }

    // Impulses told apart by their spectra: a unit pulse after `delay` zero samples.
    std::string pulseFile(const std::string& name, int delay)
    {
        std::vector<double> samples(size_t(delay) + 4, 0.0);
        samples[size_t(delay)] = 1.0;
        samples[size_t(delay) + 1] = 0.25;
        return impulseFile(name, samples);
    }
    // The spectrum this file gives a slot, loaded into an instance of its own.
    std::vector<double> spectrumOf(const std::string& path)
    {
        drelk::Drelk reference(testHost);
        reference.loadImpulse(1, path.c_str());
        return std::vector<double>(reference.slotSpectrum(0), reference.slotSpectrum(0) + reference.currentFftSize());
    }
    std::vector<double> slotSpectrum(int slot)
    {
        return std::vector<double>(fx->slotSpectrum(slot - 1), fx->slotSpectrum(slot - 1) + fx->currentFftSize());
    }

    void click(CControl* control)
    {
        ASSERT_NE(control, nullptr);
        const CRect r = control->getViewSize();
        // Low in the middle: the link buttons' upper rows lie under the bypass buttons.
        const CPoint at(r.left + r.width() / 2, r.bottom - 3);
        // The same frame gets the release, also when the press made the host close the editor.
        CFrame* frame = gui()->getFrame();
        frame->mouseDown(at);
        frame->mouseUp(at);
    }
    // The user picks entry i of slot k's list (0-based slot), as its pop-up does.
    void pick(int k, long i)
    {
        COptionMenu* list = gui()->fileListOf(k);
        ASSERT_NE(list, nullptr);
        list->choose(i, size_t(list->getNbEntries()));
    }
    std::vector<std::string> entries(int k)
    {
        std::vector<std::string> out;
        if (COptionMenu* list = gui()->fileListOf(k))
            for (long i = 0; i < list->getNbEntries(); ++i)
                out.emplace_back(list->entryText(i));
        return out;
    }
    std::string current(int k)
    {
        COptionMenu* list = gui()->fileListOf(k);
        const char* text = list ? list->entryText(list->getCurrent()) : nullptr;
        return text ? text : "";
    }
    // Answers the load dialog with this path (empty: cancel) and records each request.
    void answerDialogWith(const std::string& path)
    {
        gui()->setFileChooser([this, path](VstFileSelect& request) -> long {
            requests.push_back(request.initialPath ? request.initialPath : "<none>");
            requestFiles.push_back(request.initialFile ? request.initialFile : "<none>");
            requestTitles.push_back(request.title);
            if (path.empty())
                return 0;
            std::snprintf(request.returnPath, size_t(request.sizeReturnPath), "%s", path.c_str());
            return 1;
        });
    }
    const drelk::CabProgramRecord& record() { return fx->currentRecord(); }
    // A host's audio thread: blocks through the binary interface, as the host calls them.
    mirox::testing::BlockCall hostBlocks()
    {
        AEffect* e = fx->getAeffect();
        return [e](float** in, float** out, int frames, mirox::testing::AudioReport&) {
            e->processReplacing(e, in, out, frames);
        };
    }

    std::vector<std::string> requests;
    std::vector<std::string> requestFiles;
    std::vector<std::string> requestTitles;
};

} // namespace drelk_test

// Every control gesture reaches the host framed by begin and end marks, so a host in touch or
// latch mode records it as one edit: begin before the first value, end after the last.
#include "gui_editor.h"
#include "option_menu.h"
#include "test_resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace guitest;

namespace {

constexpr VstInt32 kParams = 8;

// What the host callback saw, one word per call: "b3" begin, "v3" value, "e3" end of index 3.
std::vector<std::string> hostLog;

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    const std::string i = std::to_string(index);
    if (opcode == audioMasterBeginEdit)
        hostLog.push_back("b" + i);
    else if (opcode == audioMasterEndEdit)
        hostLog.push_back("e" + i);
    else if (opcode == audioMasterAutomate)
        hostLog.push_back("v" + i);
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// An editor that hands every gesture's value to the host, as the plug-ins' editors do.
struct Editor : AEffGUIEditor, CControlListener {
    using AEffGUIEditor::AEffGUIEditor;
    void valueChanged(CDrawContext*, CControl* c) override
    {
        effect->setParameterAutomated(static_cast<VstInt32>(c->getTag()), c->getValue());
    }
};

struct Effect : AudioEffectX {
    Effect() : AudioEffectX(host, 1, kParams) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

struct Gestures : ::testing::Test {
    Effect effect;
    Editor* editor = new Editor(&effect); // the effect deletes it
    std::unique_ptr<CFrame> frame = std::make_unique<CFrame>(CRect(0, 0, 200, 200), nullptr, editor);
    CBitmap* strip = new CBitmap(kStripId);
    void SetUp() override { hostLog.clear(); }
    ~Gestures() override { strip->forget(); }
    void click(CPoint p)
    {
        frame->mouseDown(p);
        frame->mouseUp(p);
    }
};

// The log of one gesture: a begin, one or more values, an end, all of one index.
::testing::AssertionResult isOneEdit(const std::vector<std::string>& log, VstInt32 index)
{
    const std::string i = std::to_string(index);
    std::string all;
    for (const std::string& s : log)
        all += s + " ";
    if (log.size() < 3 || log.front() != "b" + i || log.back() != "e" + i)
        return ::testing::AssertionFailure() << "not framed by b" << i << " ... e" << i << ": " << all;
    for (size_t k = 1; k + 1 < log.size(); ++k)
        if (log[k] != "v" + i)
            return ::testing::AssertionFailure() << "unexpected " << log[k] << ": " << all;
    return ::testing::AssertionSuccess();
}

TEST_F(Gestures, EachKindOfGestureIsFramedByBeginAndEnd)
{
    auto* knob = new CAnimKnob(CRect(0, 0, 56, 56), editor, 3, 3, 4, strip);
    auto* button = new COnOffButton(CRect(60, 0, 64, 4), editor, 4, strip);
    auto* toggle = new CVerticalSwitch(CRect(70, 0, 80, 20), editor, 5, 2, 4, 2, strip);
    auto* kick = new CKickButton(CRect(90, 0, 94, 4), editor, 6, 4, strip);
    auto* menu = new COptionMenu(CRect(100, 0, 190, 17), editor, 7);
    for (const char* e : {"2x", "4x", "8x"})
        menu->addEntry(e);
    for (CView* v : std::initializer_list<CView*>{knob, button, toggle, kick, menu})
        frame->addView(v);

    const struct {
        const char* name;
        VstInt32 index;
        std::function<void()> gesture;
    } cases[] = {
        {"knob drag", 3,
         [&] {
             frame->mouseDown(CPoint(20, 40));
             frame->mouseMoved(CPoint(20, 30));
             frame->mouseMoved(CPoint(20, 10));
             frame->mouseUp(CPoint(20, 10));
         }},
        {"knob wheel", 3, [&] { frame->mouseWheel(CPoint(20, 20), 1.0f); }},
        {"button click", 4, [&] { click(CPoint(61, 1)); }},
        {"switch click and slide", 5,
         [&] {
             frame->mouseDown(CPoint(72, 2));
             frame->mouseMoved(CPoint(72, 18));
             frame->mouseUp(CPoint(72, 18));
         }},
        {"kick press and release", 6, [&] { click(CPoint(91, 1)); }},
        {"list pick", 7,
         [&] {
             click(CPoint(110, 5));
             ASSERT_NE(frame->getModalView(), nullptr);
             const CRect popup = frame->getModalView()->getViewSize();
             hostLog.clear(); // opening the list is no edit yet
             click(CPoint(popup.left + 5, popup.top + popup.height() / 3 + 2));
         }},
    };
    for (const auto& c : cases) {
        hostLog.clear();
        c.gesture();
        EXPECT_TRUE(isOneEdit(hostLog, c.index)) << c.name;
    }
}

// A press that changes nothing is still a gesture the host sees opened and closed; a tag that
// is no parameter of the plug-in never reaches the host as an edit.
TEST_F(Gestures, OnlyParameterTagsAreReportedAndEveryBeginIsEnded)
{
    auto* knob = new CAnimKnob(CRect(0, 0, 56, 56), editor, 2, 3, 4, strip);
    auto* internal = new CKickButton(CRect(60, 0, 64, 4), editor, kParams, 4, strip);
    frame->addView(knob);
    frame->addView(internal);

    click(CPoint(20, 20));
    EXPECT_EQ(hostLog, (std::vector<std::string>{"b2", "e2"}));

    hostLog.clear();
    click(CPoint(61, 1));
    for (const std::string& s : hostLog)
        EXPECT_EQ(s[0], 'v') << s;

    // The editor closes in the middle of a drag: the host still gets the end.
    hostLog.clear();
    frame->mouseDown(CPoint(20, 40));
    frame->mouseMoved(CPoint(20, 30));
    frame.reset();
    EXPECT_TRUE(isOneEdit(hostLog, 2));
}

} // namespace

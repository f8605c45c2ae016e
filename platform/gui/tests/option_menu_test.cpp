/*
 * Exercises the option menu first as a plain list and then as a pop-up inside a frame. The list
 * tests cover the entry count and its limit, the current index and its text, and the value that
 * mirrors the index. The pop-up tests cover the modal view that a press opens and that a row click
 * or an outside press closes. The Recorder listener logs the current index at each notification,
 * so the tests can count the choices that reached it.
 */
#include "frame.h"
#include "option_menu.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The cast holds because only option menus are given this listener.
struct Recorder : CControlListener {
    std::vector<long> chosen;
    void valueChanged(CDrawContext*, CControl* c) override
    {
        chosen.push_back(static_cast<COptionMenu*>(c)->getCurrent());
    }
};

} // namespace

TEST(OptionMenu, EntriesAndCurrentBehaveAsListsExpect)
{
    COptionMenu menu(CRect(0, 0, 100, 17), nullptr, 50);
    char text[COptionMenu::kMaxEntryText] = "untouched";
    // With no entries the current index is -1, and the text buffer is left as it was.
    EXPECT_EQ(menu.getCurrent(text), -1);
    EXPECT_STREQ(text, "untouched");
    for (const char* e : {"64", "128", "256", "512"})
        EXPECT_TRUE(menu.addEntry(e, -1));
    EXPECT_EQ(menu.getNbEntries(), 4);
    // Out-of-range indices are refused and leave the current index unset.
    EXPECT_FALSE(menu.setCurrent(4));
    EXPECT_FALSE(menu.setCurrent(-1));
    EXPECT_EQ(menu.getCurrent(), -1);
    EXPECT_TRUE(menu.setCurrent(2));
    EXPECT_EQ(menu.getCurrent(text), 2);
    EXPECT_STREQ(text, "256");
    // The value is the current index as a float; setValue below selects an entry the other way
    // round.
    EXPECT_EQ(menu.getValue(), 2.0f);
    EXPECT_EQ(menu.getIndex("512"), 3);
    EXPECT_EQ(menu.getIndex("5120"), -1);
    menu.setValue(1.0f);
    EXPECT_EQ(menu.getCurrent(), 1);
    menu.removeAllEntry();
    EXPECT_EQ(menu.getNbEntries(), 0);
    EXPECT_EQ(menu.getCurrent(text), -1);
}

TEST(OptionMenu, RefusesEntriesBeyondTheLimit)
{
    COptionMenu menu(CRect(0, 0, 100, 17), nullptr, 50);
    for (long i = 0; i < COptionMenu::kMaxEntries; ++i)
        ASSERT_TRUE(menu.addEntry(std::to_string(i).c_str()));
    EXPECT_FALSE(menu.addEntry("one too many"));
    EXPECT_EQ(menu.getNbEntries(), COptionMenu::kMaxEntries);
}

TEST(OptionMenu, PopupPicksAnEntryAndTellsTheListener)
{
    Recorder listener;
    CFrame frame(CRect(0, 0, 200, 200), nullptr, nullptr);
    auto* menu = new COptionMenu(CRect(10, 10, 110, 27), &listener, 80);
    for (const char* e : {"64", "128", "256", "512"})
        menu->addEntry(e);
    menu->setCurrent(0);
    frame.addView(menu);
    frame.mouseDown(CPoint(20, 15));
    frame.mouseUp(CPoint(20, 15));
    ASSERT_NE(frame.getModalView(), nullptr);
    frame.idle(); // the pop-up draws without trouble
    const CRect popup = frame.getModalView()->getViewSize();
    // The third row is entry 2.
    frame.mouseDown(CPoint(popup.left + 5, popup.top + (popup.height() / 4) * 2 + 2));
    frame.mouseUp(CPoint(popup.left + 5, popup.top + (popup.height() / 4) * 2 + 2));
    EXPECT_EQ(frame.getModalView(), nullptr);
    EXPECT_EQ(listener.chosen, (std::vector<long>{2}));

    // Entries that change while the pop-up is open make its choice void.
    frame.mouseDown(CPoint(20, 15));
    frame.mouseUp(CPoint(20, 15));
    ASSERT_NE(frame.getModalView(), nullptr);
    menu->removeAllEntry();
    // The pop-up rectangle is the one taken with four entries; a press on its first row after the
    // list was cleared must neither notify nor set a current entry.
    frame.mouseDown(CPoint(popup.left + 5, popup.top + 2));
    EXPECT_EQ(listener.chosen.size(), 1u);
    EXPECT_EQ(menu->getCurrent(), -1);

    // A click outside closes it with no choice.
    menu->addEntry("only");
    // A press alone opens the pop-up; no release is needed.
    frame.mouseDown(CPoint(20, 15));
    ASSERT_NE(frame.getModalView(), nullptr);
    frame.mouseDown(CPoint(190, 190));
    EXPECT_EQ(frame.getModalView(), nullptr);
    EXPECT_EQ(listener.chosen.size(), 1u);
}

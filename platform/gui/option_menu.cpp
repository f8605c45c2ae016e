/*
 * Implements a drop-down menu control: COptionMenu holds a list of entry strings and the current
 * index, and a press opens a MenuPopup as the frame's modal view. The popup copies the entries,
 * sizes and places itself inside the frame below the control, and scrolls when not all entries
 * fit. A press on an entry closes the popup, then calls choose with the entry count seen at
 * opening; choose sets the current entry and tells the listener between beginEdit and endEdit only
 * when that count is unchanged. A press outside closes the popup without a choice.
 */
#include "option_menu.h"

#include "frame.h"
#include "text_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kRowHeight = kTextLineHeight + 2;
constexpr int kCheckWidth = 10;
constexpr CColor kPopupBack = {240, 240, 240, 255};
constexpr CColor kPopupText = {20, 20, 20, 255};
constexpr CColor kPopupHighlight = {60, 90, 160, 255};
constexpr CColor kPopupHighlightText = {255, 255, 255, 255};
constexpr const char* kMoreAbove = "^ ^ ^";
constexpr const char* kMoreBelow = "v v v";

void copyText(char* dst, const std::string& src)
{
    // Longer entries are cut so the text and its terminating zero fit in kMaxEntryText bytes at
    // dst.
    const size_t n = std::min(src.size(), COptionMenu::kMaxEntryText - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = 0;
}

// The pop-up list, drawn over the panel. It works on a copy of the entries taken when it
// opened, so entries changed meanwhile cannot make it pick outside the list. When the entries
// do not fit, the first and last rows scroll the list, as does the wheel.
class MenuPopup : public CView {
public:
    MenuPopup(COptionMenu* owner, const CRect& frameSize, std::vector<std::string> items, long current, bool checks)
        : CView(CRect()), menu(owner), entries(std::move(items)), selected(current), showChecks(checks)
    {
        // Keeps the menu alive as long as the popup exists; the destructor gives the reference
        // back.
        menu->remember();
        const CRect anchor = menu->getViewSize();
        int widest = anchor.width();
        for (const auto& e : entries)
            widest = std::max(widest, textWidth(e.c_str()) + 2 * kTextInset + kCheckWidth);
        widest = std::min(widest, frameSize.width());
        // At least three rows, so a scrolling list can show an up row, an entry and a down row.
        const int fitRows = std::max(3, frameSize.height() / kRowHeight);
        rows = std::min<int>(static_cast<int>(entries.size()), fitRows);
        const int height = rows * kRowHeight;
        int left = std::clamp(anchor.left, frameSize.left, frameSize.right - widest);
        // Opens below the control, moved up to keep its bottom in the frame; example: frame bottom
        // 300, height 120 and anchor bottom 250 give top 180.
        int top = std::clamp(anchor.bottom, frameSize.top, std::max(frameSize.top, frameSize.bottom - height));
        size = CRect(left, top, left + widest, top + height);
        // Puts the current entry near the middle; example: selected 10, 6 rows and 20 entries give
        // first 7, and selected -1 gives 0.
        first = std::clamp<long>(selected - rows / 2, 0, std::max<long>(0, entryCount() - rows));
    }
    ~MenuPopup() override { menu->forget(); }

    bool hitTest(const CPoint&) const override { return true; }

    void draw(CDrawContext* context) override
    {
        Canvas& c = context->canvas();
        c.fillRect(size, kPopupBack);
        c.frameRect(size, kBlackCColor);
        for (int r = 0; r < rows; ++r) {
            const CRect row(size.left, size.top + r * kRowHeight, size.right, size.top + (r + 1) * kRowHeight);
            const Slot slot = slotAt(r);
            if (slot.kind == Slot::Up || slot.kind == Slot::Down) {
                c.drawText(slot.kind == Slot::Up ? kMoreAbove : kMoreBelow, row, kCenterText, kPopupText);
                continue;
            }
            // selected is the index at opening, so -1 highlights no row.
            const bool isCurrent = slot.index == selected;
            if (isCurrent)
                c.fillRect(row, kPopupHighlight);
            const CColor ink = isCurrent ? kPopupHighlightText : kPopupText;
            if (showChecks && isCurrent)
                c.drawText("*", CRect(row.left, row.top, row.left + kCheckWidth, row.bottom), kCenterText, ink);
            c.drawText(entries[static_cast<size_t>(slot.index)].c_str(),
                       CRect(row.left + kCheckWidth, row.top, row.right, row.bottom), kLeftText, ink);
        }
        setDirty(false);
    }

    CMouseEventResult onMouseDown(CPoint& where, long) override
    {
        CFrame* frame = getFrame();
        // The frame holds its own reference through this call, so removing the popup here does not
        // free it before the return.
        if (!size.pointInside(where)) {
            if (frame)
                frame->removeView(this, true);
            return kMouseEventNotHandled;
        }
        const Slot slot = slotAt((where.v - size.top) / kRowHeight);
        if (slot.kind == Slot::Up || slot.kind == Slot::Down) {
            // Moves by rows minus 2, the entries between the two arrow rows; example: 8 rows move
            // 6 entries.
            scroll(slot.kind == Slot::Up ? -(rows - 2) : rows - 2);
            return kMouseEventHandled;
        }
        // Close first: the listener may rebuild the panel.
        remember();
        if (frame)
            frame->removeView(this, true);
        menu->choose(slot.index, entries.size());
        forget();
        // Not handled, so the frame does not capture a view already removed.
        return kMouseEventNotHandled;
    }

    bool onWheel(const CPoint&, float distance) override
    {
        // Positive distance, the wheel turned up, moves toward the first entry, one row per event.
        scroll(distance > 0 ? -1 : 1);
        return true;
    }

private:
    struct Slot {
        enum Kind { Entry, Up, Down } kind;
        long index;
    };

    long entryCount() const { return static_cast<long>(entries.size()); }

    Slot slotAt(int row) const
    {
        const bool scrolls = entryCount() > rows;
        // The top row is an arrow only while entries lie above it, the bottom row only while
        // entries lie below.
        if (scrolls && row == 0 && first > 0)
            return {Slot::Up, -1};
        if (scrolls && row == rows - 1 && first + rows < entryCount())
            return {Slot::Down, -1};
        // Example: first 7 and row 2 give entry 9.
        return {Slot::Entry, first + row};
    }

    void scroll(long by)
    {
        // Same bounds as at opening: first stays between 0 and the entry count minus rows.
        first = std::clamp<long>(first + by, 0, std::max<long>(0, entryCount() - rows));
        setDirty();
    }

    COptionMenu* menu;
    std::vector<std::string> entries;
    long selected;
    bool showChecks;
    int rows = 0;
    long first = 0;
};

} // namespace

COptionMenu::COptionMenu(const CRect& r, CControlListener* l, long t, CBitmap* bitmap, CBitmap*, long s)
    : CTextLabel(r, nullptr, bitmap, s)
{
    setListener(l);
    setTag(t);
    setMouseEnabled(true);
    // -1 means no current entry until one is set.
    setValue(-1.0f);
}

bool COptionMenu::addEntry(const char* text, long index)
{
    // A null text adds an empty entry; an index outside the list appends.
    if (getNbEntries() >= kMaxEntries)
        return false;
    const std::string entry = text ? text : "";
    if (index < 0 || index >= getNbEntries())
        entries.push_back(entry);
    else
        entries.insert(entries.begin() + index, entry);
    setDirty();
    return true;
}

bool COptionMenu::removeEntry(long index)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    entries.erase(entries.begin() + index);
    // Keeps current inside the shorter list; removing the last remaining entry leaves -1.
    if (current >= getNbEntries())
        current = getNbEntries() - 1;
    CControl::setValue(static_cast<float>(current));
    return true;
}

bool COptionMenu::removeAllEntry()
{
    entries.clear();
    current = -1;
    CControl::setValue(-1.0f);
    setDirty();
    return true;
}

bool COptionMenu::setCurrent(long index, bool)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    current = index;
    CControl::setValue(static_cast<float>(index));
    return true;
}

long COptionMenu::getCurrent(char* text, bool) const
{
    if (current < 0 || current >= getNbEntries())
        return -1;
    if (text)
        copyText(text, entries[static_cast<size_t>(current)]);
    return current;
}

long COptionMenu::getIndex(const char* text) const
{
    if (!text)
        return -1;
    for (long i = 0; i < getNbEntries(); ++i)
        if (entries[static_cast<size_t>(i)] == text)
            return i;
    return -1;
}

bool COptionMenu::getEntry(long index, char* text) const
{
    if (index < 0 || index >= getNbEntries() || !text)
        return false;
    copyText(text, entries[static_cast<size_t>(index)]);
    return true;
}

const char* COptionMenu::entryText(long index) const
{
    return index >= 0 && index < getNbEntries() ? entries[static_cast<size_t>(index)].c_str() : nullptr;
}

// A value sets the entry of that index, as a host or program would; a value naming no entry
// leaves the current entry as it is.
void COptionMenu::setValue(float v)
{
    // NaN and infinities change nothing; other values round to the nearest index, so 2.6 picks
    // entry 3, and the value is stored as given either way.
    if (std::isfinite(v)) {
        const long index = std::lround(v);
        if (index >= 0 && index < getNbEntries())
            current = index;
    }
    CControl::setValue(v);
}

void COptionMenu::draw(CDrawContext* context)
{
    drawBackdrop(context);
    // An empty line is drawn when no entry is current.
    drawLine(context, current >= 0 && current < getNbEntries() ? entries[static_cast<size_t>(current)].c_str() : "");
    setDirty(false);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, long)
{
    CFrame* frame = getFrame();
    if (!frame || entries.empty())
        return kMouseEventNotHandled;
    // The frame takes over the popup's only reference.
    frame->setModalView(new MenuPopup(this, frame->getViewSize(), entries, current, (style & kCheckStyle) != 0));
    // Not handled, so the frame does not capture the menu; the popup, as modal view, gets the next
    // press.
    return kMouseEventNotHandled;
}

void COptionMenu::choose(long index, size_t entryCountWhenOpened)
{
    // A list whose size changed while the popup was open voids the choice, as does an index
    // setCurrent rejects.
    if (static_cast<size_t>(getNbEntries()) != entryCountWhenOpened || !setCurrent(index))
        return;
    beginEdit();
    if (listener)
        listener->valueChanged(nullptr, this);
    endEdit();
}

// A list of text entries showing its current one; a click opens a pop-up over the panel
// from which the user picks an entry. The value is the current entry's index.
// Entries are changed on the editor's thread (editors defer changes asked for elsewhere).
#pragma once

#include "text_label.h"

#include <string>
#include <vector>

class COptionMenu : public CTextLabel {
public:
    COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
                CBitmap* backgroundWhenClicked = nullptr, long style = 0);

    // Appends (index -1 or the count) or inserts; refuses entries beyond kMaxEntries.
    bool addEntry(const char* text, long index = -1);
    bool removeEntry(long index);
    bool removeAllEntry();
    long getNbEntries() const { return static_cast<long>(entries.size()); }
    // Makes entry index current; an index outside the entries is ignored.
    bool setCurrent(long index, bool countSeparator = true);
    // The current index or -1; copies its text into text (when given) only when there is one.
    long getCurrent(char* text = nullptr, bool countSeparator = true) const;
    long getIndex(const char* text) const;
    bool getEntry(long index, char* text) const;
    const char* entryText(long index) const;

    void setValue(float v) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, long buttons) override;

    // Called by the pop-up with an index into the entries it was opened with.
    void choose(long index, size_t entryCountWhenOpened);

    static constexpr long kMaxEntries = 1024;
    // Longest entry text copied out by getCurrent/getEntry, terminator included.
    static constexpr size_t kMaxEntryText = 1024;

private:
    std::vector<std::string> entries;
    long current = -1;
};

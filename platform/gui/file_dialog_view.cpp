/*
 * Places the parts of the open-file dialog in a window of a given size, draws a FileDialogModel
 * onto a Canvas from that placement, and turns a click point back into the part it hit.
 * layoutFileDialog stacks the folder line, the path field, the list with its scroll bar, the
 * status line and the two buttons from fixed pixel sizes. drawFileDialog and hitFileDialog take
 * the same layout, so rowRect and hitFileDialog must keep the same row geometry: one frame pixel,
 * then rowHeight per line, counted from the model's firstVisible. Every name passes through
 * displayName and is then shortened with fitWidth to the pixels available.
 */
#include "file_dialog_view.h"

#include "text_metrics.h"

#include <algorithm>

namespace {

constexpr int kMargin = 8;
// Each list row is one text line plus 4 pixels of padding; the path field gets 8 so its frame has
// room around the text.
constexpr int kLineHeight = kTextLineHeight + 4;
constexpr int kFieldHeight = kTextLineHeight + 8;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 22;
constexpr int kScrollBarWidth = 12;
constexpr int kMinThumb = 10;
constexpr int kGap = 4;

constexpr CColor kDialogBack = {236, 236, 236, 255};
constexpr CColor kFieldBack = {255, 255, 255, 255};
constexpr CColor kInk = {20, 20, 20, 255};
constexpr CColor kFolderInk = {30, 50, 120, 255};
constexpr CColor kHintInk = {130, 130, 130, 255};
constexpr CColor kEdge = {120, 120, 120, 255};
constexpr CColor kHighlight = {60, 90, 160, 255};
constexpr CColor kHighlightInk = {255, 255, 255, 255};
constexpr CColor kStatusInk = {170, 20, 20, 255};
constexpr CColor kButtonBack = {214, 214, 214, 255};
constexpr CColor kThumb = {150, 150, 150, 255};

constexpr const char* kFolderCaption = "Folder: ";
constexpr const char* kTypingHint = "Type a path and press Enter, or choose below";
constexpr const char* kCaret = "_";

// Room for text in r between its insets.
int roomIn(const CRect& r) { return r.width() - 2 * kTextInset; }

// The longest of fitText's shortenings of text that is at most `room` pixels wide.
std::string fitWidth(const std::string& text, int room, bool keepEnd)
{
    // Measures the shortened string as it will be drawn, "..." included, so the result is checked
    // in pixels rather than in characters.
    auto fits = [&](size_t chars) { return textWidth(file_dialog::fitText(text, chars, keepEnd).c_str()) <= room; };
    if (fits(text.size()))
        return text;
    // Binary search on the character count. When not even the shortest string fits, low stays 0
    // and the zero-character shortening is returned. With 40 characters it tries 20, then 10 or
    // 30, and so on, about six measurements.
    size_t low = 0, high = text.size(); // fits(low), !fits(high)
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return file_dialog::fitText(text, low, keepEnd);
}

CRect rowRect(const FileDialogLayout& l, int line)
{
    const int top = l.list.top + 1 + line * l.rowHeight;
    return CRect(l.list.left + 1, top, l.list.right - 1, top + l.rowHeight);
}

void drawButton(Canvas& c, const CRect& r, const char* text)
{
    c.fillRect(r, kButtonBack);
    c.frameRect(r, kEdge);
    c.drawText(text, r, kCenterText, kInk);
}

void drawScrollBar(Canvas& c, const FileDialogLayout& l, const FileDialogModel& m)
{
    c.fillRect(l.scrollBar, kButtonBack);
    c.frameRect(l.scrollBar, kEdge);
    // The thumb's length is shown/count of the track, never under kMinThumb. Example: track 200,
    // 10 of 40 rows shown gives a thumb of 50; firstVisible 15 of a possible 30 puts it (200 - 50)
    // * 15 / 30 = 75 pixels down.
    const int count = static_cast<int>(m.rows().size());
    const int shown = m.visibleRows();
    // Every row fits, so the bar stays empty with no thumb.
    if (count <= shown)
        return;
    const int track = l.scrollBar.height() - 2;
    const int thumb = std::max(kMinThumb, track * shown / count);
    const int top = l.scrollBar.top + 1 + (track - thumb) * m.firstVisible() / std::max(1, count - shown);
    c.fillRect(CRect(l.scrollBar.left + 2, top, l.scrollBar.right - 2, top + thumb), kThumb);
}

} // namespace

// Two frame pixels are subtracted before dividing. A layout with rowHeight 0 counts as one row
// instead of dividing by zero.
int FileDialogLayout::visibleRows() const { return rowHeight > 0 ? std::max(1, (list.height() - 2) / rowHeight) : 1; }

FileDialogLayout layoutFileDialog(int width, int height)
{
    // Below the minimum size the parts are placed as for the minimum.
    width = std::max(width, kFileDialogMinWidth);
    height = std::max(height, kFileDialogMinHeight);
    FileDialogLayout l;
    l.rowHeight = kLineHeight;
    const int right = width - kMargin;
    l.folderLine = CRect(kMargin, kMargin, right, kMargin + kLineHeight);
    l.pathField = CRect(kMargin, l.folderLine.bottom + kGap, right, l.folderLine.bottom + kGap + kFieldHeight);
    // The buttons and status line sit at the bottom and the folder line and path field at the top,
    // so a resize only stretches or shrinks the list between them.
    const int buttonTop = height - kMargin - kButtonHeight;
    l.cancelButton = CRect(right - kButtonWidth, buttonTop, right, buttonTop + kButtonHeight);
    l.openButton = CRect(l.cancelButton.left - kGap - kButtonWidth, buttonTop, l.cancelButton.left - kGap,
                         buttonTop + kButtonHeight);
    l.status = CRect(kMargin, buttonTop - kGap - kLineHeight, right, buttonTop - kGap);
    const int listTop = l.pathField.bottom + kGap;
    // The list stops kScrollBarWidth short of the right margin; the bar fills that strip over the
    // same top and bottom.
    l.list = CRect(kMargin, listTop, right - kScrollBarWidth, l.status.top - kGap);
    l.scrollBar = CRect(l.list.right, l.list.top, right, l.list.bottom);
    return l;
}

void drawFileDialog(const FileDialogModel& m, const FileDialogLayout& l, Canvas& c)
{
    using namespace file_dialog;
    c.resetClip();
    c.fillRect(CRect(0, 0, c.width(), c.height()), kDialogBack);

    // The caption's width comes off the room; keepEnd keeps the end of a long folder path, its
    // innermost folders.
    const int folderRoom = roomIn(l.folderLine) - textWidth(kFolderCaption);
    c.drawText((kFolderCaption + fitWidth(displayName(m.folder()), folderRoom, true)).c_str(), l.folderLine,
               kLeftText, kInk);

    c.fillRect(l.pathField, kFieldBack);
    c.frameRect(l.pathField, kEdge);
    // The caret is added before fitting, so it stays in view when the typed path is shortened.
    if (m.typedText().empty())
        c.drawText(kTypingHint, l.pathField, kLeftText, kHintInk);
    else // the end of a long path stays in view, where the user types
        c.drawText(fitWidth(displayName(m.typedText()) + kCaret, roomIn(l.pathField), true).c_str(),
                   l.pathField, kLeftText, kInk);

    c.fillRect(l.list, kFieldBack);
    c.frameRect(l.list, kEdge);
    const auto& rows = m.rows();
    // Draws from firstVisible for at most visibleRows lines and stops early at the end of the
    // list.
    for (int line = 0; line < l.visibleRows(); ++line) {
        const int index = m.firstVisible() + line;
        if (index >= static_cast<int>(rows.size()))
            break;
        const auto& row = rows[static_cast<size_t>(index)];
        const CRect r = rowRect(l, line);
        const bool highlighted = index == m.selection();
        if (highlighted)
            c.fillRect(r, kHighlight);
        // Folders get a trailing "/" and their own ink. Names are cut at the end, so a long folder
        // name can lose that slash.
        const std::string text = displayName(row.name) + (row.isFolder ? "/" : "");
        c.drawText(fitWidth(text, roomIn(r), false).c_str(), r, kLeftText,
                   highlighted ? kHighlightInk : (row.isFolder ? kFolderInk : kInk));
    }
    drawScrollBar(c, l, m);

    c.drawText(fitWidth(m.status(), roomIn(l.status), false).c_str(), l.status, kLeftText, kStatusInk);
    drawButton(c, l.openButton, "Open");
    drawButton(c, l.cancelButton, "Cancel");
}

FileDialogHit hitFileDialog(const FileDialogModel& m, const FileDialogLayout& l, CPoint where)
{
    FileDialogHit hit;
    if (l.openButton.pointInside(where))
        hit.kind = FileDialogHit::Open;
    else if (l.cancelButton.pointInside(where))
        hit.kind = FileDialogHit::Cancel;
    else if (l.scrollBar.pointInside(where)) {
        hit.kind = FileDialogHit::ScrollBar;
        // Dividing by height - 1 maps the bar's top pixel to 0 and its bottom pixel to 1. Example:
        // top 50, height 201, a click at v 150 gives 0.5.
        hit.fraction = double(where.v - l.scrollBar.top) / std::max(1, l.scrollBar.height() - 1);
    } else if (l.list.pointInside(where) && where.v > l.list.top) {
        const int line = (where.v - l.list.top - 1) / l.rowHeight;
        const int index = m.firstVisible() + line;
        // Clicks below the last row or past the visible lines leave the hit as Nothing.
        if (line < l.visibleRows() && index < static_cast<int>(m.rows().size())) {
            hit.kind = FileDialogHit::Row;
            hit.row = index;
        }
    }
    return hit;
}

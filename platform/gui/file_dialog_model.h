// What the open-file dialog shows and how it answers keys and clicks, apart from any window
// system: the X11 loop feeds it events and draws it; tests drive it directly.
#pragma once

#include "file_dialog.h"

#include <string>
#include <vector>

enum class DialogKey { Up, Down, PageUp, PageDown, Home, End, Enter, Backspace, Escape };

class FileDialogModel {
public:
    struct Row {
        std::string name; // as the folder holds it (bytes, not necessarily UTF-8)
        bool isFolder = false;
        bool isParent = false; // the ".." row that leads up
    };
    enum class Outcome { Open, Chosen, Cancelled };

    // Lists the start folder (or the home folder, or "/", see FileDialogRequest).
    explicit FileDialogModel(const FileDialogRequest& request);

    // The folder shown, always ending with "/".
    const std::string& folder() const { return currentFolder; }
    const std::vector<Row>& rows() const { return entries; }
    // The highlighted row, -1 when the folder shows none.
    int selection() const { return selected; }
    int firstVisible() const { return first; }
    int visibleRows() const { return pageRows; }
    // The path typed so far; Enter opens it when it is not empty.
    const std::string& typedText() const { return typed; }
    // The last refusal, shown until the next action.
    const std::string& status() const { return message; }
    Outcome outcome() const { return result; }
    const std::string& chosenPath() const { return chosen; }

    // How many rows the window shows; keeps the highlighted row in view.
    void setVisibleRows(int count);

    // Arrows, pages, Home and End move the highlight; Enter opens the typed path, else the
    // highlighted row; Backspace takes back a typed character, else goes to the parent
    // folder; Escape cancels.
    void key(DialogKey k);
    // Text the user typed (UTF-8); control characters are ignored. While it is a plain name
    // it highlights the first row whose name begins with it (letter case ignored), which
    // Enter opens when no file or folder has the typed name itself.
    void type(const std::string& text);
    // A click on a row highlights it; a double click (or activate) opens it.
    void select(int row);
    void activate(int row);
    // The wheel: moves the view by rows without moving the highlight.
    void scroll(int rows);
    // Shows the part of the list at this fraction (0 top, 1 bottom) of its length.
    void scrollTo(double fraction);
    // The Open and Cancel buttons.
    void accept();
    void cancel();

private:
    bool openFolder(const std::string& folder, const std::string& highlightName);
    void goUp();
    void openRow(int row);
    void openTypedPath();
    void highlightTypedName();
    bool typedNameBeginsSelection() const;
    void choose(const std::string& path, const std::string& name);
    void moveSelection(int to);
    void keepSelectionVisible();
    int maxFirst() const;

    FileDialogRequest request;
    std::string currentFolder;
    std::vector<Row> entries;
    int selected = -1;
    int first = 0;
    int pageRows = 1;
    std::string typed;
    std::string message;
    Outcome result = Outcome::Open;
    std::string chosen;
};

// Path helpers of the dialog, exposed for tests.
namespace file_dialog {

// The user's home folder ($HOME, else the password database), "/" when there is none.
std::string homeFolder();
// An absolute path with "//", "." and ".." taken out as text (as a shell's cd does); folders
// come back with a trailing "/" when asked.
std::string normalisePath(const std::string& path, bool asFolder);
// What the user typed, taken against the folder shown: "/..." as it stands, "~" and "~/..."
// in the home folder, anything else inside folder.
std::string resolveTypedPath(const std::string& folder, const std::string& typed);
// A name made safe for the built-in ASCII font: each UTF-8 character outside printable ASCII,
// and each byte that is no valid UTF-8, shows as one "?".
std::string displayName(const std::string& name);
// text shortened to at most maxChars characters with "..." at the end (or, with keepEnd, at
// the start, for paths whose end matters most).
std::string fitText(const std::string& text, size_t maxChars, bool keepEnd);

} // namespace file_dialog

/*
 * Keeps the open-file dialog's state apart from any window: current folder, its rows, the
 * highlighted row, the first visible row, the typed text and a one-line message. Keys, text and
 * clicks come in through key, type, select, activate and scroll; each moves the highlight via
 * keepSelectionVisible, opens a folder via openFolder, or ends the dialog via choose or cancel,
 * which set the result. openFolder replaces the rows only after a listing succeeds, so a failed
 * open keeps the previous folder and callers set a message.
 */
#include "file_dialog_model.h"

#include "folder_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file_dialog {
namespace {

constexpr char kEllipsis[] = "...";
constexpr size_t kEllipsisLength = sizeof(kEllipsis) - 1;

// UTF-8 continuation bytes have the form 10xxxxxx.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 character at s[i], 0 when the bytes there are none.
size_t utf8Length(const std::string& s, size_t i)
{
    // Reading past the end yields 0, which fails every range test below, so a truncated character
    // gives length 0.
    const auto at = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned char lead = at(i);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    // 0xC0 and 0xC1 are excluded because they only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else
        return 0;
    // Example: E2 82 AC passes (second byte within 80..BF) and gives 3; E0 80 80 fails because
    // after E0 the second byte must be at least A0.
    if (at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (!isContinuation(static_cast<unsigned char>(at(i + k))))
            return 0;
    return length;
}

} // namespace

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    // A missing or relative HOME falls back to the password entry, then to the root.
    if (!home || home[0] != '/') {
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : "/";
    }
    return normalisePath(home, true);
}

std::string normalisePath(const std::string& path, bool asFolder)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= also visits the empty part after a trailing slash; empty parts and "." are dropped
    // and ".." pops one part but never climbs above the root. Example: "/a/./b/../c" gives "/a/c".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    std::string out;
    for (const auto& part : parts)
        out += "/" + part;
    // A path that cancels out entirely, such as "/..", gives "/" with no second slash even as a
    // folder.
    if (out.empty())
        return "/";
    if (asFolder)
        out += '/';
    return out;
}

std::string resolveTypedPath(const std::string& folder, const std::string& typed)
{
    // Absolute paths stand alone, only "~" and "~/..." start from home, and anything else is
    // appended to the folder, which is expected to end in a slash.
    if (!typed.empty() && typed[0] == '/')
        return normalisePath(typed, false);
    if (typed == "~" || typed.compare(0, 2, "~/") == 0)
        return normalisePath(homeFolder() + typed.substr(1), false);
    return normalisePath(folder + typed, false);
}

std::string displayName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
            ++i;
            continue;
        }
        // Each valid multibyte character becomes a single '?' and each invalid byte its own '?',
        // so the shown length matches the character count.
        const size_t length = utf8Length(name, i);
        out += '?';
        i += length ? length : 1;
    }
    return out;
}

std::string fitText(const std::string& text, size_t maxChars, bool keepEnd)
{
    if (text.size() <= maxChars)
        return text;
    // Too narrow even for the ellipsis: returns as many dots as fit.
    if (maxChars <= kEllipsisLength)
        return std::string(kEllipsis).substr(0, maxChars);
    const size_t kept = maxChars - kEllipsisLength;
    // Example: 10 characters fitted to 8 keeping the end gives "..." plus the last 5.
    return keepEnd ? kEllipsis + text.substr(text.size() - kept) : text.substr(0, kept) + kEllipsis;
}

} // namespace file_dialog

using namespace file_dialog;

namespace {

constexpr size_t kShownPathChars = 60;

bool isFolderPath(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFilePath(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Keeps the end of the path, so the last components stay visible.
std::string shown(const std::string& path) { return fitText(displayName(path), kShownPathChars, true); }

} // namespace

FileDialogModel::FileDialogModel(const FileDialogRequest& r) : request(r)
{
    const std::string& start = request.startFolder;
    // Only an absolute start folder is tried, with startName highlighted in it.
    if (!start.empty() && start[0] == '/' && openFolder(normalisePath(start, true), request.startName))
        return;
    // Say why the dialog is not where the slot's folder is (it may come from another machine).
    if (!start.empty())
        message = "Cannot open " + shown(start);
    // Falls back to home, then to the root; the message about the failed start stays if either of
    // these opens.
    if (!openFolder(homeFolder(), "") && !openFolder("/", ""))
        message = "Cannot read any folder";
}

bool FileDialogModel::openFolder(const std::string& folder, const std::string& highlightName)
{
    std::vector<mirox_os::FolderEntry> listing;
    // Listing first means a failure leaves rows, folder and typed text as they were.
    if (!mirox_os::listFolder(folder, request.extension.c_str(), listing))
        return false;
    entries.clear();
    // Every folder but the root gets a ".." row leading up.
    if (folder != "/")
        entries.push_back({"..", true, true});
    for (auto& e : listing)
        entries.push_back({std::move(e.name), e.isFolder, false});
    currentFolder = folder;
    typed.clear();
    first = 0;
    selected = entries.empty() ? -1 : 0;
    // Start on the first real entry rather than on "..", or on the folder we came up from.
    if (selected == 0 && entries[0].isParent && entries.size() > 1)
        selected = 1;
    // A row named highlightName overrides that choice; if names repeat, the last match wins.
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].isParent && entries[i].name == highlightName)
            selected = static_cast<int>(i);
    keepSelectionVisible();
    return true;
}

void FileDialogModel::goUp()
{
    if (currentFolder == "/")
        return;
    // Example: currentFolder "/a/b/" gives parent "/a/", where "b" is highlighted.
    const std::string withoutSlash = currentFolder.substr(0, currentFolder.size() - 1);
    const size_t cut = withoutSlash.rfind('/');
    const std::string parent = withoutSlash.substr(0, cut + 1);
    if (!openFolder(parent, withoutSlash.substr(cut + 1)))
        message = "Cannot open " + shown(parent);
}

void FileDialogModel::openRow(int row)
{
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return;
    const Row& r = entries[static_cast<size_t>(row)];
    if (r.isParent) {
        goUp();
        return;
    }
    const std::string path = currentFolder + r.name;
    if (!r.isFolder) {
        choose(path, r.name);
        return;
    }
    if (!openFolder(path + "/", ""))
        message = "Cannot open " + shown(path);
}

void FileDialogModel::openTypedPath()
{
    const std::string path = resolveTypedPath(currentFolder, typed);
    // A typed folder is opened and a typed file is chosen if its ending matches; text naming
    // nothing can still open the highlighted row when it is a prefix of that row's name.
    if (isFolderPath(path)) {
        if (!openFolder(normalisePath(path, true), ""))
            message = "Cannot open " + shown(path);
        return;
    }
    if (!isFilePath(path)) {
        if (typedNameBeginsSelection())
            openRow(selected);
        else
            message = "Not found: " + shown(typed);
        return;
    }
    const std::string name = path.substr(path.rfind('/') + 1);
    if (!mirox_os::hasExtension(name.c_str(), request.extension.c_str())) {
        message = "Not a " + displayName(request.extension) + " file";
        return;
    }
    choose(path, name);
}

void FileDialogModel::choose(const std::string& path, const std::string& name)
{
    // Overlong names and paths are refused with a message, not truncated, and only an existing
    // regular file is accepted.
    if (name.size() > request.maxNameLength) {
        message = "Name too long: at most " + std::to_string(request.maxNameLength) + " characters";
        return;
    }
    if (path.size() > request.maxPathLength) {
        message = "Path too long: at most " + std::to_string(request.maxPathLength) + " characters";
        return;
    }
    if (!isFilePath(path)) {
        message = "Not found: " + shown(name);
        return;
    }
    chosen = path;
    result = Outcome::Chosen;
}

void FileDialogModel::setVisibleRows(int count)
{
    count = std::max(1, count);
    if (count != pageRows) {
        // The view's height is known only now: show the top of the folder when the highlight
        // fits there, so that the way up stays in sight.
        pageRows = count;
        // Example: pageRows 10 with row 14 highlighted gives first 5, putting the highlight on the
        // last visible row.
        first = std::max(0, selected - pageRows + 1);
    }
    first = std::clamp(first, 0, maxFirst());
}

void FileDialogModel::key(DialogKey k)
{
    message.clear();
    // A page moves one row fewer than fit, so one row of the previous page stays in view; at least
    // one row.
    const int page = std::max(1, pageRows - 1);
    switch (k) {
    case DialogKey::Up:
        moveSelection(selected - 1);
        break;
    case DialogKey::Down:
        moveSelection(selected + 1);
        break;
    case DialogKey::PageUp:
        moveSelection(selected - page);
        break;
    case DialogKey::PageDown:
        moveSelection(selected + page);
        break;
    case DialogKey::Home:
        moveSelection(0);
        break;
    case DialogKey::End:
        moveSelection(static_cast<int>(entries.size()) - 1);
        break;
    case DialogKey::Enter:
        accept();
        break;
    case DialogKey::Backspace:
        if (typed.empty()) {
            goUp();
            break;
        }
        // Takes back one whole UTF-8 character.
        while (!typed.empty() && isContinuation(static_cast<unsigned char>(typed.back())))
            typed.pop_back();
        if (!typed.empty())
            typed.pop_back();
        highlightTypedName();
        break;
    case DialogKey::Escape:
        cancel();
        break;
    }
}

void FileDialogModel::type(const std::string& text)
{
    message.clear();
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            typed += c;
    highlightTypedName();
}

void FileDialogModel::highlightTypedName()
{
    // Only a plain name is matched against rows; paths and "~" are left for Enter.
    if (typed.empty() || typed.find('/') != std::string::npos || typed[0] == '~')
        return;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].isParent && mirox_os::beginsIgnoringCase(entries[i].name, typed)) {
            selected = static_cast<int>(i);
            keepSelectionVisible();
            return;
        }
}

bool FileDialogModel::typedNameBeginsSelection() const
{
    // Lets Enter open the highlighted row when the typed text is only a prefix of its name.
    return !typed.empty() && typed.find('/') == std::string::npos && selected >= 0 &&
           !entries[static_cast<size_t>(selected)].isParent &&
           mirox_os::beginsIgnoringCase(entries[static_cast<size_t>(selected)].name, typed);
}

void FileDialogModel::select(int row)
{
    message.clear();
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return;
    // Clicking a row discards typed text, so Enter then acts on the row.
    typed.clear();
    selected = row;
    keepSelectionVisible();
}

void FileDialogModel::activate(int row)
{
    select(row);
    // A row outside the list leaves selected unchanged, so nothing opens.
    if (selected == row)
        openRow(row);
}

void FileDialogModel::scroll(int rows) { first = std::clamp(first + rows, 0, maxFirst()); }

void FileDialogModel::scrollTo(double fraction)
{
    // Example: fraction 0.5 with maxFirst 20 sets first to 10.
    first = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * maxFirst()));
}

void FileDialogModel::accept()
{
    message.clear();
    if (!typed.empty())
        openTypedPath();
    else
        openRow(selected);
}

void FileDialogModel::cancel()
{
    // Clearing chosen means a cancel leaves no path behind.
    chosen.clear();
    result = Outcome::Cancelled;
}

void FileDialogModel::moveSelection(int to)
{
    typed.clear();
    if (entries.empty())
        return;
    selected = std::clamp(to, 0, static_cast<int>(entries.size()) - 1);
    keepSelectionVisible();
}

void FileDialogModel::keepSelectionVisible()
{
    if (selected >= 0) {
        if (selected < first)
            first = selected;
        else if (selected >= first + pageRows)
            first = selected - pageRows + 1;
    }
    first = std::clamp(first, 0, maxFirst());
}

// The last first-row that still fills a page; 0 when every row fits.
int FileDialogModel::maxFirst() const { return std::max(0, static_cast<int>(entries.size()) - pageRows); }

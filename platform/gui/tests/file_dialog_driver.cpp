/*
 * Drives a file dialog for a test over X11. The constructor opens its own display connection and
 * starts a thread. That thread waits for a viewable top-level window with the given title and runs
 * the test's script against it, through key, type, click and closeWindow. It then waits for the
 * window to go, first asking it to close and at last destroying it. finish joins the thread and
 * tells whether a problem was recorded. The destructor also restores the X error handler that was
 * replaced.
 */
#include "file_dialog_driver.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <unistd.h>

#include "x11_support.h"
#include <X11/XKBlib.h>
#include <X11/Xutil.h>

namespace guitest {
namespace {

using Clock = std::chrono::steady_clock;
// How long run waits for the dialog to go, once after the script and once more after asking it to
// close.
constexpr auto kCloseTimeout = std::chrono::seconds(5);
constexpr auto kPoll = std::chrono::milliseconds(10);

// The connection is kept untyped; X casts it back to a Display for Xlib calls.
Display* X(void* d) { return static_cast<Display*>(d); }

int ignoreError(Display*, XErrorEvent*) { return 0; }

// Looks only at direct children of the root whose name equals title exactly, and counts one only
// while it is viewable. Returns 0 when none matches.
Window findMappedWindow(Display* display, const std::string& title)
{
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            XWindowAttributes a;
            if (title == name && XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

// The process id plus a counter shared by all drivers gives each dialog its own title, such as
// "Open impulse 4242.3", so one driver cannot find another's window.
std::string FileDialogDriver::uniqueTitle()
{
    static std::atomic<int> counter{0};
    return "Open impulse " + std::to_string(getpid()) + "." + std::to_string(++counter);
}

FileDialogDriver::FileDialogDriver(std::string t, Script script, int appearMs)
    : title(std::move(t)), appearTimeoutMs(appearMs)
{
    // Xlib's default handler ends the process on an error; ignoring errors lets requests against a
    // window that has gone fail quietly.
    previousErrorHandler = reinterpret_cast<void*>(XSetErrorHandler(ignoreError));
    // Connected on the test's thread; from here on only the script's thread uses it.
    connection = openX11Display();
    // The script is captured by copy, so the thread owns its own copy.
    thread = std::thread([this, script] { run(script); });
}

FileDialogDriver::~FileDialogDriver()
{
    finish();
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previousErrorHandler));
}

// A second call finds the thread no longer joinable and only reads problem; problem is read after
// the join, so it sees what the thread wrote.
bool FileDialogDriver::finish()
{
    if (thread.joinable())
        thread.join();
    return problem.empty();
}

void FileDialogDriver::run(Script script)
{
    Display* display = X(connection);
    if (!display) {
        problem = "no display";
        return;
    }
    const auto start = Clock::now();
    // Polls every 10 ms until the window shows or appearTimeoutMs has passed.
    while (!(dialog = findMappedWindow(display, title)) && Clock::now() - start < std::chrono::milliseconds(appearTimeoutMs))
        std::this_thread::sleep_for(kPoll);
    if (!dialog) {
        problem = "no dialog window appeared";
    } else {
        script(*this);
        // XSync waits until the server has handled every request the script made, before checking
        // whether the dialog is gone.
        XSync(display, False);
        auto closing = Clock::now();
        while (dialogStillThere() && Clock::now() - closing < kCloseTimeout)
            std::this_thread::sleep_for(kPoll);
        // Records the problem first, then asks the window to close as a window manager would,
        // waits again, and destroys the window if it still stays.
        if (dialogStillThere()) {
            problem = "the dialog was still open after the script";
            closeWindow();
            XSync(display, False);
            closing = Clock::now();
            while (dialogStillThere() && Clock::now() - closing < kCloseTimeout)
                std::this_thread::sleep_for(kPoll);
            if (dialogStillThere())
                XDestroyWindow(display, dialog);
        }
    }
    // The connection is closed on the thread that used it, and cleared so it is not used again.
    XCloseDisplay(display);
    connection = nullptr;
}

// Compares window ids, so a different window that reuses the title counts as gone.
bool FileDialogDriver::dialogStillThere() const { return findMappedWindow(X(connection), title) == dialog; }

// Sends a press and then a release straight to the dialog; XFlush pushes both out without waiting
// for the server.
void FileDialogDriver::sendKey(unsigned long keysym, unsigned int state)
{
    Display* display = X(connection);
    XEvent e = {};
    e.xkey.type = KeyPress;
    e.xkey.display = display;
    e.xkey.window = dialog;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.keycode = XKeysymToKeycode(display, keysym);
    e.xkey.state = state;
    e.xkey.same_screen = True;
    XSendEvent(display, dialog, False, KeyPressMask, &e);
    e.xkey.type = KeyRelease;
    XSendEvent(display, dialog, False, KeyReleaseMask, &e);
    XFlush(display);
}

void FileDialogDriver::key(unsigned long keysym) { sendKey(keysym, 0); }

void FileDialogDriver::type(const std::string& text)
{
    Display* display = X(connection);
    for (char c : text) {
        // Latin-1 keysyms are the characters' own codes; a character on the shifted level of
        // its key ("_", "~") is sent with Shift.
        const KeySym sym = static_cast<unsigned char>(c);
        const KeyCode code = XKeysymToKeycode(display, sym);
        // When the keysym has no key, code is 0 and the character goes out without Shift.
        const bool shifted = code && XkbKeycodeToKeysym(display, code, 0, 0) != sym;
        sendKey(sym, shifted ? ShiftMask : 0);
    }
}

// Both events carry the caller's timeMs. The release also sets Button1Mask, since button 1 is down
// at the moment a real release happens.
void FileDialogDriver::click(int x, int y, unsigned long timeMs)
{
    Display* display = X(connection);
    XEvent e = {};
    e.xbutton.display = display;
    e.xbutton.window = dialog;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    e.xbutton.time = timeMs;
    e.xbutton.type = ButtonPress;
    XSendEvent(display, dialog, False, ButtonPressMask, &e);
    e.xbutton.type = ButtonRelease;
    e.xbutton.state = Button1Mask;
    XSendEvent(display, dialog, False, ButtonReleaseMask, &e);
    XFlush(display);
}

void FileDialogDriver::closeWindow()
{
    // What a window manager sends when the user closes the window.
    Display* display = X(connection);
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = dialog;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, XSendEvent delivers the message to the client that created the
    // window.
    XSendEvent(display, dialog, False, NoEventMask, &e);
    XFlush(display);
}

} // namespace guitest

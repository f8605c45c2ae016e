// The open-file dialog on Linux: a top-level X11 window on a display connection of its own,
// with its own event loop on the calling (editor) thread until the user has chosen or
// cancelled. The host's windows are not redrawn meanwhile; no lock is held, so the audio
// thread runs on.
#include "file_dialog.h"
#include "file_dialog_view.h"
#include "native_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "x11_support.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

// Exposure, keys, button press and release, drags with the left button held, and structure events:
// resize, map and destroy.
constexpr long kDialogEvents = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                               Button1MotionMask | StructureNotifyMask;
// X reports the wheel as buttons 4 and 5; each step scrolls three rows.
constexpr unsigned int kWheelUp = 4;
constexpr unsigned int kWheelDown = 5;
constexpr int kWheelRows = 3;
// Compared against X event timestamps, which are in milliseconds.
constexpr Time kDoubleClickMs = 400;
constexpr char kClassName[] = "mirox-file-dialog";
constexpr char kClassTitle[] = "MiroxFileDialog";

struct KeyBinding {
    KeySym sym;
    DialogKey key;
};
// The main keys and their keypad twins map to the same DialogKey; any key not listed here goes to
// textOfSym as text.
constexpr KeyBinding kKeyBindings[] = {
    {XK_Up, DialogKey::Up},           {XK_KP_Up, DialogKey::Up},
    {XK_Down, DialogKey::Down},       {XK_KP_Down, DialogKey::Down},
    {XK_Page_Up, DialogKey::PageUp},  {XK_KP_Page_Up, DialogKey::PageUp},
    {XK_Page_Down, DialogKey::PageDown}, {XK_KP_Page_Down, DialogKey::PageDown},
    {XK_Home, DialogKey::Home},       {XK_KP_Home, DialogKey::Home},
    {XK_End, DialogKey::End},         {XK_KP_End, DialogKey::End},
    {XK_Return, DialogKey::Enter},    {XK_KP_Enter, DialogKey::Enter},
    {XK_BackSpace, DialogKey::Backspace},
    {XK_Escape, DialogKey::Escape},
};

// Linear search; key is left untouched when sym has no binding.
bool keyOfSym(KeySym sym, DialogKey& key)
{
    for (const auto& binding : kKeyBindings)
        if (binding.sym == sym) {
            key = binding.key;
            return true;
        }
    return false;
}

// The character a key types, as UTF-8: Latin-1 keysyms are their own code points, Unicode
// keysyms carry theirs; every other key types nothing.
std::string textOfSym(KeySym sym)
{
    // Example: keysym 0xE9 is U+00E9 and becomes the two bytes C3 A9; the Unicode keysym 0x10020AC
    // is U+20AC and becomes E2 82 AC.
    unsigned long cp = 0;
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        cp = sym;
    else if ((sym & 0xFF000000UL) == 0x01000000UL)
        cp = sym & 0x00FFFFFFUL;
    // Control characters, DEL, code points past U+10FFFF and surrogates give an empty string, as
    // do keys outside both ranges, since cp stays 0.
    if (cp < 0x20 || cp == 0x7F || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {};
    std::string out;
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// The top-level window that holds w (the child of the root on its way up), 0 when w is no
// window of this display. Errors are caught by the caller's trap.
Window topLevelOf(Display* display, Window w)
{
    // Climbs parent by parent until the parent is the root. The depth cap of 64 ends the walk on a
    // deep or cyclic chain, and a failed XQueryTree gives 0.
    for (int depth = 0; w && depth < 64; ++depth) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &count))
            return 0;
        // XQueryTree hands back a list of children that the caller must free, even though only the
        // parent is needed.
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return w;
        w = parent;
    }
    return 0;
}

class DialogWindow {
public:
    DialogWindow(Display* d, const FileDialogRequest& request, FileDialogModel& m)
        : display(d), model(m), canvas(kFileDialogWidth, kFileDialogHeight)
    {
        const int screen = DefaultScreen(display);
        const Window root = RootWindow(display, screen);
        // parentWindow carries an X window id in a pointer; without one there is no owner, and the
        // dialog is centred on the screen.
        const Window owner =
            request.parentWindow ? topLevelOf(display, static_cast<Window>(reinterpret_cast<uintptr_t>(request.parentWindow)))
                                 : 0;
        int x = (DisplayWidth(display, screen) - kFileDialogWidth) / 2;
        int y = (DisplayHeight(display, screen) - kFileDialogHeight) / 2;
        XWindowAttributes ownerArea;
        Window unused;
        // When the owner is known and the translation succeeds, the spot centred over the owner,
        // in root coordinates, replaces the screen centre and is clamped to non-negative.
        if (owner && XGetWindowAttributes(display, owner, &ownerArea) &&
            XTranslateCoordinates(display, owner, root, (ownerArea.width - kFileDialogWidth) / 2,
                                  (ownerArea.height - kFileDialogHeight) / 2, &x, &y, &unused)) {
            x = std::max(0, x);
            y = std::max(0, y);
        }
        XSetWindowAttributes attributes = {};
        attributes.event_mask = kDialogEvents;
        attributes.background_pixel = WhitePixel(display, screen);
        // Created at the canvas's starting size; ConfigureNotify later follows the real size.
        window = XCreateWindow(display, root, x, y, kFileDialogWidth, kFileDialogHeight, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWEventMask | CWBackPixel, &attributes);
        describe(request, owner);
        presenter = std::make_unique<X11CanvasPresenter>(display, window);
        // Before any event: a click that arrives ahead of the first drawing must find the
        // rows where they will be drawn.
        relayout();
        XMapRaised(display, window);
    }

    // The presenter goes first, while the window it draws into still exists. XDestroyWindow is
    // skipped once DestroyNotify was seen, and XSync flushes the requests before the caller closes
    // the display.
    ~DialogWindow()
    {
        presenter.reset();
        if (!destroyed)
            XDestroyWindow(display, window);
        XSync(display, False);
    }

    // Waits for one event, then handles all that are already queued before drawing, so a burst of
    // events costs one redraw. The loop ends as soon as the model leaves Open, even with events
    // still queued.
    void run()
    {
        while (model.outcome() == FileDialogModel::Outcome::Open) {
            XEvent e;
            XNextEvent(display, &e);
            handle(e);
            while (model.outcome() == FileDialogModel::Outcome::Open && XPending(display) > 0) {
                XNextEvent(display, &e);
                handle(e);
            }
            if (needsDrawing)
                draw();
        }
    }

private:
    // Title, class and the hints that make window managers treat it as a dialog of the host.
    void describe(const FileDialogRequest& request, Window owner)
    {
        // XStoreName sets the legacy title; _NET_WM_NAME carries the same bytes as UTF-8 for
        // window managers that read it.
        XStoreName(display, window, request.title.c_str());
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(request.title.data()),
                        static_cast<int>(request.title.size()));
        XClassHint classHint;
        // XClassHint wants non-const char pointers, so the constants are copied into strings
        // first.
        std::string name = kClassName, title = kClassTitle;
        classHint.res_name = name.data();
        classHint.res_class = title.data();
        XSetClassHint(display, window, &classHint);

        // InputHint with input True asks the window manager to give this window keyboard focus.
        XWMHints hints = {};
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = NormalState;
        XSetWMHints(display, window, &hints);
        XSizeHints size = {};
        size.flags = PMinSize | PSize | PPosition;
        size.min_width = kFileDialogMinWidth;
        size.min_height = kFileDialogMinHeight;
        XSetWMNormalHints(display, window, &size);

        // With WM_DELETE_WINDOW announced, the title bar's close arrives as a ClientMessage that
        // handle turns into a cancel, rather than the window being destroyed.
        deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteWindow, 1);
        const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
        // Transient-for and modal state only make sense with a host window to tie them to.
        if (owner) {
            XSetTransientForHint(display, window, owner);
            const Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
            XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&modal), 1);
        }
    }

    // Tells the model how many rows fit, so its paging and scrolling agree with what is drawn.
    FileDialogLayout relayout()
    {
        const FileDialogLayout layout = layoutFileDialog(canvas.width(), canvas.height());
        model.setVisibleRows(layout.visibleRows());
        return layout;
    }

    void draw()
    {
        drawFileDialog(model, relayout(), canvas);
        presenter->present(canvas);
        needsDrawing = false;
    }

    void handle(XEvent& e)
    {
        // Events for any other window on this connection are ignored.
        if (e.xany.window != window)
            return;
        switch (e.type) {
        case Expose:
            // count 0 marks the last Expose of a series, so one redraw covers the whole series.
            if (e.xexpose.count == 0)
                needsDrawing = true;
            break;
        case MapNotify:
            // The user types into the dialog at once; a refusal (not viewable yet, or a
            // window manager that decides focus itself) is harmless and caught by the trap.
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
            needsDrawing = true;
            break;
        case ConfigureNotify:
            // ConfigureNotify also comes for moves; only a change of size replaces the canvas, at
            // least 1x1.
            if (e.xconfigure.width != canvas.width() || e.xconfigure.height != canvas.height()) {
                canvas = Canvas(std::max(1, e.xconfigure.width), std::max(1, e.xconfigure.height));
                relayout();
                needsDrawing = true;
            }
            break;
        case KeyPress:
            keyPressed(e.xkey);
            break;
        case ButtonPress:
            buttonPressed(e.xbutton);
            break;
        case ButtonRelease:
            if (e.xbutton.button == Button1)
                draggingBar = false;
            break;
        case MotionNotify:
            // Motion is followed only after a press on the scroll bar and while the left button is
            // held.
            if (draggingBar && (e.xmotion.state & Button1Mask))
                mouseOnBar(CPoint(e.xmotion.x, e.xmotion.y));
            break;
        case ClientMessage:
            // Only a 32-bit message naming WM_DELETE_WINDOW cancels.
            if (e.xclient.format == 32 && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow)
                model.cancel();
            break;
        case DestroyNotify:
            // Marks the window as gone so the destructor doesn't destroy it a second time.
            destroyed = true;
            model.cancel();
            break;
        default:
            break;
        }
    }

    void keyPressed(XKeyEvent& e)
    {
        char buffer[32];
        KeySym sym = NoSymbol;
        // Used for the keysym with Shift and similar modifiers applied; the text in buffer is not
        // used.
        XLookupString(&e, buffer, sizeof(buffer), &sym, nullptr);
        DialogKey key;
        if (keyOfSym(sym, key))
            model.key(key);
        else if (!(e.state & (ControlMask | Mod1Mask)))
            model.type(textOfSym(sym));
        else
            return;
        needsDrawing = true;
    }

    void buttonPressed(const XButtonEvent& e)
    {
        if (e.button == kWheelUp || e.button == kWheelDown) {
            model.scroll(e.button == kWheelUp ? -kWheelRows : kWheelRows);
            needsDrawing = true;
            return;
        }
        if (e.button != Button1)
            return;
        // Computed from the canvas size, the same way drawing does, so the hit matches the
        // picture.
        const FileDialogLayout layout = layoutFileDialog(canvas.width(), canvas.height());
        const FileDialogHit hit = hitFileDialog(model, layout, CPoint(e.x, e.y));
        switch (hit.kind) {
        case FileDialogHit::Row:
            // A second press on the same row within 400 ms opens it. Example: row 3 at 1000 ms,
            // then row 3 at 1300 ms, activates. lastClickRow then goes back to -1, so a third
            // press starts a new pair.
            if (hit.row == lastClickRow && e.time - lastClickTime <= kDoubleClickMs) {
                model.activate(hit.row);
                lastClickRow = -1;
            } else {
                model.select(hit.row);
                lastClickRow = hit.row;
                lastClickTime = e.time;
            }
            break;
        case FileDialogHit::ScrollBar:
            // Further motion with the left button held keeps scrolling through mouseOnBar.
            draggingBar = true;
            model.scrollTo(hit.fraction);
            break;
        case FileDialogHit::Open:
            model.accept();
            break;
        case FileDialogHit::Cancel:
            model.cancel();
            break;
        case FileDialogHit::Nothing:
            break;
        }
        needsDrawing = true;
    }

    void mouseOnBar(CPoint where)
    {
        const FileDialogLayout layout = layoutFileDialog(canvas.width(), canvas.height());
        const CRect& bar = layout.scrollBar;
        // The same fraction as hitFileDialog; a pointer dragged above or below the bar gives a
        // value outside 0..1.
        model.scrollTo(double(where.v - bar.top) / std::max(1, bar.height() - 1));
        needsDrawing = true;
    }

    Display* display;
    // The caller's model, which must outlive this window; the loop ends when the model's outcome
    // leaves Open.
    FileDialogModel& model;
    Canvas canvas;
    Window window = 0;
    Atom deleteWindow = 0;
    std::unique_ptr<X11CanvasPresenter> presenter;
    bool needsDrawing = true;
    bool destroyed = false;
    bool draggingBar = false;
    int lastClickRow = -1;
    Time lastClickTime = 0;
};

} // namespace

bool runOpenFileDialog(const FileDialogRequest& request, std::string& chosenPath)
{
    // Cleared first, so every false return leaves an empty path.
    chosenPath.clear();
    // Headless runs (tools, tests rendering editors) must never block on a window nobody sees.
    const char* offscreen = std::getenv(kOffscreenVariable);
    // Any non-empty value of the variable counts as offscreen.
    if (offscreen && *offscreen)
        return false;
    Display* display = openX11Display();
    if (!display)
        return false;
    // Built before the window, which keeps a reference to it, and read after the window is gone.
    FileDialogModel model(request);
    {
        // For the dialog's whole life: a bad parent id or a refused focus must not end the host.
        X11ErrorTrap trap(display);
        // The window's scope ends inside the trap's, so its destructor still runs under the trap
        // and before the display closes.
        DialogWindow window(display, request, model);
        window.run();
    }
    XCloseDisplay(display);
    // Only a choice gives true; a cancel, a closed window or a destroyed one all give false.
    if (model.outcome() != FileDialogModel::Outcome::Chosen)
        return false;
    chosenPath = model.chosenPath();
    return true;
}

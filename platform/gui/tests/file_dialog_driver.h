// Drives a running open-file dialog from another thread as a user would: finds its window by
// title on a display connection of its own and sends it keys, clicks and a close request.
// Only events sent to that window are used, so other windows on the display do not matter.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace guitest {

class FileDialogDriver {
public:
    using Script = std::function<void(FileDialogDriver&)>;

    // A title no other window has, for the dialog to be driven.
    static std::string uniqueTitle();

    // Starts the thread: it waits for a mapped top-level window of this title, runs the
    // script on it, then waits for the dialog to close. Construct it before the dialog runs:
    // it sets an X error handler that ignores the errors of looking at windows that are
    // going away (the handler is process-wide; the dialog keeps and restores it).
    FileDialogDriver(std::string title, Script script, int appearTimeoutMs = kAppearTimeoutMs);
    static constexpr int kAppearTimeoutMs = 10000;
    ~FileDialogDriver();

    // Waits for the thread. False, with failure() saying why, when no dialog appeared or when
    // it was still open after the script (it is then closed, so that the test goes on).
    bool finish();
    const std::string& failure() const { return problem; }

    // Steps for the script. Keys are X keysyms (X11/keysym.h); text is typed character by
    // character (printable ASCII); times are the events' timestamps in milliseconds.
    void key(unsigned long keysym);
    void type(const std::string& text);
    void click(int x, int y, unsigned long timeMs);
    void closeWindow();
    // The dialog's window and the display connection the script runs on (Window, Display*).
    unsigned long window() const { return dialog; }
    void* display() const { return connection; }

private:
    void run(Script script);
    void sendKey(unsigned long keysym, unsigned int state);
    bool dialogStillThere() const;

    std::string title;
    int appearTimeoutMs;
    std::thread thread;
    void* connection = nullptr;
    unsigned long dialog = 0;
    std::string problem;
    void* previousErrorHandler = nullptr;
};

} // namespace guitest

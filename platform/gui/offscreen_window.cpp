/*
 * Picks a frame's window: a headless one that writes each presented canvas to the PNG file named
 * by kOffscreenVariable, or else the platform's child window.
 */
#include "native_window.h"

#include <cstdlib>
#include <string>

namespace {

class OffscreenWindow : public NativeWindow {
public:
    explicit OffscreenWindow(std::string file) : path(std::move(file)) {}
    void present(const Canvas& canvas) override { writePngFile(canvas.pixels(), path.c_str()); }

private:
    std::string path;
};

} // namespace

std::unique_ptr<NativeWindow> createFrameWindow(void* parent, int width, int height, WindowEvents* events)
{
    const char* offscreen = std::getenv(kOffscreenVariable);
    // An empty variable counts as unset.
    if (offscreen && *offscreen)
        return std::make_unique<OffscreenWindow>(offscreen);
    if (!parent)
        return nullptr;
    return createPlatformWindow(parent, width, height, events);
}

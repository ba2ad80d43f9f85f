#pragma once
#include "platform/WinTypes.h"

struct _XDisplay;
struct __GLXcontextRec;
struct __GLXFBConfigRec;

namespace platform::window {

// An OpenGL context drawing into one native window over a display connection of its own, so it
// can be used from whichever thread holds its owner's lock: every user makes it current, works
// and releases it again before the lock is let go.
class GlxWindowContext {
public:
    static constexpr int kCreated = 1;
    static constexpr int kNotNow = 0;        // the window or the display is not there now
    static constexpr int kUnsupported = -30; // the server offers no usable OpenGL for this window

    GlxWindowContext() = default;
    ~GlxWindowContext();
    GlxWindowContext(const GlxWindowContext&) = delete;
    GlxWindowContext& operator=(const GlxWindowContext&) = delete;

    // A double-buffered RGBA context for the window's own visual, with a depth buffer of at least
    // depthBits when one is offered; on success it is current on the calling thread and GLEW is
    // initialised.
    int Create(HWND window, int depthBits);
    void Destroy();

    // false when the window is gone; width and height, when given, receive its current size.
    bool MakeCurrent(int* width = nullptr, int* height = nullptr);
    void ReleaseCurrent();
    void SwapBuffers();
    // The window's current size; false when the window is gone.
    bool WindowSize(int* width, int* height) const;

    HWND window() const { return window_; }
    bool valid() const { return context_ != nullptr; }

private:
    _XDisplay* display_ = nullptr;
    HWND window_ = 0;
    __GLXcontextRec* context_ = nullptr;
};

// True when an OpenGL version text ("2.1 Mesa 22.3.6", "4.5 (Compatibility Profile) ...") names at
// least major.minor; false for a missing or unreadable text.
bool GlVersionAtLeast(const char* versionText, int major, int minor);

// True when an OpenGL renderer text names a software rasteriser (Mesa's llvmpipe, softpipe or
// swrast, as under Xvfb): there every pixel of OpenGL is drawn by the CPU, and the video
// renderer is better off with images.
bool IsSoftwareRasteriser(const char* rendererText);
// TARSEL_SOFTWARE_OPENGL=1 in the environment keeps the OpenGL video renderer on a software
// rasteriser all the same (for tests of that renderer, or a machine where it serves better).
bool SoftwareOpenGlAllowed();

} // namespace platform::window

/*
 * Binds an OpenGL context to an existing X window over a display connection of its own. Create
 * opens the connection, finds a framebuffer configuration that fits the window's visual, and on
 * success leaves the context current with the GLEW entry points loaded. A frame then runs
 * MakeCurrent, the drawing, SwapBuffers and ReleaseCurrent; the release matters because a context
 * can be current in only one thread at a time. The free functions at the end judge a driver by its
 * strings and the environment.
 */
#include "platform/window/GlxWindowContext.h"

#include "platform/window/XlibSupport.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <mutex>

namespace platform::window {
namespace {

// GLEW keeps its entry points in globals; every context here comes from the same driver, so
// one initialisation at a time is enough.
std::mutex g_glewMutex;

// A context can only draw to the window if its configuration has the window's visual, so the
// candidates are searched for that ID. The depth size is a minimum, and null means no match.
GLXFBConfig ConfigForVisual(Display* display, VisualID visual, int depthBits) {
    const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE,
                              GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, GLX_DEPTH_SIZE, depthBits, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    GLXFBConfig chosen = nullptr;
    for (int i = 0; configs && i < count && !chosen; ++i) {
        int id = 0;
        if (glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &id) == Success &&
            static_cast<VisualID>(id) == visual)
            chosen = configs[i];
    }
    // This frees only the array; the chosen handle stays usable while the display is open.
    if (configs)
        XFree(configs);
    return chosen;
}

} // namespace

GlxWindowContext::~GlxWindowContext() { Destroy(); }

// Conditions that may pass, such as a missing window or display, give kNotNow; those that lie with
// the server's GLX or the visual give kUnsupported.
int GlxWindowContext::Create(HWND window, int depthBits) {
    Destroy();
    if (window == 0)
        return kNotNow;
    display_ = OpenOwnDisplay();
    if (!display_)
        return kNotNow;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, static_cast<Window>(window), &attributes)) {
        Destroy();
        return kNotNow;
    }
    int errorBase = 0, eventBase = 0, major = 0, minor = 0;
    // Framebuffer configurations and glXCreateNewContext arrived with GLX 1.3, so 1.2 is refused
    // and 1.4 passes.
    if (!glXQueryExtension(display_, &errorBase, &eventBase) || !glXQueryVersion(display_, &major, &minor) ||
        major < 1 || (major == 1 && minor < 3)) {
        Destroy();
        return kUnsupported;
    }
    const VisualID visual = XVisualIDFromVisual(attributes.visual);
    GLXFBConfig config = ConfigForVisual(display_, visual, depthBits);
    // A request for 24 depth bits that finds nothing is repeated with 0, so the context may have
    // no depth buffer.
    if (!config && depthBits > 0)
        config = ConfigForVisual(display_, visual, 0);
    if (!config) {
        Destroy();
        return kUnsupported;
    }
    context_ = glXCreateNewContext(display_, config, GLX_RGBA_TYPE, nullptr, True);
    if (!context_) {
        Destroy();
        return kNotNow;
    }
    // MakeCurrent binds and queries window_, so it must be set first.
    window_ = window;
    if (!MakeCurrent()) {
        Destroy();
        return kNotNow;
    }
    {
        std::lock_guard<std::mutex> lock(g_glewMutex);
        // Makes GLEW load entry points even when the driver does not list their extensions.
        glewExperimental = GL_TRUE;
        glewInit(); // an error here only means some extension entry points stay unset
        // Drops an error glewInit may have raised, which a caller's later glGetError would take
        // for its own.
        glGetError();
    }
    return kCreated;
}

// Works from any stage of a partial Create and can be repeated, since the handles are cleared. The
// context must go before the connection it belongs to.
void GlxWindowContext::Destroy() {
    if (display_) {
        if (context_) {
            if (glXGetCurrentContext() == context_)
                glXMakeCurrent(display_, None, nullptr);
            glXDestroyContext(display_, context_);
        }
        XCloseDisplay(display_);
    }
    display_ = nullptr;
    context_ = nullptr;
    window_ = 0;
}

bool GlxWindowContext::MakeCurrent(int* width, int* height) {
    if (!display_ || !context_)
        return false;
    if (!glXMakeCurrent(display_, static_cast<GLXDrawable>(window_), context_))
        return false;
    // A window destroyed meanwhile only shows up as an error on the round trip.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, static_cast<Window>(window_), &attributes))
        return false;
    if (width)
        *width = attributes.width;
    if (height)
        *height = attributes.height;
    return true;
}

// Leaves a different context that is current on this thread alone.
void GlxWindowContext::ReleaseCurrent() {
    if (display_ && context_ && glXGetCurrentContext() == context_)
        glXMakeCurrent(display_, None, nullptr);
}

void GlxWindowContext::SwapBuffers() {
    if (display_ && context_)
        glXSwapBuffers(display_, static_cast<GLXDrawable>(window_));
}

// Needs only the display, not a current context; unlike in MakeCurrent, both pointers must be
// non-null.
bool GlxWindowContext::WindowSize(int* width, int* height) const {
    if (!display_)
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, static_cast<Window>(window_), &attributes))
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool IsSoftwareRasteriser(const char* rendererText) {
    if (!rendererText)
        return false;
    std::string text(rendererText);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (text.find(name) != std::string::npos)
            return true;
    return false;
}

bool SoftwareOpenGlAllowed() {
    const char* value = std::getenv("TARSEL_SOFTWARE_OPENGL");
    return value && std::strcmp(value, "1") == 0;
}

// Compares major before minor: against 2.0, "3.1" passes and "1.5" fails. Text that does not start
// with two dotted numbers, such as "OpenGL ES 3.2", counts as too old.
bool GlVersionAtLeast(const char* versionText, int major, int minor) {
    if (!versionText)
        return false;
    int readMajor = 0, readMinor = 0;
    if (std::sscanf(versionText, "%d.%d", &readMajor, &readMinor) != 2)
        return false;
    return readMajor > major || (readMajor == major && readMinor >= minor);
}

} // namespace platform::window

#pragma once
#include "platform/WinTypes.h"
#include "platform/window/I420Layout.h"

#include <cstdint>
#include <memory>

namespace platform::window {

// One way of putting I420 pictures into a native window. A renderer is made, used and destroyed
// under its owner's lock, possibly from different threads, so it keeps its own display
// connection and never touches thread-local state.
class VideoRenderer {
public:
    // Results of Create.
    static constexpr int kCreated = 1;
    static constexpr int kNotNow = 0;       // try again on a later pass
    static constexpr int kUnsupported = -30; // this kind cannot work here: fall back

    virtual ~VideoRenderer() = default;
    virtual int Create(HWND window, int pictureWidth, int pictureHeight) = 0;
    // Shows the picture scaled to the window's current size, its colours as its description says;
    // 0 drawn, -1 not drawn (the window is gone, or the planes are unusable). pictureChanged false
    // means the last picture again: a renderer may then skip work and only repaint now and then, so
    // content lost to exposure comes back.
    virtual int DrawPlanes(const I420Planes& picture, bool pictureChanged) = 0;
    // The same for a packed I420 buffer of the layout and description.
    int Draw(const uint8_t* picture, const I420Layout& layout, bool pictureChanged, const PictureColour& colour = {}) {
        if (!picture || layout.empty())
            return -1;
        return DrawPlanes(I420Planes::Of(picture, layout, colour), pictureChanged);
    }
    virtual void Destroy() = 0;
    // Which way the pictures go now, for figures and diagnostics: "opengl", "shared image",
    // "xlib image", or "" before creation.
    virtual const char* Way() const = 0;
};

// The renderer families in the order the players try them: the accelerated one first, the image
// path when it reports kUnsupported.
enum class RendererKind {
    Accelerated = 2, // OpenGL through GLX
    Image = 1,       // MIT-SHM or plain Xlib images of RGB565 pictures
};

std::unique_ptr<VideoRenderer> MakeRenderer(RendererKind kind);

// True while the window exists on the display (no error when it was destroyed meanwhile).
bool WindowExists(HWND window);

} // namespace platform::window

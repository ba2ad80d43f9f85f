#pragma once
#include "platform/window/GlxWindowContext.h"
#include "platform/window/VideoRenderer.h"

namespace platform::window {

// The accelerated path: the three planes go to the GPU as they are and the shader converts them by
// their description and scales them onto the window's client area inset by one pixel, as measured
// when the renderer was made.
class GlRenderer final : public VideoRenderer {
public:
    // The window's background around the picture (opaque 0x0993EE).
    static constexpr unsigned kClearColour = 0xFF0993EE;

    ~GlRenderer() override;
    // 1 ready; 0 window or display not there now, or no context could be made; -30 when the
    // server has no usable OpenGL for the window, its OpenGL is a software rasteriser (unless
    // SoftwareOpenGlAllowed), or no program and textures can be made.
    int Create(HWND window, int pictureWidth, int pictureHeight) override;
    int DrawPlanes(const I420Planes& picture, bool pictureChanged) override;
    void Destroy() override;
    const char* Way() const override { return context_.valid() ? "opengl" : ""; }

    // 0 drawn (or nothing to draw on); -1 for a vanished window, a non-positive size or stride,
    // or a null plane.
    int DrawPlanes(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int chromaStride, int width,
                   int height, const PictureColour& colour = {});

private:
    // The program that converts pictures of the description, in use; false (the last one kept)
    // when it cannot be built.
    bool BuildProgram(const PictureColour& colour);

    GlxWindowContext context_;
    unsigned program_ = 0;
    unsigned textures_[3] = {};
    int positionLocation_ = -1;
    int texCoordLocation_ = -1;
    PictureColour programColour_; // the description the program converts
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    int targetX_ = 0, targetY_ = 0, targetWidth_ = 0, targetHeight_ = 0;
    int createdWidth_ = 0, createdHeight_ = 0; // the window's size at creation
};

} // namespace platform::window

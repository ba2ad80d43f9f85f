#pragma once
#include "platform/window/ScaledPictureConverter.h"
#include "platform/window/VideoRenderer.h"

#include <cstdint>
#include <memory>

namespace platform::window {

// The fall-back path: pictures converted on the CPU to RGB565 and put as images. With MIT-SHM
// the picture goes through a shared-memory image of the window's inset size, made again when the
// window is resized (mode 2);
// without it, through a plain Xlib image of the window's current inset size (mode 3). Creation
// always ends in a usable mode while the window exists. Conversion and scaling are one pass over
// the image's pixels (nearest neighbour), so a draw costs what the window shows, not what the
// picture holds.
class ImageRenderer final : public VideoRenderer {
public:
    enum Mode {
        kModeNone = 0,
        kModeYuy2 = 1,   // a packed 4:2:2 overlay image: needs an image port this build has none of
        kModeRgb565 = 2, // shared-memory image
        kModeXlib = 3,   // plain Xlib image
    };

    explicit ImageRenderer(bool allowSharedMemory = true);
    ~ImageRenderer() override;
    // kCreated in any mode; kNotNow when the window or the display is not there; kUnsupported for
    // a visual that takes neither 16-bit 565 nor 32-bit 888 pixels.
    int Create(HWND window, int pictureWidth, int pictureHeight) override;
    int DrawPlanes(const I420Planes& picture, bool pictureChanged) override;
    void Destroy() override;
    const char* Way() const override;

    // Mode 2, for packed planes of the picture size, BT.601 video range: 0 drawn, -9 without a
    // surface, -3 when the surface is not usable. Null planes put the last picture again.
    int Blit(const uint8_t* y, int width, const uint8_t* u, const uint8_t* v);
    // Mode 3, the same: 0, also when the window is gone (nothing is drawn then).
    int DrawXlib(const uint8_t* y, const uint8_t* u, const uint8_t* v);

    int mode() const { return mode_; }
    bool ready() const { return ready_; }

private:
    struct XState;
    void SizePicture(int width, int height);
    // Converts and scales the picture into an image's pixels in the visual's format.
    void ConvertScaled(const I420Planes& picture, uint8_t* pixels, int width, int height, int bytesPerLine);
    // The picture put by mode 2 or 3; an unusable one puts the last picture again.
    int BlitPlanes(const I420Planes& picture);
    int DrawXlibPlanes(const I420Planes& picture);
    void ReleaseSurface();
    // Mode 2: a shared image of the given size, attached; false (nothing kept) when there is none.
    bool CreateSurface(int width, int height);
    // Mode 2: a new shared image when the window's inset size has changed since the last draw.
    void FollowWindowSize();
    // Mode 2: until the server has read the pixels of the last put (or the window is gone).
    void WaitForPut();
    static constexpr int kPutWaitMs = 200;

    std::unique_ptr<XState> x_;
    bool allowSharedMemory_;
    int mode_ = kModeNone;
    bool ready_ = false;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    bool imageHoldsPicture_ = false; // the image shows the last picture drawn: a repaint only puts it
    bool repaintOnly_ = false;       // set by DrawPlanes around DrawXlibPlanes for the last picture again
    ScaledPictureConverter conversion_;
};

} // namespace platform::window

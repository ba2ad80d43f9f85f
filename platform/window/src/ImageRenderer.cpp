#include "platform/window/ImageRenderer.h"

#include "XlibSupport.h"

#include "platform/window/ColourConversion.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <mutex>

namespace platform::window {
namespace {

// 565 to 0x00RRGGBB by bit replication, so full white stays full white.
const uint32_t* Rgb565To888() {
    static uint32_t table[65536];
    static std::once_flag once;
    std::call_once(once, [] {
        for (uint32_t p = 0; p < 65536; ++p) {
            const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
            table[p] = (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
        }
    });
    return table;
}

} // namespace

struct ImageRenderer::XState {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    int bytesPerPixel = 0;
    // Mode 2: the shared image, sized once to the inset window.
    XImage* surface = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;
    // Mode 3: the memory image, kept while the inset client size stays.
    XImage* memory = nullptr;
    std::vector<uint8_t> memoryPixels;
};

ImageRenderer::ImageRenderer(bool allowSharedMemory) : allowSharedMemory_(allowSharedMemory) {}

ImageRenderer::~ImageRenderer() { Destroy(); }

int ImageRenderer::Create(HWND window, int pictureWidth, int pictureHeight) {
    Destroy();
    if (window == 0)
        return kNotNow;
    x_ = std::make_unique<XState>();
    x_->display = OpenOwnDisplay();
    if (!x_->display) {
        Destroy();
        return kNotNow;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x_->display, static_cast<Window>(window), &attributes)) {
        Destroy();
        return kNotNow;
    }
    const Visual* visual = attributes.visual;
    const bool is565 = attributes.depth == 16 && visual->red_mask == 0xF800 && visual->green_mask == 0x07E0 &&
                       visual->blue_mask == 0x001F;
    const bool is888 = attributes.depth >= 24 && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                       visual->blue_mask == 0xFF;
    if (!is565 && !is888) {
        Destroy();
        return kUnsupported;
    }
    x_->window = static_cast<Window>(window);
    x_->visual = attributes.visual;
    x_->depth = attributes.depth;
    x_->bytesPerPixel = is565 ? 2 : 4;
    x_->gc = XCreateGC(x_->display, x_->window, 0, nullptr);
    SizeConversion(pictureWidth, pictureHeight);

    mode_ = kModeXlib;
    const int surfaceWidth = attributes.width - 2, surfaceHeight = attributes.height - 2;
    if (allowSharedMemory_ && XShmQueryExtension(x_->display) && surfaceWidth > 0 && surfaceHeight > 0) {
        x_->surface = XShmCreateImage(x_->display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, nullptr,
                                      &x_->segment, static_cast<unsigned>(surfaceWidth),
                                      static_cast<unsigned>(surfaceHeight));
        if (x_->surface && x_->surface->bits_per_pixel == x_->bytesPerPixel * 8) {
            const size_t bytes = static_cast<size_t>(x_->surface->bytes_per_line) * surfaceHeight;
            x_->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            if (x_->segment.shmid >= 0) {
                x_->segment.shmaddr = static_cast<char*>(shmat(x_->segment.shmid, nullptr, 0));
                if (x_->segment.shmaddr != reinterpret_cast<char*>(-1)) {
                    x_->surface->data = x_->segment.shmaddr;
                    x_->segment.readOnly = False;
                    std::memset(x_->segment.shmaddr, 0, bytes);
                    XErrorTrap trap;
                    x_->attached = XShmAttach(x_->display, &x_->segment) != 0;
                    XSync(x_->display, False);
                    x_->attached = x_->attached && !trap.failed();
                } else {
                    x_->segment.shmaddr = nullptr;
                }
                // Freed by the system once both sides have detached.
                shmctl(x_->segment.shmid, IPC_RMID, nullptr);
            }
        }
        if (x_->attached)
            mode_ = kModeRgb565;
        else
            ReleaseSurface();
    }
    ready_ = true;
    return kCreated;
}

void ImageRenderer::SizeConversion(int width, int height) {
    width = width > 0 ? width : 0;
    height = height > 0 ? height : 0;
    if (width == pictureWidth_ && height == pictureHeight_ && !conversion_.empty())
        return;
    pictureWidth_ = width;
    pictureHeight_ = height;
    conversion_.assign(static_cast<size_t>(width) * height * 3, 0);
    converted_ = false;
    mapTargetWidth_ = -1;
}

void ImageRenderer::Convert(const uint8_t* y, const uint8_t* u, const uint8_t* v) {
    ConvertI420ToRgb565(y, v, u, reinterpret_cast<uint16_t*>(conversion_.data()), pictureWidth_, pictureHeight_);
    converted_ = true;
}

void ImageRenderer::Scale(uint8_t* pixels, int width, int height, int bytesPerLine) {
    if (pictureWidth_ <= 0 || pictureHeight_ <= 0)
        return;
    if (mapTargetWidth_ != width) {
        columnMap_.resize(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x)
            columnMap_[static_cast<size_t>(x)] = static_cast<int>(static_cast<int64_t>(x) * pictureWidth_ / width);
        mapTargetWidth_ = width;
    }
    const uint16_t* source = reinterpret_cast<const uint16_t*>(conversion_.data());
    const uint32_t* expand = x_->bytesPerPixel == 4 ? Rgb565To888() : nullptr;
    for (int row = 0; row < height; ++row) {
        const int sourceRow = static_cast<int>(static_cast<int64_t>(row) * pictureHeight_ / height);
        const uint16_t* in = source + static_cast<ptrdiff_t>(sourceRow) * pictureWidth_;
        uint8_t* out = pixels + static_cast<ptrdiff_t>(row) * bytesPerLine;
        if (expand) {
            uint32_t* out32 = reinterpret_cast<uint32_t*>(out);
            for (int x = 0; x < width; ++x)
                out32[x] = expand[in[columnMap_[static_cast<size_t>(x)]]];
        } else if (width == pictureWidth_) {
            std::memcpy(out, in, static_cast<size_t>(width) * 2);
        } else {
            uint16_t* out16 = reinterpret_cast<uint16_t*>(out);
            for (int x = 0; x < width; ++x)
                out16[x] = in[columnMap_[static_cast<size_t>(x)]];
        }
    }
}

int ImageRenderer::Draw(const uint8_t* picture, const I420Layout& layout, bool pictureChanged) {
    if (!ready_ || !picture || layout.empty())
        return -1;
    // A picture of another size than the buffers were made for gets buffers of its own size.
    if (layout.width != pictureWidth_ || layout.height != pictureHeight_) {
        SizeConversion(layout.width, layout.height);
        pictureChanged = true;
    }
    const uint8_t* y = picture;
    const uint8_t* u = picture + layout.uOffset();
    const uint8_t* v = picture + layout.vOffset();
    if (!pictureChanged && converted_)
        y = u = v = nullptr;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x_->display, x_->window, &attributes))
        return -1;
    const int result = mode_ == kModeRgb565 ? Blit(y, layout.width, u, v) : DrawXlib(y, u, v);
    return result == 0 ? 0 : -1;
}

int ImageRenderer::Blit(const uint8_t* y, int width, const uint8_t* u, const uint8_t* v) {
    if (!x_ || !x_->surface || !x_->attached)
        return -9;
    if (width != pictureWidth_)
        return -3;
    if (y)
        Convert(y, u, v);
    Scale(reinterpret_cast<uint8_t*>(x_->surface->data), x_->surface->width, x_->surface->height,
          x_->surface->bytes_per_line);
    XShmPutImage(x_->display, x_->window, x_->gc, x_->surface, 0, 0, 1, 1, static_cast<unsigned>(x_->surface->width),
                 static_cast<unsigned>(x_->surface->height), False);
    // The shared pixels are written again by the next frame: wait until the server has read them.
    XSync(x_->display, False);
    return 0;
}

int ImageRenderer::DrawXlib(const uint8_t* y, const uint8_t* u, const uint8_t* v) {
    if (!x_ || !x_->display)
        return 0;
    if (y)
        Convert(y, u, v);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x_->display, x_->window, &attributes))
        return 0;
    const int width = attributes.width - 2, height = attributes.height - 2;
    if (width <= 0 || height <= 0)
        return 0;
    if (!x_->memory || x_->memory->width != width || x_->memory->height != height) {
        if (x_->memory) {
            x_->memory->data = nullptr;
            XDestroyImage(x_->memory);
        }
        const int bytesPerLine = width * x_->bytesPerPixel;
        x_->memoryPixels.assign(static_cast<size_t>(bytesPerLine) * height, 0);
        x_->memory = XCreateImage(x_->display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, 0,
                                  reinterpret_cast<char*>(x_->memoryPixels.data()), static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), x_->bytesPerPixel * 8, bytesPerLine);
        if (x_->memory && x_->memory->bits_per_pixel != x_->bytesPerPixel * 8) {
            x_->memory->data = nullptr;
            XDestroyImage(x_->memory);
            x_->memory = nullptr;
        }
        if (!x_->memory)
            return 0;
    }
    Scale(x_->memoryPixels.data(), width, height, x_->memory->bytes_per_line);
    XPutImage(x_->display, x_->window, x_->gc, x_->memory, 0, 0, 1, 1, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XSync(x_->display, False);
    return 0;
}

void ImageRenderer::ReleaseSurface() {
    if (!x_)
        return;
    if (x_->attached) {
        XShmDetach(x_->display, &x_->segment);
        XSync(x_->display, False);
        x_->attached = false;
    }
    if (x_->surface) {
        x_->surface->data = nullptr;
        XDestroyImage(x_->surface);
        x_->surface = nullptr;
    }
    if (x_->segment.shmaddr) {
        shmdt(x_->segment.shmaddr);
        x_->segment.shmaddr = nullptr;
    }
}

void ImageRenderer::Destroy() {
    ready_ = false;
    mode_ = kModeNone;
    converted_ = false;
    if (!x_)
        return;
    ReleaseSurface();
    if (x_->memory) {
        x_->memory->data = nullptr;
        XDestroyImage(x_->memory);
    }
    if (x_->display) {
        if (x_->gc)
            XFreeGC(x_->display, x_->gc);
        XCloseDisplay(x_->display);
    }
    x_.reset();
}

} // namespace platform::window

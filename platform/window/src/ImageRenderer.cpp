#include "platform/window/ImageRenderer.h"

#include "platform/window/XlibSupport.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <poll.h>
#include <sys/shm.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::window {
namespace {

// The shared-memory extension's first use makes libXext's process-wide record of it without a
// lock: renderers of several windows starting at once would each make one and all but the last
// would be lost. The first question is asked by one thread at a time. The record's look-up also
// reads its last-used display without a lock, which a display's close frees: a renderer that
// starts while another closes (a stream moving to a new window) closes under the same lock.
std::mutex& ExtensionRecordLock() {
    static std::mutex lock;
    return lock;
}

bool SharedMemoryOffered(Display* display) {
    std::lock_guard<std::mutex> lock(ExtensionRecordLock());
    return XShmQueryExtension(display) != 0;
}

} // namespace

struct ImageRenderer::XState {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    int bytesPerPixel = 0;
    // Mode 2: the shared image of the window's inset size.
    XImage* surface = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;
    int completionType = -1;
    // A put the server may still be reading the shared pixels for; its completion event ends it.
    bool putInFlight = false;
    bool windowDestroyed = false;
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
    SizePicture(pictureWidth, pictureHeight);

    mode_ = kModeXlib;
    if (allowSharedMemory_ && SharedMemoryOffered(x_->display) &&
        CreateSurface(attributes.width - 2, attributes.height - 2)) {
        mode_ = kModeRgb565;
        x_->completionType = XShmGetEventBase(x_->display) + ShmCompletion;
        // The window's size changes reach this connection as events, so a draw learns of a resize
        // without asking the server.
        XErrorTrap trap;
        XSelectInput(x_->display, x_->window, StructureNotifyMask);
        XSync(x_->display, False);
    }
    ready_ = true;
    return kCreated;
}

bool ImageRenderer::CreateSurface(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    x_->surface = XShmCreateImage(x_->display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, nullptr,
                                  &x_->segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (x_->surface && x_->surface->bits_per_pixel == x_->bytesPerPixel * 8) {
        const size_t bytes = static_cast<size_t>(x_->surface->bytes_per_line) * height;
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
    imageHoldsPicture_ = false;
    if (!x_->attached)
        ReleaseSurface();
    return x_->attached;
}

void ImageRenderer::FollowWindowSize() {
    int width = -1, height = -1;
    XEvent event;
    while (XCheckWindowEvent(x_->display, x_->window, StructureNotifyMask, &event))
        if (event.type == ConfigureNotify) {
            width = event.xconfigure.width - 2;
            height = event.xconfigure.height - 2;
        } else if (event.type == DestroyNotify) {
            x_->windowDestroyed = true;
        }
    if (width < 0 || (x_->surface && width == x_->surface->width && height == x_->surface->height))
        return;
    // The picture fills the window as it is now, as a blit to the client area does; a window too
    // small for any picture keeps the old image until it grows again.
    if (width <= 0 || height <= 0)
        return;
    ReleaseSurface();
    if (!CreateSurface(width, height))
        mode_ = kModeXlib;
}

void ImageRenderer::WaitForPut() {
    if (!x_->putInFlight)
        return;
    auto ends = [](Display*, XEvent* event, XPointer arg) -> Bool {
        const XState* x = reinterpret_cast<const XState*>(arg);
        if (event->type == x->completionType)
            return reinterpret_cast<const XShmCompletionEvent*>(event)->drawable == x->window;
        return event->type == DestroyNotify && event->xdestroywindow.window == x->window;
    };
    // A put refused with an error sends no completion: the wait is bounded.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPutWaitMs);
    XEvent event;
    while (!XCheckIfEvent(x_->display, &event, ends, reinterpret_cast<XPointer>(x_.get()))) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            XSync(x_->display, False);
            break;
        }
        pollfd connection{ConnectionNumber(x_->display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    if (event.type == DestroyNotify)
        x_->windowDestroyed = true;
    x_->putInFlight = false;
}

void ImageRenderer::SizePicture(int width, int height) {
    pictureWidth_ = width > 0 ? width : 0;
    pictureHeight_ = height > 0 ? height : 0;
    imageHoldsPicture_ = false;
}

void ImageRenderer::ConvertScaled(const I420Planes& p, uint8_t* pixels, int width, int height, int bytesPerLine) {
    conversion_.Convert(p, pixels, width, height, bytesPerLine, x_->bytesPerPixel);
}

int ImageRenderer::DrawPlanes(const I420Planes& picture, bool pictureChanged) {
    if (!ready_ || !picture.usable())
        return -1;
    if (picture.width != pictureWidth_ || picture.height != pictureHeight_) {
        SizePicture(picture.width, picture.height);
        pictureChanged = true;
    }
    if (mode_ == kModeRgb565) {
        // A window destroyed meanwhile shows up as its destruction event, or as an error on a
        // round trip.
        XErrorTrap trap;
        FollowWindowSize();
        if (!imageHoldsPicture_)
            pictureChanged = true;
        if (mode_ == kModeRgb565) {
            const int result = BlitPlanes(!pictureChanged && imageHoldsPicture_ ? I420Planes() : picture);
            return result == 0 && !trap.failed() && !x_->windowDestroyed ? 0 : -1;
        }
    }
    // The planes stay at hand: a window resized since the last picture needs them again.
    repaintOnly_ = !pictureChanged;
    const int result = DrawXlibPlanes(picture);
    repaintOnly_ = false;
    return result == 0 ? 0 : -1;
}

int ImageRenderer::Blit(const uint8_t* y, int width, const uint8_t* u, const uint8_t* v) {
    I420Planes planes;
    if (y && u && v)
        planes = {y, u, v, width, width / 2, width, pictureHeight_, PictureColour()};
    if (x_ && x_->surface)
        FollowWindowSize();
    return BlitPlanes(planes);
}

int ImageRenderer::BlitPlanes(const I420Planes& picture) {
    if (!x_ || !x_->surface || !x_->attached)
        return -9;
    if (picture.usable() && picture.width != pictureWidth_)
        return -3;
    // The shared pixels are written again only once the server has read the last put from them.
    WaitForPut();
    const bool firstPicture = !imageHoldsPicture_;
    if (picture.usable()) {
        ConvertScaled(picture, reinterpret_cast<uint8_t*>(x_->surface->data), x_->surface->width,
                      x_->surface->height, x_->surface->bytes_per_line);
        imageHoldsPicture_ = true;
    } else if (!imageHoldsPicture_) {
        return 0; // nothing drawn yet to put again
    }
    XShmPutImage(x_->display, x_->window, x_->gc, x_->surface, 0, 0, 1, 1, static_cast<unsigned>(x_->surface->width),
                 static_cast<unsigned>(x_->surface->height), True);
    x_->putInFlight = true;
    if (firstPicture) {
        // The first picture of an image is on the window when the draw returns, so a first-picture
        // report means it is seen; later ones are read by the server while the next is decoded.
        XSync(x_->display, False);
        WaitForPut();
    } else {
        XFlush(x_->display);
    }
    return 0;
}

int ImageRenderer::DrawXlib(const uint8_t* y, const uint8_t* u, const uint8_t* v) {
    I420Planes planes;
    if (y && u && v)
        planes = {y, u, v, pictureWidth_, pictureWidth_ / 2, pictureWidth_, pictureHeight_, PictureColour()};
    DrawXlibPlanes(planes); // a vanished window is not an error here
    return 0;
}

// -1 when the window is gone.
int ImageRenderer::DrawXlibPlanes(const I420Planes& picture) {
    if (!x_ || !x_->display)
        return 0;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x_->display, x_->window, &attributes))
        return -1;
    const int width = attributes.width - 2, height = attributes.height - 2;
    if (width <= 0 || height <= 0)
        return 0;
    if (!x_->memory || x_->memory->width != width || x_->memory->height != height) {
        if (x_->memory) {
            x_->memory->data = nullptr;
            XDestroyImage(x_->memory);
            x_->memory = nullptr;
        }
        imageHoldsPicture_ = false;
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
    if (picture.usable() && !(repaintOnly_ && imageHoldsPicture_)) {
        ConvertScaled(picture, x_->memoryPixels.data(), width, height, x_->memory->bytes_per_line);
        imageHoldsPicture_ = true;
    } else if (!imageHoldsPicture_) {
        return 0; // resized since the last picture: the next one fills the new image
    }
    XPutImage(x_->display, x_->window, x_->gc, x_->memory, 0, 0, 1, 1, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XSync(x_->display, False);
    return 0;
}

const char* ImageRenderer::Way() const {
    switch (mode_) {
    case kModeRgb565:
        return "shared image";
    case kModeXlib:
        return "xlib image";
    default:
        return "";
    }
}

void ImageRenderer::ReleaseSurface() {
    if (!x_)
        return;
    if (x_->attached) {
        // Requests run in order: the detach follows any put still being read.
        x_->putInFlight = false;
        XShmDetach(x_->display, &x_->segment);
        XSync(x_->display, False);
        XEvent completion;
        while (XCheckTypedWindowEvent(x_->display, x_->window, x_->completionType, &completion)) {
        }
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
    imageHoldsPicture_ = false;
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
        std::lock_guard<std::mutex> lock(ExtensionRecordLock());
        XCloseDisplay(x_->display);
    }
    x_.reset();
}

} // namespace platform::window

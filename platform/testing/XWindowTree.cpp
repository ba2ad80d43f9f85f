/*
 * Lets tests look at windows from outside: walk the window tree, read a window's title and process
 * number, and fetch its pixels. The functions work on the caller's open display and copy what Xlib
 * returns into ordinary values, freeing Xlib's memory before they return. A property that is
 * missing or has an unexpected format gives an empty title or process number 0.
 */
#include "testing/XWindowTree.h"

#include "platform/window/XlibSupport.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace testing_support {

Display* OpenTestDisplay(const std::string& name) {
    platform::window::PrepareXlib();
    return XOpenDisplay(name.c_str());
}

// Direct children only, from the bottom of the stack to the top, as XQueryTree orders them. A
// failed query looks like a window without children.
std::vector<Window> ChildWindows(Display* display, Window parent) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, parent, &root, &up, &children, &count) && children)
        windows.assign(children, children + count);
    if (children)
        XFree(children);
    return windows;
}

std::string WindowTitle(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so a title is cut after 1024 x 4 = 4096 bytes.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return title;
}

pid_t WindowProcess(Display* display, Window window) {
    const Atom pidProperty = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, pidProperty, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// The result goes row by row from the top left, each pixel as 0xRRGGBB; it is empty if the server
// gives no image.
std::vector<uint32_t> WindowPixels(Display* display, Window window, int x, int y, int width, int height) {
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long p = XGetPixel(image, column, row);
            uint32_t rgb = static_cast<uint32_t>(p) & 0xFFFFFF;
            if (image->depth == 16) {
                const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
                // Widens 5, 6 and 5 bits to 8 by repeating the top bits at the bottom, so full
                // stays full: red 31 gives 248 | 7 = 255, where a plain shift would stop at 248.
                rgb = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
            }
            pixels[static_cast<size_t>(row) * width + column] = rgb;
        }
    // Frees the pixel data along with the image.
    XDestroyImage(image);
    return pixels;
}

// Depth first: a child is tested before its own descendants, and those before its next sibling.
// The search also goes below windows that don't match or aren't viewable, so a client inside a
// manager's frame is found. The parent itself isn't tested, and an empty titlePart matches the
// first viewable window.
Window FindViewableWindow(Display* display, Window parent, const std::string& titlePart) {
    for (const Window child : ChildWindows(display, parent)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, child, &attributes) && attributes.map_state == IsViewable &&
            WindowTitle(display, child).find(titlePart) != std::string::npos)
            return child;
        if (const Window below = FindViewableWindow(display, child, titlePart))
            return below;
    }
    return 0;
}

} // namespace testing_support

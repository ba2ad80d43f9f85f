#include "testing/XWindowTree.h"

#include "platform/window/XlibSupport.h"

namespace testing_support {

Display* OpenTestDisplay(const std::string& name) {
    platform::window::PrepareXlib();
    return XOpenDisplay(name.c_str());
}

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
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return title;
}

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

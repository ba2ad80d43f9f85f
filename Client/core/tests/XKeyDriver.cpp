// Types into the windows of another program on an X server, as a user at the keyboard would:
//   XKeyDriver wait <title part> <seconds>     prints the id of a viewable window whose title
//                                              contains the text, once one exists
//   XKeyDriver type <window id> <keys>         focuses the window and types the keys; "\t" is Tab
//                                              and "\n" Return
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Reads only the UTF-8 _NET_WM_NAME property. A window without it, or with it under another type,
// gives an empty title. The length limit counts 32-bit units, so 1024 means at most 4096 bytes.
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
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// Searches depth first, testing each child before its descendants, and stops at the first match; 0
// means none. The parent itself is not tested. An empty part matches the first viewable window,
// since find returns 0 for it.
Window FindViewable(Display* display, Window parent, const std::string& part) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            WindowTitle(display, children[i]).find(part) != std::string::npos)
            found = children[i];
        // Window managers often wrap a program's window in a frame, so the titled window may lie
        // deeper than the root's children.
        if (!found) found = FindViewable(display, children[i], part);
    }
    if (children) XFree(children);
    return found;
}

// Sends a synthetic press and release straight to the window. The flush is needed because Xlib
// buffers requests and nothing here waits for a reply; the pause spaces the keys out.
void SendKey(Display* display, Window window, KeySym symbol) {
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display, symbol);
    event.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 3;
    const std::string command = argv[1];
    if (command == "wait") {
        // Text that is not a number gives 0 seconds, so the loop never runs and the result is 1,
        // as for a timeout.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
        while (std::chrono::steady_clock::now() < end) {
            if (Window window = FindViewable(display, DefaultRootWindow(display), argv[2])) {
                std::printf("%lu\n", window);
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 1;
    }
    if (command == "type") {
        // Base 0 takes the decimal id that wait prints as well as a 0x form.
        const Window window = std::strtoul(argv[2], nullptr, 0);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XFlush(display);
        // Gives the focus change time to take effect before the first key.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (const char* key = argv[3]; *key; ++key) {
            // The escape arrives as two characters, so the extra step skips the letter: "a\tb"
            // sends a, Tab, b. A backslash before anything else is typed as itself.
            if (key[0] == '\\' && key[1] == 't') {
                SendKey(display, window, XK_Tab);
                ++key;
            } else if (key[0] == '\\' && key[1] == 'n') {
                SendKey(display, window, XK_Return);
                ++key;
            } else {
                // Latin-1 keysyms equal their character codes, so 'a' is 0x61. The unsigned cast
                // keeps bytes above 127 from turning negative.
                SendKey(display, window, static_cast<KeySym>(static_cast<unsigned char>(*key)));
            }
        }
        XCloseDisplay(display);
        return 0;
    }
    return 2;
}

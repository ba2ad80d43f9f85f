// Looking at another program's windows while they go: a window that went is absent, and no
// request about it ends the test.
#include "testing/XvfbServer.h"

#include <gtest/gtest.h>
// Xlib's macros collide with gtest's names, so Xlib comes after it.
#include "testing/XWindowTree.h"

#include <X11/Xatom.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

Window TitledWindow(Display* display, Window parent, const std::string& title) {
    const Window window = XCreateSimpleWindow(display, parent, 10, 10, 200, 100, 0, 0, 0);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    XMapWindow(display, window);
    return window;
}

} // namespace

TEST(XWindowTree, AWindowThatWentIsAbsentAndRequestsAboutItAreHarmless) {
    XvfbServer xvfb("640x480x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Display* walker = OpenTestDisplay(xvfb.display());
    ASSERT_NE(walker, nullptr);
    // The program under test, on a connection of its own.
    Display* program = XOpenDisplay(xvfb.display().c_str());
    ASSERT_NE(program, nullptr);
    const Window root = DefaultRootWindow(walker);
    const Window top = TitledWindow(program, DefaultRootWindow(program), "登录 版本: 1.0");
    const Window inner = TitledWindow(program, top, "pane");
    XSync(program, False);

    EXPECT_EQ(FindViewableWindow(walker, root, "版本: "), top);
    EXPECT_EQ(FindViewableWindow(walker, root, "pane"), inner);
    EXPECT_EQ(WindowTitle(walker, top), "登录 版本: 1.0");
    EXPECT_EQ(ChildWindows(walker, top), std::vector<Window>{inner});

    // The walk still holds the ids; the program destroys the windows in between.
    XDestroyWindow(program, top);
    XSync(program, False);
    EXPECT_TRUE(ChildWindows(walker, top).empty());
    EXPECT_EQ(WindowTitle(walker, inner), "");
    EXPECT_EQ(FindViewableWindow(walker, top, ""), 0u);
    EXPECT_EQ(FindViewableWindow(walker, root, "版本: "), 0u);
    XWindowAttributes attributes;
    EXPECT_EQ(XGetWindowAttributes(walker, top, &attributes), 0);
    // Requests without a reply, as a test types into a window that has just gone.
    XSetInputFocus(walker, inner, RevertToParent, CurrentTime);
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.window = top;
    XSendEvent(walker, top, True, KeyPressMask, &key);
    XSync(walker, False);
    EXPECT_EQ(XGetWindowAttributes(walker, root, &attributes), 1) << "the connection works on";

    XCloseDisplay(program);
    XCloseDisplay(walker);
}

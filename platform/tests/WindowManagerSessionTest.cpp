// The window manager that stacking tests start: ready means a window mapped at once is managed,
// it ends with the session, and one that cannot start says why.
#include "testing/WindowManagerSession.h"
#include "testing/XvfbServer.h"

#include <gtest/gtest.h>
// Xlib's macros collide with gtest's names, so Xlib comes after it.
#include <X11/Xlib.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace testing_support;

namespace {

template <class Condition>
bool WaitFor(Condition condition, int timeoutMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

TEST(WindowManagerSession, AWindowMappedOnceItIsReadyIsManagedAndOpenboxEndsWithIt) {
    XvfbServer xvfb("800x600x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    pid_t openbox = -1;
    {
        WindowManagerSession session;
        ASSERT_TRUE(session.ok()) << session.error();
        openbox = session.pid();
        EXPECT_TRUE(WindowManagerRuns());
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        EXPECT_TRUE(WaitFor([&] { return StackPosition(window) >= 0; })) << "the window manager never took the window";
        XCloseDisplay(display);
    }
    // Stopped and reaped: no child of that number is left.
    int status = 0;
    errno = 0;
    EXPECT_EQ(waitpid(openbox, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(WindowManagerSession, OneWithoutADisplaySaysWhatOpenboxSaid) {
    const char* display = std::getenv("DISPLAY");
    const std::string previous = display ? display : "";
    unsetenv("DISPLAY");
    {
        WindowManagerSession session(20000);
        EXPECT_FALSE(session.ok());
        EXPECT_NE(session.error().find("openbox"), std::string::npos) << session.error();
        EXPECT_NE(session.error().find("it said:"), std::string::npos) << session.error();
    }
    if (display)
        setenv("DISPLAY", previous.c_str(), 1);
}

// The window managers that stacking tests start: ready means a window mapped at once is managed,
// each ends with the session, and one that cannot start says why.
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

// Ready means a window mapped at once is managed; the manager ends with the session, and so does
// everything it brought along (xfwm4's message bus and settings folder).
void ExpectManagesAndEndsWithTheSession(WindowManagerKind kind) {
    XvfbServer xvfb("800x600x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    pid_t manager = -1;
    {
        WindowManagerSession session(kind);
        ASSERT_TRUE(session.ok()) << session.error();
        EXPECT_EQ(session.kind(), kind);
        manager = session.pid();
        EXPECT_TRUE(WindowManagerRuns());
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        // (xfwm4 lists a window in its stacking order only once it has raised or lowered one.)
        EXPECT_TRUE(WaitFor([window] { return WindowIsManaged(window); }))
            << "the window manager never took the window";
        // Nothing of the session's own start-up is left among the managed windows.
        EXPECT_EQ(RootWindowList("_NET_CLIENT_LIST").size(), 1u);
        XCloseDisplay(display);
    }
    // Stopped and reaped: no child of that number is left.
    int status = 0;
    errno = 0;
    EXPECT_EQ(waitpid(manager, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(WindowManagerSession, AWindowMappedOnceItIsReadyIsManagedAndOpenboxEndsWithIt) {
    ExpectManagesAndEndsWithTheSession(WindowManagerKind::Openbox);
}

TEST(WindowManagerSession, AWindowMappedOnceItIsReadyIsManagedAndXfwm4EndsWithIt) {
    ExpectManagesAndEndsWithTheSession(WindowManagerKind::Xfwm4);
}

TEST(WindowManagerSession, TheEnvironmentChoosesTheManagerOpenboxWhenItNamesNone) {
    const char* before = std::getenv("TARSEL_TEST_WINDOW_MANAGER");
    const std::string previous = before ? before : "";
    setenv("TARSEL_TEST_WINDOW_MANAGER", "xfwm4", 1);
    EXPECT_EQ(WindowManagerFromEnvironment(), WindowManagerKind::Xfwm4);
    setenv("TARSEL_TEST_WINDOW_MANAGER", "twm", 1);
    EXPECT_EQ(WindowManagerFromEnvironment(), WindowManagerKind::Openbox);
    unsetenv("TARSEL_TEST_WINDOW_MANAGER");
    EXPECT_EQ(WindowManagerFromEnvironment(), WindowManagerKind::Openbox);
    if (before)
        setenv("TARSEL_TEST_WINDOW_MANAGER", previous.c_str(), 1);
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

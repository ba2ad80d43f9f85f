#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// A window manager (openbox) on the current DISPLAY, for tests where the stacking order and the
// keyboard focus are the window manager's. Ready once openbox has announced itself on the root
// window and has run its start-up command: a window mapped before then may never be managed.
// Openbox ends with the object (the bounded StopChild), and with the thread that made it: make it on
// the main thread, after the X server and before the first window.
class WindowManagerSession {
public:
    explicit WindowManagerSession(int readyTimeoutMs = 30000);
    ~WindowManagerSession();
    WindowManagerSession(const WindowManagerSession&) = delete;
    WindowManagerSession& operator=(const WindowManagerSession&) = delete;

    bool ok() const { return pid_ > 0 && error_.empty(); }
    pid_t pid() const { return pid_; }
    // Why it is not ready, with what openbox wrote.
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string folder_;  // the start-up marker and openbox's output
    std::string error_;
};

// What the window manager announces on the current DISPLAY's root window; each call opens a
// connection of its own, so any thread may ask.
// The windows listed in a root-window property of type WINDOW; none when it is not set.
std::vector<unsigned long> RootWindowList(const char* property);
// _NET_SUPPORTING_WM_CHECK is set: an EWMH window manager runs.
bool WindowManagerRuns();
// The window's place in _NET_CLIENT_LIST_STACKING, bottom to top; -1 when it is not managed.
int StackPosition(unsigned long window);

} // namespace testing_support

#pragma once
#include <string>
#include <sys/types.h>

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

} // namespace testing_support

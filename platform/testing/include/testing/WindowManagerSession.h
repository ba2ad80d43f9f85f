#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// The window managers a test can run under. Openbox is the suite's own; xfwm4 is a second one
// that raises a window at every click into it and keeps in front of it only the windows that name
// it in WM_TRANSIENT_FOR, as most desktops' managers do.
enum class WindowManagerKind { Openbox, Xfwm4 };

const char* WindowManagerName(WindowManagerKind kind);
// The manager TARSEL_TEST_WINDOW_MANAGER names ("openbox", "xfwm4"); openbox when it is unset or
// names none of them.
WindowManagerKind WindowManagerFromEnvironment();

// A window manager on the current DISPLAY, for tests where the stacking order and the keyboard
// focus are the window manager's. Ready once it has announced itself on the root window and
// manages windows: a window mapped before then may never be managed. The manager (and the message
// bus that xfwm4 reads its settings through, in a folder of the session's own) ends with the object
// (the bounded StopChild), and with the thread that made it: make it on the main thread, after the
// X server and before the first window.
class WindowManagerSession {
public:
    // The manager WindowManagerFromEnvironment names.
    explicit WindowManagerSession(int readyTimeoutMs = 30000);
    explicit WindowManagerSession(WindowManagerKind kind, int readyTimeoutMs = 30000);
    ~WindowManagerSession();
    WindowManagerSession(const WindowManagerSession&) = delete;
    WindowManagerSession& operator=(const WindowManagerSession&) = delete;

    bool ok() const { return pid_ > 0 && error_.empty(); }
    pid_t pid() const { return pid_; }
    WindowManagerKind kind() const { return kind_; }
    // Why it is not ready, with what the manager wrote.
    const std::string& error() const { return error_; }

private:
    bool StartBus(int readyTimeoutMs);
    void WaitUntilReady(int readyTimeoutMs);
    void Fail(const std::string& why, bool ended);

    WindowManagerKind kind_;
    pid_t pid_ = -1;
    pid_t busPid_ = -1;
    std::string folder_;  // the start-up marker, the manager's output, its settings and bus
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
// The window is in _NET_CLIENT_LIST: the window manager manages it (xfwm4 writes its stacking
// order only at its first raise, its list of managed windows at once).
bool WindowIsManaged(unsigned long window);

// What a window asks of the window manager, read the same way: its WM_TRANSIENT_FOR, the window it
// is to be kept in front of; 0 when it names none, ~0ul when the display does not open.
unsigned long TransientFor(unsigned long window);

} // namespace testing_support

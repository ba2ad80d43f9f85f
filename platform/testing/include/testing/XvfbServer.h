#pragma once
#include <string>
#include <sys/types.h>

namespace testing_support {

// Starts a private Xvfb server for tests that need a real X display (windows drawn by
// native code, GLX through Mesa) and points DISPLAY at it. The server ends with the object, and
// also when the thread that made it ends, so a test that crashes or is killed leaves none behind:
// make it on the main thread.
class XvfbServer {
public:
    // screens > 1 starts that many X screens of the given size; each is a screen of its own to
    // the programs (as separate monitors are).
    // sharedMemory false starts the server without MIT-SHM, as a remote display is.
    explicit XvfbServer(const std::string& screen = "1920x1080x24", int screens = 1, bool sharedMemory = true);
    // A bare flag in second place would silently count screens.
    XvfbServer(const std::string& screen, bool) = delete;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool ok() const { return pid_ > 0 && !display_.empty(); }
    pid_t pid() const { return pid_; }
    const std::string& display() const { return display_; } // ":N"
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
    std::string error_;
};

} // namespace testing_support

#include "testing/WindowManagerSession.h"

#include "testing/ChildProcessLifetime.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace testing_support {
namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string Contents(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

std::vector<unsigned long> RootWindowList(const char* property) {
    std::vector<unsigned long> windows;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, property, False);
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 4096, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
    }
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return windows;
}

bool WindowManagerRuns() { return !RootWindowList("_NET_SUPPORTING_WM_CHECK").empty(); }

int StackPosition(unsigned long window) {
    const std::vector<unsigned long> order = RootWindowList("_NET_CLIENT_LIST_STACKING");
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == window)
            return int(i);
    return -1;
}

WindowManagerSession::WindowManagerSession(int readyTimeoutMs) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/openbox-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error_ = "no folder for openbox's start-up marker";
        return;
    }
    folder_ = pattern;
    const std::string ready = folder_ + "/ready";
    const std::string output = folder_ + "/output";
    const pid_t starter = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        EndWithStarter(starter);
        const int devnull = open("/dev/null", O_RDONLY);
        const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(devnull, STDIN_FILENO);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        std::string startup = "touch " + ready;
        char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"),
                        const_cast<char*>("--startup"), startup.data(), nullptr};
        execvp("openbox", argv);
        _exit(127);
    }
    if (pid_ < 0) {
        error_ = "fork failed";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyTimeoutMs);
    for (;;) {
        if (Exists(ready) && WindowManagerRuns())
            return;
        int status = 0;
        const bool ended = waitpid(pid_, &status, WNOHANG) == pid_;
        if (ended || std::chrono::steady_clock::now() >= deadline) {
            error_ = ended ? "openbox (installed by scripts/setup.sh) ended at its start"
                           : "openbox (installed by scripts/setup.sh) was not ready in time";
            if (ended)
                pid_ = -1;
            const std::string said = Contents(output);
            if (!said.empty())
                error_ += "; it said:\n" + said;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WindowManagerSession::~WindowManagerSession() {
    if (pid_ > 0)
        StopChild(pid_);
    if (!folder_.empty()) {
        unlink((folder_ + "/ready").c_str());
        unlink((folder_ + "/output").c_str());
        rmdir(folder_.c_str());
    }
}

} // namespace testing_support

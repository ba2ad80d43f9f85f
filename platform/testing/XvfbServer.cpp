#include "testing/XvfbServer.h"

#include "testing/ChildProcessLifetime.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <string>

namespace testing_support {
namespace {

// Mesa unloads its software driver when the last display that used it closes; the leak checker then
// sees the driver's own leaks in an unknown module and cannot tell them apart by library. Under
// AddressSanitizer the driver stays loaded for the life of the test process (each test case runs
// in a process of its own, so settings the driver reads once, such as MESA_GL_VERSION_OVERRIDE,
// still apply per case).
void KeepOpenGlDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool pinned = [] {
        std::string folders;
        if (const char* configured = std::getenv("LIBGL_DRIVERS_PATH"))
            folders = std::string(configured) + ":";
        folders += "/usr/lib/x86_64-linux-gnu/dri:/usr/lib64/dri:/usr/lib/dri";
        size_t start = 0;
        while (start <= folders.size()) {
            const size_t end = folders.find(':', start);
            const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!folder.empty() && dlopen((folder + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE))
                return true;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return false;
    }();
    (void)pinned;
#endif
}

} // namespace

XvfbServer::XvfbServer(const std::string& screen, int screens, bool sharedMemory) {
    KeepOpenGlDriverLoaded();
    if (const char* d = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = d;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "pipe failed";
        return;
    }
    const pid_t starter = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        EndWithStarter(starter);
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        std::string fd = std::to_string(fds[1]);
        // -displayfd picks a free display number and writes it back, so parallel tests never collide.
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "+extension", "GLX",
                                         sharedMemory ? "+extension" : "-extension", "MIT-SHM", "-noreset"};
        for (int i = 0; i < std::max(1, screens); ++i) {
            args.insert(args.end(), {"-screen", std::to_string(i), screen});
        }
        // Without RandR every X screen keeps its own name, as programs tell monitors apart.
        if (screens > 1)
            args.insert(args.end(), {"-extension", "RANDR"});
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        error_ = "fork failed";
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 15000) > 0) {
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start (is the xvfb package installed?)";
        StopChild(pid_);
        pid_ = -1;
        return;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0)
        StopChild(pid_);
    if (hadDisplay_)
        setenv("DISPLAY", previousDisplay_.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace testing_support

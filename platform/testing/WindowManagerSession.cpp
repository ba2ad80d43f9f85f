/*
 * Runs a real window manager, openbox or xfwm4, for tests and asks the X server what it does with
 * windows. The session's constructor makes a private folder, starts the programs with their output
 * going to a file there, and polls until the manager is ready; xfwm4 first gets a message bus of
 * its own. Failures don't throw: they are put in error_, with whatever the program printed. The
 * query functions each open their own display connection, so they need no session object. The
 * destructor stops the programs and then deletes the folder.
 */
#include "testing/WindowManagerSession.h"

#include "testing/ChildProcessLifetime.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace testing_support {
namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A file that can't be read gives an empty text, which the callers take as nothing said.
std::string Contents(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

using Setting = std::pair<const char*, std::string>;

// The process's environment with the given variables set.
std::vector<std::string> EnvironmentWith(std::initializer_list<Setting> settings) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const Setting& setting : settings) {
            const size_t length = std::strlen(setting.first);
            // The '=' has to follow the name directly: HOME replaces "HOME=/root" but leaves
            // "HOMEPAGE=x" alone.
            replaced = replaced || (std::strncmp(*entry, setting.first, length) == 0 && (*entry)[length] == '=');
        }
        if (!replaced)
            entries.emplace_back(*entry);
    }
    // The old entries were dropped above, so each of these names appears once and its new value
    // can't be hidden by an inherited one.
    for (const Setting& setting : settings)
        entries.push_back(std::string(setting.first) + "=" + setting.second);
    return entries;
}

// Starts a program with its input from /dev/null and its output into the file; -1 when it cannot.
pid_t Spawn(std::vector<std::string> arguments, std::vector<std::string> environment, const std::string& output) {
    // Taken before the fork: the child compares it with its parent's number to notice a starter
    // that died in between.
    const pid_t starter = getpid();
    const pid_t pid = fork();
    // Returns in the parent with the child's number, and also after a failed fork with -1; just
    // the child goes on.
    if (pid != 0)
        return pid;
    EndWithStarter(starter);
    const int devnull = open("/dev/null", O_RDONLY);
    // Appending matters because the bus and xfwm4 write to the same file, and neither may
    // overwrite the other's lines.
    const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(devnull, STDIN_FILENO);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    // These hold pointers into the strings of arguments and environment, which must stay unchanged
    // until the exec. Both lists end with a null pointer, as exec requires.
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    execvpe(argv[0], argv.data(), envp.data());
    // A program that isn't installed ends here. Spawn has returned a valid number to the parent by
    // then, so the waiting loops are what report it, as ended at its start.
    _exit(127);
}

// A window of the session's own that shows when the manager manages what is mapped: listed once
// it is taken, and gone from the list again before any test window comes.
class ManagedProbe {
public:
    // Closing the connection also destroys a probe window that is still mapped, for example after
    // a timeout.
    ~ManagedProbe() {
        if (display_)
            XCloseDisplay(display_);
    }
    // True once the probe has been managed and let go again.
    bool Done() {
        // A display that can't be opened leaves the state at NotMade, so the next call tries
        // again.
        if (state_ == State::NotMade) {
            display_ = XOpenDisplay(nullptr);
            if (!display_)
                return false;
            window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 16, 16, 0, 0, 0);
            XMapWindow(display_, window_);
            // WindowIsManaged asks over another connection, so the requests queued on this one
            // must have reached the server first.
            XSync(display_, False);
            state_ = State::Mapped;
        }
        if (state_ == State::Mapped && WindowIsManaged(window_)) {
            XDestroyWindow(display_, window_);
            XSync(display_, False);
            state_ = State::Destroyed;
        }
        // Destroying the window isn't enough: the manager updates its list some time later, and
        // until then a test would see a stray entry.
        return state_ == State::Destroyed && !WindowIsManaged(window_);
    }

private:
    // Moves forward only, one step per change seen, so Done can be called repeatedly from a
    // polling loop.
    enum class State { NotMade, Mapped, Destroyed };
    State state_ = State::NotMade;
    Display* display_ = nullptr;
    Window window_ = 0;
};

} // namespace

// Reads a list of window ids from a property of the root window. No display, no such property and
// an empty list all give an empty result. At most 4096 ids are read, since the length is counted
// in 32-bit units.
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
        // Xlib hands out format 32 data as an array of longs, even where a long has 64 bits, so
        // reading it as uint32_t would split the ids.
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
    }
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return windows;
}

bool WindowManagerRuns() { return !RootWindowList("_NET_SUPPORTING_WM_CHECK").empty(); }

// The stacking list runs from bottom to top, so of two windows the one with the higher position is
// in front. -1 means that the window isn't listed.
int StackPosition(unsigned long window) {
    const std::vector<unsigned long> order = RootWindowList("_NET_CLIENT_LIST_STACKING");
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == window)
            return int(i);
    return -1;
}

bool WindowIsManaged(unsigned long window) {
    const std::vector<unsigned long> managed = RootWindowList("_NET_CLIENT_LIST");
    return std::find(managed.begin(), managed.end(), window) != managed.end();
}

// Keeps two answers apart: 0 when the window names no owner, all bits set when the display can't
// be opened.
unsigned long TransientFor(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return ~0ul;
    Window owner = 0;
    if (!XGetTransientForHint(display, Window(window), &owner))
        owner = 0;
    XCloseDisplay(display);
    return owner;
}

const char* WindowManagerName(WindowManagerKind kind) {
    return kind == WindowManagerKind::Xfwm4 ? "xfwm4" : "openbox";
}

// Openbox is the default: an unset variable or any text other than exactly "xfwm4" selects it.
WindowManagerKind WindowManagerFromEnvironment() {
    const char* named = std::getenv("TARSEL_TEST_WINDOW_MANAGER");
    return named && std::strcmp(named, "xfwm4") == 0 ? WindowManagerKind::Xfwm4 : WindowManagerKind::Openbox;
}

WindowManagerSession::WindowManagerSession(int readyTimeoutMs)
    : WindowManagerSession(WindowManagerFromEnvironment(), readyTimeoutMs) {}

WindowManagerSession::WindowManagerSession(WindowManagerKind kind, int readyTimeoutMs) : kind_(kind) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so pattern holds the
    // real folder name afterwards.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + WindowManagerName(kind) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error_ = std::string("no folder for ") + WindowManagerName(kind) + "'s start-up";
        return;
    }
    // Stored before anything is started, so the destructor removes the folder on the failure paths
    // below too.
    folder_ = pattern;
    const std::string output = folder_ + "/output";
    if (kind == WindowManagerKind::Openbox) {
        // The start-up command creates the file "ready", which WaitUntilReady looks for.
        pid_ = Spawn({"openbox", "--sm-disable", "--startup", "touch " + folder_ + "/ready"}, EnvironmentWith({}),
                     output);
    } else {
        // Its settings come through a message bus; without one it waits for it long and then ends.
        // Settings, caches and the bus stay in the session's folder.
        if (!StartBus(readyTimeoutMs))
            return;
        // The bus address names the socket that StartBus has just seen appear, so xfwm4 can
        // connect at once.
        pid_ = Spawn({"xfwm4", "--compositor=off", "--sm-client-disable"},
                     EnvironmentWith({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_ + "/bus"},
                                      {"NO_AT_BRIDGE", "1"},
                                      {"HOME", folder_},
                                      {"XDG_CONFIG_HOME", folder_ + "/config"},
                                      {"XDG_CACHE_HOME", folder_ + "/cache"},
                                      {"XDG_DATA_HOME", folder_ + "/data"}}),
                     output);
    }
    // A bus that is already running is left to the destructor, which stops it by busPid_.
    if (pid_ < 0) {
        error_ = "fork failed";
        return;
    }
    WaitUntilReady(readyTimeoutMs);
}

// Returns true once the bus's socket exists. On false, error_ is set and the constructor gives up
// without starting xfwm4.
bool WindowManagerSession::StartBus(int readyTimeoutMs) {
    const std::string socket = folder_ + "/bus";
    // The services the bus starts (the settings daemon) inherit its environment.
    busPid_ = Spawn({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + socket},
                    EnvironmentWith({{"HOME", folder_},
                                     {"XDG_CONFIG_HOME", folder_ + "/config"},
                                     {"XDG_CACHE_HOME", folder_ + "/cache"},
                                     {"XDG_DATA_HOME", folder_ + "/data"}}),
                    folder_ + "/output");
    if (busPid_ < 0) {
        error_ = "fork failed";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyTimeoutMs);
    while (!Exists(socket)) {
        int status = 0;
        // WNOHANG gives 0 while the bus runs. A match means it has ended and is now reaped, so its
        // number may pass to another process; busPid_ is cleared below to keep the destructor from
        // signalling that one.
        const bool ended = waitpid(busPid_, &status, WNOHANG) == busPid_;
        if (ended || std::chrono::steady_clock::now() >= deadline) {
            if (ended)
                busPid_ = -1;
            error_ = std::string("dbus-daemon (installed by scripts/setup.sh) ") +
                     (ended ? "ended at its start" : "was not ready in time");
            const std::string said = Contents(folder_ + "/output");
            if (!said.empty())
                error_ += "; it said:\n" + said;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Starts a deadline of its own. With 5000 ms, xfwm4 can therefore take up to about 10 s in all: 5
// for the bus and 5 here.
void WindowManagerSession::WaitUntilReady(int readyTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyTimeoutMs);
    // Lives through all rounds, as it has to remember how far it got; openbox never uses it.
    ManagedProbe probe;
    for (;;) {
        if (kind_ == WindowManagerKind::Openbox) {
            // Openbox runs its start-up command once it manages windows.
            if (Exists(folder_ + "/ready") && WindowManagerRuns())
                return;
        } else if (WindowManagerRuns() && probe.Done()) {
            return;
        }
        int status = 0;
        const bool ended = waitpid(pid_, &status, WNOHANG) == pid_;
        if (ended || std::chrono::steady_clock::now() >= deadline) {
            Fail(ended ? "ended at its start" : "was not ready in time", ended);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// ended says that waitpid has already reaped the manager; pid_ is then cleared so that it isn't
// stopped again. After a timeout pid_ stays, and the destructor stops the process.
void WindowManagerSession::Fail(const std::string& why, bool ended) {
    error_ = std::string(WindowManagerName(kind_)) + " (installed by scripts/setup.sh) " + why;
    if (ended)
        pid_ = -1;
    const std::string said = Contents(folder_ + "/output");
    if (!said.empty())
        error_ += "; it said:\n" + said;
}

// The order matters: the manager goes before the bus it talks to, and the folder last, since both
// processes keep their output file there and xfwm4 its settings and caches.
WindowManagerSession::~WindowManagerSession() {
    if (pid_ > 0)
        StopChild(pid_);
    if (busPid_ > 0)
        StopChild(busPid_);
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

} // namespace testing_support

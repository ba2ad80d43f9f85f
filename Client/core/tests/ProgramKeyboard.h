#pragma once
// The operator program run as a child on a private X server, for the tests that use it as a user
// does: its environment, its status lines, its windows and the keys typed into them. Include it
// after Qt's headers: Xlib's macros (Bool, None...) clash with them.
#include <testing/ChildOutput.h>
#include <testing/XWindowTree.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <string>
#include <thread>

#include <unistd.h>

namespace program_keyboard {

// What the login dialog's title holds.
constexpr const char* kLoginTitle = "版本: ";

// The test's environment for the program on the display: settings of its own (XDG_CONFIG_HOME),
// its status lines on stderr (TARSEL_CLIENT_STATUS), a player segment of its own, the real
// platform plugin and the demo world.
inline QProcessEnvironment ProgramEnvironment(const std::string& display, const QString& configFolder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(display));
    environment.insert("XDG_CONFIG_HOME", configFolder);
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("TARSEL_WORLD");
    environment.insert("TARSEL_CLIENT_STATUS", "1");
    environment.insert("TARSEL_PLAYER_REQUEST_KEY", QString("QPICThread-test-%1").arg(getpid()));
    return environment;
}

// The first status line that matches, read for up to a minute while the program runs; no match
// when it ends or says nothing of the kind.
inline QRegularExpressionMatch WaitForStatus(QProcess& program, testing_support::ChildOutput& output,
                                             const QRegularExpression& line) {
    QRegularExpressionMatch match;
    for (int i = 0; i < 600 && !match.hasMatch() && program.state() == QProcess::Running; ++i) {
        program.waitForReadyRead(100);
        output.readNew();
        match = line.match(QString::fromUtf8(output.all()));
    }
    return match;
}

inline Window WaitForWindow(Display* display, const std::string& part, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (Window window = testing_support::FindViewableWindow(display, DefaultRootWindow(display), part))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

inline void SendKey(Display* display, Window window, KeySym symbol) {
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display, symbol);
    event.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Until the server gives the window the keyboard focus; false when it never does.
inline bool WaitForFocus(Display* display, Window window, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus == window)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Focuses the window and types the text; '\t' is Tab and '\n' Return. The program gets the focus
// event before the keys: the server sends it while it takes the focus request, ahead of the keys
// sent after it.
inline bool Type(Display* display, Window window, const std::string& text) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    if (!WaitForFocus(display, window, 10))
        return false;
    for (char key : text) {
        if (key == '\t')
            SendKey(display, window, XK_Tab);
        else if (key == '\n')
            SendKey(display, window, XK_Return);
        else
            SendKey(display, window, static_cast<KeySym>(static_cast<unsigned char>(key)));
    }
    return true;
}

// Logs in to the demo world as "admin" from the keyboard once the login dialog is up; empty, else
// what went wrong.
inline std::string LogInFromKeyboard(Display* display) {
    const Window login = WaitForWindow(display, kLoginTitle, 60);
    if (!login)
        return "the login dialog never came up";
    if (!Type(display, login, "admin\t123456\n"))
        return "the login dialog never got the keyboard focus";
    return std::string();
}

} // namespace program_keyboard

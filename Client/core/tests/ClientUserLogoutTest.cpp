// 注销 as a user does it, with the program run as a child on a private X server: from the
// confirmation on, the program that ends reads no more events of the window system, so no window
// of it may stay on the display, where a window manager's ping would wait for an answer that never
// comes. The slow step of its shut-down is held here (the main window's destruction, through the
// maintenance module's stop). The program still ends with exit code 0 and the new copy shows its
// login dialog.
#include <testing/ChildOutput.h>
#include <testing/ProgramFolderCopy.h>
#include <testing/Xdotool.h>
#include <testing/XvfbServer.h>

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Xlib comes last: its macros (Bool, None...) clash with Qt's headers.
#include "ProgramKeyboard.h"

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

namespace {

using program_keyboard::Type;
using program_keyboard::WaitForWindow;

constexpr int kHeldMs = 5000;

// The top-level windows, shown or hidden, that the process put on the display.
std::vector<Window> WindowsOf(Display* display, pid_t pid) {
    std::vector<Window> found;
    for (Window window : testing_support::ChildWindows(display, DefaultRootWindow(display)))
        if (testing_support::WindowProcess(display, window) == pid)
            found.push_back(window);
    return found;
}

bool Exists(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0;
}

// A window manager's _NET_WM_PING: true when the answer comes back to the root window in time.
bool AnswersPing(Display* display, Window window, int milliseconds) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    static long stamp = 0;
    ++stamp;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(display)) {
            XEvent reply;
            XNextEvent(display, &reply);
            if (reply.type == ClientMessage && static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
                reply.xclient.data.l[1] == stamp)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

TEST(ClientUserLogout, TheEndingProgramLeavesNoUnansweredWindowAndEnds) {
    testing_support::XvfbServer xvfb("1680x1050x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Display* display = testing_support::OpenTestDisplay(xvfb.display());
    ASSERT_NE(display, nullptr);
    QTemporaryDir config;
    QProcessEnvironment environment = program_keyboard::ProgramEnvironment(xvfb.display(), config.path());
    // Added to what is preloaded already: the memory-checked run keeps Mesa's driver loaded that way.
    const QString preloaded = environment.value("LD_PRELOAD");
    environment.insert("LD_PRELOAD", QString(TARSEL_HELD_MODULE_STOP) + (preloaded.isEmpty() ? "" : ":" + preloaded));
    environment.insert("TARSEL_HOLD_MODULE_STOP_MS", QString::number(kHeldMs));
    // A memory-checked build wants its runtime first among the libraries; the one loaded ahead
    // checks nothing.
    const QString asan = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", (asan.isEmpty() ? "" : asan + ":") + "verify_asan_link_order=0");
    const testing_support::ProgramFolderCopy program(TARSEL_BIN_DIR);
    ASSERT_TRUE(program.ok()) << program.error();
    QProcess client;
    testing_support::ChildOutput clientOutput(client, &::testing::Test::HasFailure, "the operator program");
    client.setProcessEnvironment(environment);
    client.start(QString::fromStdString(program.file("Client")), QStringList());
    ASSERT_TRUE(client.waitForStarted(30000));
    const pid_t ending = static_cast<pid_t>(client.processId());

    const std::string loginFailure = program_keyboard::LogInFromKeyboard(display);
    ASSERT_TRUE(loginFailure.empty()) << loginFailure;
    const QRegularExpressionMatch button = program_keyboard::WaitForStatus(
        client, clientOutput, QRegularExpression("logout button: x=(\\d+) y=(\\d+)"));
    ASSERT_TRUE(button.hasMatch()) << "the main window never came up";

    QString clickFailure;
    ASSERT_TRUE(testing_support::RunXdotool(
        testing_support::ClickAt(QPoint(button.captured(1).toInt(), button.captured(2).toInt())), &clickFailure))
        << clickFailure.toStdString();
    const Window question = WaitForWindow(display, "提示", 20);
    ASSERT_NE(question, 0u) << "no 注销 question";
    ASSERT_TRUE(Type(display, question, "\n")) << "the question never got the keyboard focus";

    // Until the program has ended, every window it still has answers a ping; one that does not
    // must be gone by the time the ping has waited.
    std::set<std::string> silent;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (client.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < end) {
        for (Window window : WindowsOf(display, ending)) {
            const std::string title = testing_support::WindowTitle(display, window);
            if (!AnswersPing(display, window, 1000) && Exists(display, window))
                silent.insert("\"" + title + "\" " + std::to_string(window));
        }
        client.waitForFinished(50);
    }
    std::string names;
    for (const std::string& name : silent) names += "\n  " + name;
    EXPECT_TRUE(silent.empty()) << "windows of the ending program stayed on the display without answering a ping:"
                                << names;
    ASSERT_EQ(client.state(), QProcess::NotRunning) << "the program did not end";
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_TRUE(clientOutput.all().contains("the maintenance module's stop is held")) << "the step was not held";

    // The new copy shows its login dialog; it is not this test's child, so it is ended here.
    const auto loginEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t next = 0;
    while (!next && std::chrono::steady_clock::now() < loginEnd) {
        if (const Window window = WaitForWindow(display, program_keyboard::kLoginTitle, 1)) {
            const pid_t owner = testing_support::WindowProcess(display, window);
            if (owner > 0 && owner != ending) next = owner;
        }
    }
    EXPECT_GT(next, 0) << "the new copy showed no login dialog";
    if (next > 0) kill(next, SIGKILL);
    XCloseDisplay(display);
}

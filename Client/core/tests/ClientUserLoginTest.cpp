// The program started as a user starts it, on a private X server: its login dialog comes up and
// logs in to the built-in demo world from the keyboard; the main window takes over with its device
// trees filled and the splash gone, and closing it ends the program with exit code 0.
#include <testing/ChildOutput.h>
#include <testing/ProgramFolderCopy.h>
#include <testing/XvfbServer.h>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Xlib comes last: its macros (Bool, None...) clash with Qt's headers.
#include "ProgramKeyboard.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

using program_keyboard::WaitForWindow;

// Asks the window manager's way: the window gets WM_DELETE_WINDOW, as its close box would send.
void RequestClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The whole screen as a PNG, for a look at what the operator sees.
bool SaveScreen(Display* display, const QString& path) {
    XWindowAttributes root;
    if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root)) return false;
    XImage* grab = XGetImage(display, DefaultRootWindow(display), 0, 0, root.width, root.height, AllPlanes, ZPixmap);
    if (!grab) return false;
    QImage image(root.width, root.height, QImage::Format_RGB32);
    for (int y = 0; y < root.height; ++y)
        for (int x = 0; x < root.width; ++x)
            image.setPixel(x, y, static_cast<QRgb>(XGetPixel(grab, x, y)) | 0xFF000000u);
    XDestroyImage(grab);
    return image.save(path, "PNG");
}

} // namespace

TEST(ClientUserLogin, LogsInToTheDemoWorldFromTheKeyboard) {
    testing_support::XvfbServer xvfb("1680x1050x24");
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    Display* display = testing_support::OpenTestDisplay(xvfb.display());
    ASSERT_NE(display, nullptr);
    QTemporaryDir config;
    // The program writes its settings and logs beside itself: it runs from a copy.
    const testing_support::ProgramFolderCopy program(TARSEL_BIN_DIR);
    ASSERT_TRUE(program.ok()) << program.error();
    QProcess client;
    testing_support::ChildOutput clientOutput(client, &::testing::Test::HasFailure, "the operator program");
    client.setProcessEnvironment(program_keyboard::ProgramEnvironment(xvfb.display(), config.path()));
    client.start(QString::fromStdString(program.file("Client")), QStringList());
    ASSERT_TRUE(client.waitForStarted(30000));

    const std::string loginFailure = program_keyboard::LogInFromKeyboard(display);
    ASSERT_TRUE(loginFailure.empty()) << loginFailure;

    // The status line comes once the splash has closed and the main window is raised.
    const QRegularExpression ready(QString::fromUtf8(
        "main window: visible=1 splash=0 header=所有设备\\[(\\d+)/(\\d+)\\] rows=(\\d+) title=([^\\n]+)"));
    const QRegularExpressionMatch match = program_keyboard::WaitForStatus(client, clientOutput, ready);
    ASSERT_TRUE(match.hasMatch());
    const int online = match.captured(1).toInt(), total = match.captured(2).toInt();
    EXPECT_GT(total, 10);
    EXPECT_GT(online, 0);
    EXPECT_LE(online, total);
    EXPECT_GT(match.captured(3).toInt(), 0);
    // The login dialog has made way for the main window.
    EXPECT_EQ(testing_support::FindViewableWindow(display, DefaultRootWindow(display), program_keyboard::kLoginTitle),
              0u);

    const QString screenshot = qEnvironmentVariable("TARSEL_MAINWINDOW_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the first paint land
        EXPECT_TRUE(SaveScreen(display, screenshot));
    }

    const Window mainWindow = WaitForWindow(display, match.captured(4).toStdString(), 10);
    ASSERT_NE(mainWindow, 0u);
    RequestClose(display, mainWindow);
    client.waitForFinished(30000);
    ASSERT_EQ(client.state(), QProcess::NotRunning) << "the program did not end";
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    XCloseDisplay(display);
}

#pragma once
// The main of a Qt Test program that needs a real X display: a private Xvfb of the given screen
// size, a window manager where stacking and focus matter, the xcb platform, then the test.
#include "testing/WindowManagerSession.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <vector>

namespace client_test {

template <class Test>
int RunTest(int argc, char** argv, void (*beforeApplication)() = nullptr)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (beforeApplication)
        beforeApplication();
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// beforeApplication runs after the server is up and before the QApplication is made (what a
// program must set up first, such as the browser's process settings).
template <class Test>
int RunOnPrivateDisplay(int argc, char** argv, const char* screen, void (*beforeApplication)() = nullptr)
{
    testing_support::XvfbServer xvfb(screen);
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no X server: %s\n", xvfb.error().c_str());
        return 1;
    }
    return RunTest<Test>(argc, argv, beforeApplication);
}

// The same under a window manager: openbox, or the one TARSEL_TEST_WINDOW_MANAGER names (link
// TarselWindowManagerSession).
template <class Test>
int RunUnderWindowManager(int argc, char** argv, const char* screen)
{
    testing_support::XvfbServer xvfb(screen);
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no X server: %s\n", xvfb.error().c_str());
        return 1;
    }
    testing_support::WindowManagerSession windowManager;
    if (!windowManager.ok()) {
        std::fprintf(stderr, "%s\n", windowManager.error().c_str());
        return 1;
    }
    return RunTest<Test>(argc, argv);
}

// The same under openbox, or, with the argument "-no-window-manager" (taken off before the test
// reads its arguments), with no window manager at all, as in a kiosk session, on two X screens.
template <class Test>
int RunUnderWindowManagerOrNone(int argc, char** argv, const char* screen)
{
    std::vector<char*> arguments;
    bool none = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-no-window-manager") == 0)
            none = true;
        else
            arguments.push_back(argv[i]);
    }
    if (!none)
        return RunUnderWindowManager<Test>(argc, argv, screen);
    testing_support::XvfbServer xvfb(screen, 2);
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no X server: %s\n", xvfb.error().c_str());
        return 1;
    }
    const int count = int(arguments.size());
    arguments.push_back(nullptr);
    return RunTest<Test>(count, arguments.data());
}

}  // namespace client_test

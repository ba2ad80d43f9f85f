#pragma once
// The main of a Qt Test program that needs a real X display: a private Xvfb of the given screen
// size, a window manager where stacking and focus matter, the xcb platform, then the test.
#include "testing/WindowManagerSession.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>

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

}  // namespace client_test

#pragma once
// The main of a Qt Test program that needs a real X display: a private Xvfb of the given screen
// size, a window manager where stacking and focus matter (link TarselWindowManagerSession), the xcb
// platform, then the test.
#include "testing/WindowManagerSession.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <memory>

namespace testing_support {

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
    XvfbServer xvfb(screen);
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no X server: %s\n", xvfb.error().c_str());
        return 1;
    }
    return RunTest<Test>(argc, argv, beforeApplication);
}

// What a test makes of its display once the server is up, before a window manager and the first
// window come (a desktop of two monitors); false, after saying why, when it cannot.
using DisplayPreparation = bool (*)();

// The test on a private Xvfb of `screens` X screens of the given size, under a window manager
// unless withWindowManager is false: openbox, or the one TARSEL_TEST_WINDOW_MANAGER names.
template <class Test>
int RunOnDisplay(int argc, char** argv, const char* screen, int screens, bool withWindowManager,
                 DisplayPreparation prepare = nullptr)
{
    XvfbServer xvfb(screen, screens);
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no X server: %s\n", xvfb.error().c_str());
        return 1;
    }
    if (prepare && !prepare())
        return 1;
    std::unique_ptr<WindowManagerSession> windowManager;
    if (withWindowManager) {
        windowManager = std::make_unique<WindowManagerSession>();
        if (!windowManager->ok()) {
            std::fprintf(stderr, "%s\n", windowManager->error().c_str());
            return 1;
        }
    }
    return RunTest<Test>(argc, argv);
}

template <class Test>
int RunUnderWindowManager(int argc, char** argv, const char* screen)
{
    return RunOnDisplay<Test>(argc, argv, screen, 1, true);
}

// Takes the argument "-no-window-manager" off the arguments, before the test reads them; true when
// it was there.
inline bool TakeNoWindowManagerArgument(int& argc, char** argv)
{
    bool found = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-no-window-manager") == 0)
            found = true;
        else
            argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
    return found;
}

// Under a window manager, or with the argument "-no-window-manager" with none at all, as in a
// kiosk session, on two X screens.
template <class Test>
int RunUnderWindowManagerOrNone(int argc, char** argv, const char* screen)
{
    const bool none = TakeNoWindowManagerArgument(argc, argv);
    return RunOnDisplay<Test>(argc, argv, screen, none ? 2 : 1, !none);
}

}  // namespace testing_support

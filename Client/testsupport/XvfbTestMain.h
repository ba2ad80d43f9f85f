#pragma once
// The main of a Qt Test program that needs a real X display: a private Xvfb of the given screen
// size, the xcb platform, then the test.
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>

namespace client_test {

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
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (beforeApplication)
        beforeApplication();
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace client_test

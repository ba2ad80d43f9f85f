// Windows with an owner name the owner's top-level window in WM_TRANSIENT_FOR whenever they are up,
// on a private Xvfb without a window manager (the property is the program's, not the manager's).
#include "platform/ownedwindow/OwnedWindow.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>
#include <QtTest>

#include <X11/Xlib.h>

#include <cstdio>

namespace {

constexpr int kTimeoutMs = 20000;

// WM_TRANSIENT_FOR of the widget's native window as the X server holds it; 0 for none.
unsigned long TransientFor(QWidget* window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return ~0ul;
    Window owner = 0;
    if (!XGetTransientForHint(display, Window(window->winId()), &owner))
        owner = 0;
    XCloseDisplay(display);
    return owner;
}

unsigned long IdOf(QWidget* window) { return window->winId(); }

const Qt::WindowFlags kFramelessLook =
    Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

} // namespace

class OwnedWindowTest : public QObject {
    Q_OBJECT

private slots:
    void anOwnedWindowNamesItsOwnersWindowAndKeepsItsLook_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ownerShownFirst");
        QTest::addColumn<bool>("ownerIsChild");
        QTest::newRow("plain window, owner shown first") << int(Qt::Window) << true << false;
        QTest::newRow("plain window made before its owner's window") << int(Qt::Window) << false << false;
        QTest::newRow("plain window owned by a widget inside the owner") << int(Qt::Window) << true << true;
        QTest::newRow("dialog") << int(Qt::Dialog) << true << false;
        QTest::newRow("tool window") << int(Qt::Tool) << true << false;
    }
    void anOwnedWindowNamesItsOwnersWindowAndKeepsItsLook() {
        QFETCH(int, type);
        QFETCH(bool, ownerShownFirst);
        QFETCH(bool, ownerIsChild);
        QWidget main;
        main.setGeometry(0, 0, 600, 400);
        auto* inside = new QWidget(&main);
        inside->setGeometry(10, 10, 100, 100);
        QDialog window(ownerIsChild ? inside : &main);
        OwnedWindow::SetWindowFlags(&window, Qt::WindowType(type) | kFramelessLook);
        window.resize(200, 100);
        if (!ownerShownFirst)
            window.winId();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, kTimeoutMs));
        for (int round = 0; round < 2; ++round) {  // Qt writes the property anew at every show
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window, kTimeoutMs));
            QCOMPARE(TransientFor(&window), IdOf(&main));
            window.hide();
        }
        QVERIFY(window.windowFlags().testFlags(kFramelessLook));
        QVERIFY(window.isWindow());
    }

    void aWindowWithoutOwnerStaysAPlainWindow() {
        QDialog window;
        OwnedWindow::SetWindowFlags(&window, Qt::Window | kFramelessLook);
        QCOMPARE(window.windowType(), Qt::Window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kTimeoutMs));
        QCOMPARE(TransientFor(&window), 0ul);
    }

    // An owner inside the main window goes full screen as a window of its own and comes back (as a
    // video tile does): the window names the owner's top-level window of the moment, never the
    // owner's own window once that is a child of the main window again.
    void theWindowFollowsItsOwnerIntoAndOutOfAWindowOfItsOwn() {
        QWidget main;
        main.setGeometry(0, 0, 600, 400);
        auto* tile = new QWidget(&main);
        tile->setGeometry(10, 10, 100, 100);
        tile->setAttribute(Qt::WA_NativeWindow);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, kTimeoutMs));
        QDialog window(tile);
        OwnedWindow::SetWindowFlags(&window, Qt::Window | kFramelessLook);

        tile->setWindowFlags(Qt::Window);
        tile->show();
        QVERIFY(QTest::qWaitForWindowExposed(tile, kTimeoutMs));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kTimeoutMs));
        QCOMPARE(TransientFor(&window), IdOf(tile));

        tile->setWindowFlags(Qt::Widget);
        tile->show();
        QTRY_COMPARE_WITH_TIMEOUT(TransientFor(&window), IdOf(&main), kTimeoutMs);
    }

    void theWindowFollowsItsOwnersWindowWhenItIsMadeAgain() {
        QWidget main;
        main.setGeometry(0, 0, 600, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, kTimeoutMs));
        QDialog window(&main);
        OwnedWindow::SetWindowFlags(&window, Qt::Window | kFramelessLook);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kTimeoutMs));
        const unsigned long before = IdOf(&main);
        QCOMPARE(TransientFor(&window), before);

        main.windowHandle()->destroy();
        main.windowHandle()->create();
        main.show();
        QVERIFY(IdOf(&main) != before);
        QTRY_COMPARE_WITH_TIMEOUT(TransientFor(&window), IdOf(&main), kTimeoutMs);
    }
};

int main(int argc, char** argv) {
    testing_support::XvfbServer xvfb("1024x768x24");
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no X server: %s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    OwnedWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "OwnedWindowTest.moc"

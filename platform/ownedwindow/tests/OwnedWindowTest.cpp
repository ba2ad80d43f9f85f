// Windows with an owner name the owner's top-level window in WM_TRANSIENT_FOR whenever they are up,
// and modal windows without one the window they block, on a private Xvfb without a window manager
// (the property is the program's, not the manager's).
#include "platform/ownedwindow/OwnedWindow.h"
#include "testing/WindowManagerSession.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

#include <X11/Xlib.h>

namespace {

constexpr int kTimeoutMs = 20000;

// WM_TRANSIENT_FOR of the widget's native window as the X server holds it; 0 for none.
unsigned long TransientFor(QWidget* window) { return testing_support::TransientFor(window->winId()); }

unsigned long IdOf(QWidget* window) { return window->winId(); }

const Qt::WindowFlags kFramelessLook =
    Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

// How a window without an owner is put up, as the programs do it.
enum class Shown { ByExec, ModalShow, WindowModalShow, NonModalShow };

bool Activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, kTimeoutMs);
}

// The keyboard to no window of the program (the X server's root), as when another program has it.
bool ActivateNone() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XCloseDisplay(display);
    return QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, kTimeoutMs);
}

// The program's main window, shown.
bool ShowMainWindow(QWidget& main) {
    main.setGeometry(0, 0, 600, 400);
    main.show();
    return QTest::qWaitForWindowExposed(&main, kTimeoutMs);
}

// The same as the window modal windows without an owner fall back on, active or with the keyboard
// elsewhere.
bool ShowMainWindowForModals(QWidget& main, bool active = true) {
    if (!ShowMainWindow(main))
        return false;
    OwnedWindow::KeepModalWindowsInFront(&main);
    return active ? Activate(&main) : ActivateNone();
}

// Puts window up and calls up() while it is; exec'd windows are ended after it.
void PutUp(QWidget* window, Shown how, const std::function<void()>& up) {
    if (how == Shown::ByExec) {
        QPointer<QWidget> guard(window);
        QTimer::singleShot(0, window, [guard, up] {
            if (QTest::qWaitForWindowExposed(guard, kTimeoutMs))
                up();
            if (guard)
                static_cast<QDialog*>(guard.data())->reject();
        });
        static_cast<QDialog*>(window)->exec();
        return;
    }
    if (how == Shown::ModalShow)
        window->setAttribute(Qt::WA_ShowModal);
    else if (how == Shown::WindowModalShow)
        window->setWindowModality(Qt::WindowModal);
    window->show();
    if (QTest::qWaitForWindowExposed(window, kTimeoutMs))
        up();
    window->hide();
}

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
        auto* tile = new QWidget(&main);
        tile->setGeometry(10, 10, 100, 100);
        tile->setAttribute(Qt::WA_NativeWindow);
        QVERIFY(ShowMainWindow(main));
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
        QVERIFY(ShowMainWindow(main));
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

    // The window a modal window without an owner blocks: the active window of the program, else
    // its main window; its type, flags and parent stay.
    void aModalWindowWithoutOwnerNamesTheWindowItBlocks_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("mainActive");
        QTest::addColumn<bool>("named");
        QTest::newRow("dialog run by exec over the active window") << int(Shown::ByExec) << int(Qt::Dialog) << true
                                                                  << true;
        QTest::newRow("plain window shown modal") << int(Shown::ModalShow) << int(Qt::Window) << true << true;
        QTest::newRow("plain window run by exec") << int(Shown::ByExec) << int(Qt::Window) << true << true;
        QTest::newRow("window-modal dialog") << int(Shown::WindowModalShow) << int(Qt::Dialog) << true << true;
        QTest::newRow("no window active: the main window") << int(Shown::ModalShow) << int(Qt::Window) << false
                                                           << true;
        QTest::newRow("non-modal plain window") << int(Shown::NonModalShow) << int(Qt::Window) << true << false;
    }
    void aModalWindowWithoutOwnerNamesTheWindowItBlocks() {
        QFETCH(int, shown);
        QFETCH(int, type);
        QFETCH(bool, mainActive);
        QFETCH(bool, named);
        QWidget main;
        QVERIFY(ShowMainWindowForModals(main, mainActive));

        QDialog window;
        const Qt::WindowFlags flags = Qt::WindowType(type) | kFramelessLook;
        window.setWindowFlags(flags);
        window.setGeometry(100, 100, 200, 100);
        for (int round = 0; round < 2; ++round) {  // Qt writes or removes the property at every show
            unsigned long owner = ~0ul;
            PutUp(&window, Shown(shown), [&] { owner = TransientFor(&window); });
            if (named)
                QCOMPARE(owner, IdOf(&main));
            else
                QCOMPARE(owner, 0ul);
            if (!mainActive)
                QVERIFY(ActivateNone());
        }
        QCOMPARE(window.windowFlags(), flags);
        QVERIFY(!window.parentWidget());
    }

    // A modal window opened from another names that one, which names the main window.
    void aModalWindowOverAnotherNamesThatOne() {
        QWidget main;
        QVERIFY(ShowMainWindowForModals(main));
        QWidget first;
        first.setWindowFlags(Qt::FramelessWindowHint);
        first.setGeometry(50, 50, 300, 200);
        QDialog second;
        second.setGeometry(100, 100, 200, 100);
        unsigned long firstOwner = ~0ul;
        unsigned long secondOwner = ~0ul;
        PutUp(&first, Shown::ModalShow, [&] {
            firstOwner = TransientFor(&first);
            if (Activate(&first))
                PutUp(&second, Shown::ByExec, [&] { secondOwner = TransientFor(&second); });
        });
        QCOMPARE(firstOwner, IdOf(&main));
        QCOMPARE(secondOwner, IdOf(&first));
    }

    // Shown modal once and then without modality, the window names nothing the second time.
    void aWindowNoLongerModalNamesNothing() {
        QWidget main;
        QVERIFY(ShowMainWindowForModals(main));
        QWidget window;
        window.setGeometry(100, 100, 200, 100);
        unsigned long owner = ~0ul;
        PutUp(&window, Shown::ModalShow, [&] { owner = TransientFor(&window); });
        QCOMPARE(owner, IdOf(&main));
        window.setAttribute(Qt::WA_ShowModal, false);
        window.setWindowModality(Qt::NonModal);
        PutUp(&window, Shown::NonModalShow, [&] { owner = TransientFor(&window); });
        QCOMPARE(owner, 0ul);
        QVERIFY(!window.windowHandle()->transientParent());
    }
};

int main(int argc, char** argv) {
    return testing_support::RunOnPrivateDisplay<OwnedWindowTest>(argc, argv, "1024x768x24");
}
#include "OwnedWindowTest.moc"

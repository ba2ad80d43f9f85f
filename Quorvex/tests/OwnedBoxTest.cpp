// The updater's confirmation box on a private Xvfb without a window manager: given an owner, it
// names the owner's window in WM_TRANSIENT_FOR (what an X window manager keeps it in front of) and
// keeps its frameless look; the box the updater shows without an owner stays a window of its own.
#include "QMessageBoxEx.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QtTest>

#include <X11/Xlib.h>

#include <cstdio>

namespace {

unsigned long TransientFor(QWidget* window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return ~0ul;
    Window owner = 0;
    if (!XGetTransientForHint(display, Window(window->winId()), &owner)) owner = 0;
    XCloseDisplay(display);
    return owner;
}

}  // namespace

class OwnedBoxTest : public QObject {
    Q_OBJECT
private slots:
    void theBoxNamesItsOwnerOrNone_data() {
        QTest::addColumn<bool>("owned");
        QTest::newRow("with an owner") << true;
        QTest::newRow("without an owner, as the updater shows it") << false;
    }
    void theBoxNamesItsOwnerOrNone() {
        QFETCH(bool, owned);
        QWidget window;
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMessageBoxEx box(owned ? &window : nullptr);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(TransientFor(&box), owned ? static_cast<unsigned long>(window.winId()) : 0ul);
        QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
        if (!owned) QCOMPARE(box.windowType(), Qt::Window);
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
    OwnedBoxTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "OwnedBoxTest.moc"

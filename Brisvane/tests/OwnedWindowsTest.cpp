// The player's own windows with an owner name it in WM_TRANSIENT_FOR, which is what an X window
// manager keeps them in front of: the pane that goes full screen names the player's window. On a
// private Xvfb without a window manager (the property is the program's), with recording stand-ins
// of the display and record-file libraries.
#include "RecordingLibraries.h"

#include "PlayBackPage.h"
#include "QVideoWidget.h"
#include "QView.h"
#include "Ui_PlayBackPage.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QtTest>

#include <X11/Xlib.h>

#include <cstdio>

using namespace player_test;

namespace {

constexpr int kWaitMs = 30000;

unsigned long TransientFor(QWidget* window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return ~0ul;
    Window owner = 0;
    if (!XGetTransientForHint(display, Window(window->winId()), &owner)) owner = 0;
    XCloseDisplay(display);
    return owner;
}

}  // namespace

class PlayerOwnedWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void theFullScreenPaneNamesThePlayersWindow() {
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, kWaitMs));
        QVideoWidget* tile = page.Form()->m_pView->Tile();
        for (int round = 0; round < 2; ++round) {
            tile->FullScreenChanged();
            QVERIFY(tile->isWindow());
            QVERIFY(QTest::qWaitForWindowExposed(tile, kWaitMs));
            QCOMPARE(TransientFor(tile), static_cast<unsigned long>(page.winId()));
            tile->FullScreenChanged();
            QVERIFY(!tile->isWindow());
        }
    }
};

int main(int argc, char** argv) {
    testing_support::XvfbServer xvfb("1280x1024x24");
    if (!xvfb.ok()) {
        std::fprintf(stderr, "no X server: %s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PlayerOwnedWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "OwnedWindowsTest.moc"

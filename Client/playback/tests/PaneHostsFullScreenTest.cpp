// The pane of the remote playback page and of the device preview dialog goes full screen and comes
// back into its host whatever the operator does in between (double clicks, Escape, the window
// manager's close), under a real window manager (openbox on a private Xvfb) with real clicks and
// keys (xdotool): afterwards the window manager keeps no window but the host's, and the tile's own
// window, where the host's stream is drawn, is the one it had, inside the host's window again.
#include "PlaybackFixture.h"
#include "PlayBackPage.h"
#include "Ui_PlayBackPage.h"

#include "liveview/QPreviewDialog.h"
#include "liveview/QVideoWidget.h"
#include "liveview/QView.h"
#include "RealInput.h"
#include "XvfbTestMain.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <X11/Xlib.h>

#include <memory>

using namespace playback_test;
using client_test::ManagedWindows;

namespace {

// The X parent of a window as the server holds it, and whether the window is viewable.
struct XPlacement {
    unsigned long parent = 0;
    bool viewable = false;
};

XPlacement PlacementOf(quintptr window)
{
    XPlacement placement;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return placement;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, Window(window), &root, &parent, &children, &count))
        placement.parent = parent;
    if (children)
        XFree(children);
    XWindowAttributes attributes;
    placement.viewable = XGetWindowAttributes(display, Window(window), &attributes) && attributes.map_state == IsViewable;
    XCloseDisplay(display);
    return placement;
}

} // namespace

class PaneHostsFullScreenTest : public QObject
{
    Q_OBJECT
public:
    enum Host { PlaybackPage, PreviewDialog };
    enum Step { DoubleClick, Escape, CloseWindow };

private slots:
    void initTestCase()
    {
        QVERIFY(StartInFolder(m_folder));
    }

    void cleanupTestCase()
    {
        StopPlatform();
    }

    void cleanup()
    {
        delete m_host;
        m_page = nullptr;
        m_pane = nullptr;
    }

    void eachOrderEndsWithThePaneInItsHost_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<QList<int>>("steps");
        const std::pair<Host, const char*> hosts[] = {{PlaybackPage, "playback page"}, {PreviewDialog, "preview dialog"}};
        for (const auto& [host, name] : hosts) {
            const std::pair<const char*, QList<int>> orders[] = {
                {"double click twice", {DoubleClick, DoubleClick}},
                {"double click, Escape", {DoubleClick, Escape}},
                {"double click, close its window", {DoubleClick, CloseWindow}},
                {"in and out twice", {DoubleClick, Escape, DoubleClick, DoubleClick}},
            };
            for (const auto& [order, steps] : orders)
                QTest::addRow("%s: %s", name, order) << int(host) << steps;
        }
    }

    void eachOrderEndsWithThePaneInItsHost()
    {
        QFETCH(int, host);
        QFETCH(QList<int>, steps);
        OpenHost(Host(host));
        if (QTest::currentTestFailed())
            return;
        QWidget* tile = m_pane->Tile();
        const quintptr window = m_pane->WndID();
        QVERIFY(window);
        for (int step : steps) {
            switch (step) {
            case DoubleClick: DoubleClickIntoPane(); break;
            case Escape: PressEscape(); break;
            case CloseWindow: CloseFullScreenWindow(); break;
            }
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_pane->m_bFullScreen, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(tile->isVisible(), 20000);
        QVERIFY(!tile->isWindow());
        QCOMPARE(tile->window(), m_host.data());
        // The host's stream is drawn into the tile's window: still the same one, inside the pane.
        QCOMPARE(m_pane->WndID(), window);
        const quintptr inside = tile->nativeParentWidget()->winId();
        QTRY_VERIFY2_WITH_TIMEOUT(PlacementOf(window).parent == inside && PlacementOf(window).viewable,
                                  qPrintable(QStringLiteral("the tile's window %1 is a child of %2 (viewable %3), not of %4")
                                                 .arg(window).arg(PlacementOf(window).parent)
                                                 .arg(PlacementOf(window).viewable).arg(inside)),
                                  20000);
        // No window of the pane is left to the window manager, to be closed on its own.
        const quintptr hostWindow = m_host->winId();
        QTRY_VERIFY2_WITH_TIMEOUT(ManagedWindows() == std::vector<unsigned long>{hostWindow},
                                  qPrintable(QStringLiteral("%1 windows kept by the window manager, the host's is %2")
                                                 .arg(ManagedWindows().size()).arg(hostWindow)),
                                  20000);
        QVERIFY(m_host->isVisible());
    }

private:
    void OpenHost(Host host)
    {
        if (host == PlaybackPage) {
            m_page = new PlayBackPage;
            m_host = m_page;
            m_pane = m_page->Form()->m_pView;
        } else {
            auto* dialog = new QPreviewDialog;
            m_host = dialog;
            m_pane = dialog->findChild<QView*>();
        }
        QVERIFY(m_pane);
        m_host->move(100, 100);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host, 20000));
        m_host->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(m_host->isActiveWindow(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(ManagedWindows() == std::vector<unsigned long>{m_host->winId()}, 20000);
        QVERIFY(m_pane->Tile()->isVisible() && !m_pane->Tile()->isWindow());
    }

    void Xdotool(const QStringList& arguments) { client_test::Xdotool(this, arguments); }

    QStringList MoveToPane() const { return client_test::MoveTo(client_test::CentreOf(m_pane->Tile())); }

    // On these hosts' panes a double click goes full screen and back.
    void DoubleClickIntoPane()
    {
        const bool before = m_pane->m_bFullScreen;
        Xdotool(MoveToPane() << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
                             << QStringLiteral("--delay") << QStringLiteral("60") << QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(m_pane->m_bFullScreen != before, 20000);
        WaitUntilSettled();
    }

    void PressEscape() { LeaveFullScreenByKey(QStringLiteral("Escape")); }

    // Alt+F4, the window manager's close of the active window.
    void CloseFullScreenWindow() { LeaveFullScreenByKey(QStringLiteral("alt+F4")); }

    void LeaveFullScreenByKey(const QString& key)
    {
        QVERIFY(m_pane->m_bFullScreen);
        Xdotool({QStringLiteral("key"), key});
        QTRY_VERIFY_WITH_TIMEOUT(!m_pane->m_bFullScreen, 20000);
        WaitUntilSettled();
    }

    // The tile shows as its full-screen flag says: in full screen the window manager has mapped
    // it and given it the focus, out of it the tile shows in its host again.
    void WaitUntilSettled()
    {
        QWidget* tile = m_pane->Tile();
        if (m_pane->m_bFullScreen) {
            client_test::WaitUntilShownFullScreen(tile);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY_WITH_TIMEOUT(tile->isActiveWindow() && tile->hasFocus(), 20000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(tile->isVisible() && !tile->isWindow(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(m_host->isActiveWindow(), 20000);
        }
    }

    QTemporaryDir m_folder;
    QPointer<QWidget> m_host;
    PlayBackPage* m_page = nullptr;
    QView* m_pane = nullptr;
};

int main(int argc, char** argv)
{
    return client_test::RunUnderWindowManager<PaneHostsFullScreenTest>(argc, argv, "1280x1024x24");
}
#include "PaneHostsFullScreenTest.moc"

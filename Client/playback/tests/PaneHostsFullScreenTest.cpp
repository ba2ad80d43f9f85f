// The pane of the remote playback page, of the device preview dialog, the alarm pick-up dialog and
// the fisheye dialog goes full screen over the screen its host is on, above the host, and comes
// back into its host whatever the operator does in between (double clicks, its menu, Escape, the
// window manager's close), under a real window manager (openbox on a private Xvfb) and with none
// at all on two screens (-no-window-manager), with real clicks and keys (xdotool): afterwards no
// window but the host's is shown, and the tile's own window, where the host's stream is drawn, is
// the one it had, inside the host's window again; the page's replay is drawn there in full screen
// and after it.
#include "PlaybackFixture.h"
#include "PlayBackPage.h"
#include "QRecordScales.h"
#include "Ui_PlayBackPage.h"

#include "CtreeitemData.h"
#include "devicetree/TreeItemRole.h"
#include "QPickupAlarmWidget.h"
#include "liveview/QLensEffectsDialog.h"
#include "liveview/QPreviewDialog.h"
#include "liveview/QVideoWidget.h"
#include "liveview/QView.h"
#include "RealInput.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPushButton>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

using namespace playback_test;
using client_test::PlacementOf;
using client_test::ShownTopLevelWindows;

class PaneHostsFullScreenTest : public QObject
{
    Q_OBJECT
public:
    enum Host { PlaybackPage, PreviewDialog, PickupDialog, FisheyeDialog };
    enum Step { DoubleClick, Menu, Escape, CloseWindow, KeyboardAwayAndBack };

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
        // The next row replays the same channel: this one's replay ends first.
        if (m_page && m_page->Form()->m_pBtnStop->isEnabled())
            m_page->Form()->m_pBtnStop->click();
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::CurrentStreamCounts().replays, 0, 20000);
        delete m_host;
        m_page = nullptr;
        m_pane = nullptr;
    }

    void eachOrderEndsWithThePaneInItsHost_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("screen");
        QTest::addColumn<QList<int>>("steps");
        // The panes of the dialogs and the page go full screen and back with a double click, the
        // fisheye dialog's with its menu entry.
        struct HostRow {
            Host host;
            const char* name;
            Step toggle;
        };
        const HostRow hosts[] = {{PlaybackPage, "playback page", DoubleClick},
                                 {PreviewDialog, "preview dialog", DoubleClick},
                                 {PickupDialog, "pick-up dialog", DoubleClick},
                                 {FisheyeDialog, "fisheye dialog", Menu}};
        for (const auto& [host, name, toggle] : hosts) {
            const std::pair<const char*, QList<int>> orders[] = {
                {"in and out by the same", {toggle, toggle}},
                {"in, Escape", {toggle, Escape}},
                {"in, close its window", {toggle, CloseWindow}},
                {"in and out twice", {toggle, Escape, toggle, toggle}},
            };
            for (const auto& [order, steps] : orders) {
                // Only a window manager closes a window from outside.
                if (steps.contains(CloseWindow) && !testing_support::WindowManagerRuns())
                    continue;
                QTest::addRow("%s: %s", name, order) << int(host) << 0 << steps;
            }
            // With no window manager to give the keyboard back, a click into the pane does.
            if (!testing_support::WindowManagerRuns())
                QTest::addRow("%s: in, keyboard away and back, Escape", name)
                    << int(host) << 0 << QList<int>{toggle, KeyboardAwayAndBack, Escape};
            // A host on another screen: its pane covers that one.
            if (QGuiApplication::screens().size() > 1)
                QTest::addRow("%s on the second screen: in and out twice", name)
                    << int(host) << 1 << QList<int>{toggle, Escape, toggle, toggle};
        }
    }

    void eachOrderEndsWithThePaneInItsHost()
    {
        QFETCH(int, host);
        QFETCH(int, screen);
        QFETCH(QList<int>, steps);
        OpenHost(Host(host), QGuiApplication::screens().at(screen));
        if (QTest::currentTestFailed())
            return;
        QWidget* tile = m_pane->Tile();
        const quintptr window = m_pane->WndID();
        QVERIFY(window);
        for (int step : steps) {
            switch (step) {
            case DoubleClick: DoubleClickIntoPane(); break;
            case Menu: ToggleByMenu(); break;
            case Escape: PressEscape(); break;
            case CloseWindow: CloseFullScreenWindow(); break;
            case KeyboardAwayAndBack: TakeKeyboardBackByClick(); break;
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
        // No window of the pane is left shown on its own, to the window manager or to nobody.
        const quintptr hostWindow = m_host->winId();
        QTRY_VERIFY2_WITH_TIMEOUT(ShownTopLevelWindows() == std::vector<unsigned long>{hostWindow},
                                  qPrintable(QStringLiteral("%1 top-level windows shown, the host's is %2")
                                                 .arg(ShownTopLevelWindows().size()).arg(hostWindow)),
                                  20000);
        QVERIFY(m_host->isVisible());
        QCOMPARE(m_host->screen(), QGuiApplication::screens().at(screen));
        if (m_page) {
            const QString drawn = client_test::DrawsMovingPictures(window);
            QVERIFY2(drawn.isEmpty(), qPrintable(QStringLiteral("back in the page: %1").arg(drawn)));
        }
    }

private:
    // The host shown on the screen; the page replays a recording into its pane.
    void OpenHost(Host host, QScreen* screen)
    {
        if (host == PlaybackPage) {
            m_page = new PlayBackPage;
            m_host = m_page;
            m_pane = m_page->Form()->m_pView;
        } else if (host == PreviewDialog) {
            m_host = new QPreviewDialog;
            m_pane = m_host->findChild<QView*>();
        } else if (host == PickupDialog) {
            m_host = new QPickupAlarmWidget;
            m_pane = m_host->findChild<QView*>();
        } else {
            // As the dialog trims its panes' menus when it shows a camera: its first pane keeps the
            // full-screen entry.
            m_host = new QLensEffectsDialog;
            m_pane = m_host->findChild<QView*>(QStringLiteral("m_pView_5"));
            if (m_pane)
                m_pane->TrimTileMenu(true);
        }
        QVERIFY(m_pane);
        m_host->setScreen(screen);
        m_host->move(screen->geometry().topLeft() + QPoint(100, 100));
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host, 20000));
        m_host->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(m_host->isActiveWindow(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(ShownTopLevelWindows() == std::vector<unsigned long>{m_host->winId()}, 20000);
        QVERIFY(m_pane->Tile()->isVisible() && !m_pane->Tile()->isWindow());
        if (m_page)
            StartReplay();
    }

    // A release on the ruler replays today's recording of the device's first channel from there.
    void StartReplay()
    {
        CtreeitemData row;
        row.m_strID = QStringLiteral("NVR00001");
        row.m_nNumber = 0;
        row.m_nNodeType = TreeNodeChannel;
        m_page->OpenForDevice(&row);
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->Ruler()->m_listSections.isEmpty(), 20000);
        m_page->Ruler()->SetCurrentTime(QDateTime(QDate::currentDate(), QTime(0, 5, 0)));
        QGraphicsView* view = m_page->Form()->graphicsView;
        const QPoint centre = view->mapFromScene(QPointF(0, 0));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, centre);
        QVERIFY(m_page->ReplayId() != 0);
        const QString drawn = client_test::DrawsMovingPictures(m_pane->WndID());
        QVERIFY2(drawn.isEmpty(), qPrintable(QStringLiteral("in the page: %1").arg(drawn)));
    }

    void Xdotool(const QStringList& arguments) { client_test::Xdotool(this, arguments); }

    QStringList MoveToPane() const
    {
        return client_test::MoveTo(client_test::CentreOf(m_pane->Tile()), QGuiApplication::screens().indexOf(m_host->screen()));
    }

    // On these hosts' panes a double click goes full screen and back.
    void DoubleClickIntoPane()
    {
        const bool before = m_pane->m_bFullScreen;
        Xdotool(MoveToPane() << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
                             << QStringLiteral("--delay") << QStringLiteral("60") << QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(m_pane->m_bFullScreen != before, 20000);
        WaitUntilSettled();
    }

    // Right click into the pane, then F, the full-screen entry's accelerator.
    void ToggleByMenu()
    {
        const bool before = m_pane->m_bFullScreen;
        client_test::ChooseFromContextMenu(this, MoveToPane(), QStringLiteral("f"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(m_pane->m_bFullScreen != before, 20000);
        WaitUntilSettled();
    }

    void PressEscape() { LeaveFullScreenByKey(QStringLiteral("Escape")); }

    // The host takes the keyboard while its pane is full screen, as the program itself may activate
    // it (a recording mark shown); a click into the full-screen pane takes it back.
    void TakeKeyboardBackByClick()
    {
        QVERIFY(m_pane->m_bFullScreen);
        QWidget* tile = m_pane->Tile();
        m_host->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(m_host->isActiveWindow(), 20000);
        Xdotool(MoveToPane() << QStringLiteral("click") << QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(tile->isActiveWindow() && tile->hasFocus(), 20000);
        QVERIFY(m_pane->m_bFullScreen);
    }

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
            client_test::WaitUntilShownFullScreen(tile, m_host->screen());
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY_WITH_TIMEOUT(tile->isActiveWindow() && tile->hasFocus(), 20000);
            if (m_page) {
                const QString drawn = client_test::DrawsMovingPictures(m_pane->WndID());
                QVERIFY2(drawn.isEmpty(), qPrintable(QStringLiteral("in full screen: %1").arg(drawn)));
            }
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
    return testing_support::RunUnderWindowManagerOrNone<PaneHostsFullScreenTest>(argc, argv, "1280x1024x24");
}
#include "PaneHostsFullScreenTest.moc"

// A pane that goes full screen covers the screen, above the main window, with its stream drawn
// there, and comes back into its grid cell whatever the operator does in between (double clicks,
// Escape, the menu again), under a real window manager (openbox on a private Xvfb) and with none
// at all (-no-window-manager), with real clicks and keys (xdotool): afterwards no window but the
// main one is shown, and the pane's stream is drawn into its cell again.
#include "LiveViewFixture.h"

#include "QVideoWidget.h"

#include "devicetree/DeviceStatusTable.h"
#include "RealInput.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QVBoxLayout>

using namespace liveview_test;
using client_test::MoveTo;
using client_test::ShownTopLevelWindows;

namespace {

// Counts the double clicks that reach a widget, whichever window it is in.
class DoubleClickCounter : public QObject
{
public:
    explicit DoubleClickCounter(QObject* watched) : m_watched(watched) { qApp->installEventFilter(this); }
    ~DoubleClickCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == m_watched && event->type() == QEvent::MouseButtonDblClick)
            ++count;
        return false;
    }

private:
    QObject* m_watched;
};

} // namespace

class FullScreenTest : public QObject
{
    Q_OBJECT
public:
    enum Step { FullScreenByMenu, DoubleClick, Escape, CloseWindow };

private slots:
    void initTestCase()
    {
        QVERIFY(StartInFolder(m_folder));
        treeHost().DeviceStatus().SetWord("CAM1", DeviceStatusTable::OnlineBit);
        LiveViewScreenTable::Reset();
        pembrook::SetP2PConnectDelay(50);

        // The main window's live view: panes sit in its frame, their grandparent "m_pVideoView".
        m_main = new QWidget;
        m_main->setWindowTitle(QStringLiteral("main"));
        auto* layout = new QVBoxLayout(m_main);
        m_view = new PreviewWidget(m_main);
        m_view->setObjectName("m_pVideoView");
        layout->addWidget(m_view);
        m_main->setGeometry(100, 100, 900, 700);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        m_view->RebuildGrid();
        m_pane = m_view->Pane(1);
        m_view->PreviewSlot(false, "CAM1", 0, 1, m_pane);
        // Relayed first, then handed over to P2P: each order starts from the P2P stream.
        QTRY_VERIFY_WITH_TIMEOUT(m_pane->P2PState() == 1 && m_pane->StreamState() == -1, 20000);
        const QString playing = PlaysInItsWindow();
        QVERIFY2(playing.isEmpty(), qPrintable(playing));
    }

    void cleanupTestCase()
    {
        m_view->StopAllPreviews();
        delete m_main;
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::CurrentStreamCounts().p2p, 0, 20000);
        StopPlatform();
    }

    void init()
    {
        // Every order starts from the pane in its cell of the grid.
        QVERIFY(!m_pane->m_bFullScreen);
        QVERIFY(!m_pane->Tile()->isWindow());
        m_main->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(m_main->isActiveWindow(), 20000);
    }

    void cleanup()
    {
        // A failed order leaves the pane as it was at the failure: put it back for the next one.
        if (m_pane->m_bFullScreen)
            m_pane->ToggleFullScreen();
        if (m_pane->Tile()->isWindow()) {
            m_pane->Tile()->setWindowFlags(Qt::WindowFlags());
            m_pane->Tile()->show();
        }
        m_view->RebuildGrid();
        if (!m_pane->IsPlaying()) {
            m_view->PreviewSlot(false, "CAM1", 0, 1, m_pane);
            QTRY_VERIFY_WITH_TIMEOUT(m_pane->P2PState() == 1 && m_pane->StreamState() == -1, 20000);
        }
    }

    void eachOrderEndsWithThePaneInItsGrid_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("full screen, double click, Escape") << QList<int>{FullScreenByMenu, DoubleClick, Escape};
        QTest::newRow("full screen, Escape") << QList<int>{FullScreenByMenu, Escape};
        QTest::newRow("full screen, double click") << QList<int>{FullScreenByMenu, DoubleClick};
        QTest::newRow("double click, full screen, Escape") << QList<int>{DoubleClick, FullScreenByMenu, Escape};
        QTest::newRow("full screen, Escape twice") << QList<int>{FullScreenByMenu, Escape, Escape};
        QTest::newRow("full screen twice") << QList<int>{FullScreenByMenu, FullScreenByMenu};
        QTest::newRow("full screen twice, Escape") << QList<int>{FullScreenByMenu, FullScreenByMenu, Escape};
        // Only a window manager closes a window from outside.
        if (testing_support::WindowManagerRuns())
            QTest::newRow("full screen, close its window") << QList<int>{FullScreenByMenu, CloseWindow, Escape};
    }

    void eachOrderEndsWithThePaneInItsGrid()
    {
        QFETCH(QList<int>, steps);
        for (int step : steps) {
            switch (step) {
            case FullScreenByMenu: OpenFullScreenByMenu(); break;
            case DoubleClick: DoubleClickIntoPane(); break;
            case Escape: PressEscape(); break;
            case CloseWindow: CloseFullScreenWindow(); break;
            }
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_pane->m_bFullScreen, 20000);
        if (m_pane->m_bMaximized) {
            // A maximised pane goes back into the template with a second double click.
            DoubleClickIntoPane();
            QVERIFY(!m_pane->m_bMaximized);
        }
        // The tile is inside its pane, the pane inside the grid of the main window.
        QVERIFY(!m_pane->Tile()->isWindow());
        QCOMPARE(m_pane->Tile()->window(), m_main);
        QVERIFY(m_pane->isVisible());
        QVERIFY(m_view->Pane(0)->isVisible());
        QVERIFY(m_pane->geometry().width() < m_view->width());
        // No window of a pane is left shown on its own, to the window manager or to nobody.
        const quintptr mainWindow = m_main->winId();
        QTRY_VERIFY2_WITH_TIMEOUT(ShownTopLevelWindows() == std::vector<unsigned long>{mainWindow},
                                  qPrintable(QStringLiteral("%1 top-level windows shown, the main one is %2")
                                                 .arg(ShownTopLevelWindows().size()).arg(mainWindow)),
                                  20000);
        const QString playing = PlaysInItsWindow();
        QVERIFY2(playing.isEmpty(), qPrintable(playing));
    }

private:
    // The pane's stream is drawn into the tile's window as it is now: its pixels are lit and
    // change. Empty when so, else what is wrong.
    QString PlaysInItsWindow()
    {
        if (!QTest::qWaitFor([this] { return m_pane->IsPlaying(); }, 20000))
            return QStringLiteral("the pane plays nothing (relay %1, P2P %2)").arg(m_pane->StreamState()).arg(m_pane->P2PState());
        return client_test::DrawsMovingPictures(m_pane->WndID());
    }

    void Xdotool(const QStringList& arguments) { client_test::Xdotool(this, arguments); }

    QPoint PaneCentre() const { return client_test::CentreOf(m_pane->Tile()); }

    // Right click into the pane, then F (the entry's accelerator) once its menu is up.
    void OpenFullScreenByMenu()
    {
        const bool before = m_pane->m_bFullScreen;
        client_test::ChooseFromContextMenu(this, MoveTo(PaneCentre()), QStringLiteral("f"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(m_pane->m_bFullScreen != before, 20000);
        WaitUntilSettled();
    }

    // As an operator's hand does it, the second press is still held while its double click is
    // handled: the window it went to is still the one the mouse is down in.
    void DoubleClickIntoPane()
    {
        const bool wasFullScreen = m_pane->m_bFullScreen;
        DoubleClickCounter counter(m_pane->Tile());
        Xdotool(MoveTo(PaneCentre()) << QStringLiteral("click") << QStringLiteral("1") << QStringLiteral("sleep")
                                     << QStringLiteral("0.06") << QStringLiteral("mousedown") << QStringLiteral("1"));
        const bool seen = QTest::qWaitFor([&counter] { return counter.count > 0; }, 20000);
        Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QVERIFY2(seen, "the double click did not reach the pane's tile");
        // Leaving full screen ends only once the window manager has let the window go; the next
        // step begins after that.
        if (wasFullScreen)
            QTRY_VERIFY_WITH_TIMEOUT(!m_pane->m_bFullScreen, 20000);
        WaitUntilSettled();
    }

    void PressEscape()
    {
        if (m_pane->m_bFullScreen) {
            QWidget* tile = m_pane->Tile();
            QTRY_VERIFY_WITH_TIMEOUT(tile->isActiveWindow() && tile->hasFocus(), 20000);
            LeaveFullScreenByKey(QStringLiteral("Escape"));
            return;
        }
        Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY_WITH_TIMEOUT(m_main->isActiveWindow(), 20000);
        WaitUntilSettled();
    }

    // Alt+F4, the window manager's close of the active window.
    void CloseFullScreenWindow()
    {
        QVERIFY(m_pane->m_bFullScreen);
        LeaveFullScreenByKey(QStringLiteral("alt+F4"));
    }

    void LeaveFullScreenByKey(const QString& key)
    {
        Xdotool({QStringLiteral("key"), key});
        QTRY_VERIFY_WITH_TIMEOUT(!m_pane->m_bFullScreen, 20000);
        WaitUntilSettled();
    }

    // The tile shows as its full-screen flag says: in full screen over the main window's screen,
    // with the stream drawn there.
    void WaitUntilSettled()
    {
        QWidget* tile = m_pane->Tile();
        if (m_pane->m_bFullScreen) {
            client_test::WaitUntilShownFullScreen(tile, m_main->screen());
            if (QTest::currentTestFailed())
                return;
            const QString playing = PlaysInItsWindow();
            QVERIFY2(playing.isEmpty(), qPrintable(QStringLiteral("in full screen: %1").arg(playing)));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(tile->isVisible(), 20000);
        }
    }

    QTemporaryDir m_folder;
    QWidget* m_main = nullptr;
    PreviewWidget* m_view = nullptr;
    QView* m_pane = nullptr;
};

int main(int argc, char** argv)
{
    return testing_support::RunUnderWindowManagerOrNone<FullScreenTest>(argc, argv, "1280x1024x24");
}
#include "FullScreenTest.moc"

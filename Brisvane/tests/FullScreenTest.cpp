// The player's pane goes full screen over the screen it is on and comes back to its place in the
// page, chosen with real right clicks and keys (xdotool) from its context menu, on a private Xvfb
// whose desktop is two screens side by side (two monitors of one X screen), with the page on the
// right one: under openbox, and with no window manager at all (-no-window-manager), as in a kiosk
// session. Recording stand-ins of the display and record-file libraries.
#include "RecordingLibraries.h"

#include "PlayBackPage.h"
#include "QVideoWidget.h"
#include "QView.h"
#include "Ui_PlayBackPage.h"

#include "RealInput.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace player_test;
using client_test::MoveTo;
using client_test::ShownTopLevelWindows;

namespace {

constexpr int kWaitMs = 30000;
const char* const kDesktop = "2560x1024x24";

// Makes the current display's one X screen two monitors side by side, as RandR reports a desktop
// on two screens (xrandr writes why when it cannot).
bool SplitIntoTwoMonitors()
{
    if (std::system("xrandr --setmonitor left 1280/338x1024/270+0+0 screen") == 0 &&
        std::system("xrandr --setmonitor right 1280/338x1024/270+1280+0 none") == 0)
        return true;
    std::fprintf(stderr, "no desktop of two monitors: xrandr (installed by scripts/setup.sh) failed\n");
    return false;
}

} // namespace

class PlayerFullScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PlayBackPage> m_page;
    QRect m_rightScreen;

    QVideoWidget* Tile() const { return m_page->Form()->m_pView->Tile(); }
    QView* Pane() const { return m_page->Form()->m_pView; }

    // Right click into the tile, then F (the entry's accelerator) once its menu is up.
    void ChooseFullScreenEntry()
    {
        client_test::ChooseFromContextMenu(this, MoveTo(client_test::CentreOf(Tile())), QStringLiteral("f"));
    }

private slots:
    void initTestCase()
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        for (QScreen* screen : screens)
            if (screen->geometry().x() > 0)
                m_rightScreen = screen->geometry();
        QCOMPARE(m_rightScreen, QRect(1280, 0, 1280, 1024));
        m_page = std::make_unique<PlayBackPage>(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        m_page->move(m_rightScreen.topLeft() + QPoint(120, 100));
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get(), kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(m_page->screen()->geometry(), m_rightScreen, kWaitMs);
        QVERIFY(m_rightScreen.contains(client_test::CentreOf(Tile())));
    }

    void cleanupTestCase() { m_page.reset(); }

    void theTileCoversItsScreenAndComesBackToItsPlace()
    {
        QVideoWidget* tile = Tile();
        for (int round = 0; round < 2; ++round) {
            m_page->activateWindow();
            QTRY_VERIFY_WITH_TIMEOUT(m_page->isActiveWindow(), kWaitMs);
            const QRect place = tile->geometry();
            const QRect pageOnScreen = m_page->frameGeometry();

            ChooseFullScreenEntry();
            if (QTest::currentTestFailed())
                return;
            QVERIFY(Pane()->m_bFullScreen);
            // Over the screen it was on (the right one), above every window there, with the keyboard.
            client_test::WaitUntilShownFullScreen(tile, m_page->screen());
            if (QTest::currentTestFailed())
                return;

            ChooseFullScreenEntry();
            if (QTest::currentTestFailed())
                return;
            // Under a window manager the pane goes back once the manager has let its window go.
            QTRY_VERIFY_WITH_TIMEOUT(!Pane()->m_bFullScreen, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!tile->isWindow() && tile->isVisible(), kWaitMs);
            QCOMPARE(tile->window(), m_page.get());
            QTRY_COMPARE_WITH_TIMEOUT(tile->geometry(), place, kWaitMs);
            QCOMPARE(m_page->frameGeometry(), pageOnScreen);
            // The page has the keyboard again, and no window of the tile is left shown on its own.
            QTRY_VERIFY_WITH_TIMEOUT(m_page->isActiveWindow(), kWaitMs);
            const std::vector<unsigned long> pageAlone{static_cast<unsigned long>(m_page->winId())};
            QTRY_VERIFY2_WITH_TIMEOUT(ShownTopLevelWindows() == pageAlone,
                                      qPrintable(QStringLiteral("%1 top-level windows shown, the page is %2")
                                                     .arg(ShownTopLevelWindows().size())
                                                     .arg(m_page->winId())),
                                      kWaitMs);
        }
    }
};

int main(int argc, char** argv)
{
    const bool none = testing_support::TakeNoWindowManagerArgument(argc, argv);
    return testing_support::RunOnDisplay<PlayerFullScreenTest>(argc, argv, kDesktop, 1, !none, SplitIntoTwoMonitors);
}
#include "FullScreenTest.moc"

// The player's own windows with an owner name it in WM_TRANSIENT_FOR, which is what an X window
// manager keeps them in front of: the pane that goes full screen names the player's window. On a
// private Xvfb without a window manager (the property is the program's), with recording stand-ins
// of the display and record-file libraries.
#include "RecordingLibraries.h"

#include "PlayBackPage.h"
#include "QVideoWidget.h"
#include "QView.h"
#include "Ui_PlayBackPage.h"
#include "testing/WindowManagerSession.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QtTest>

using namespace player_test;

namespace {

constexpr int kWaitMs = 30000;

unsigned long TransientFor(QWidget* window) { return testing_support::TransientFor(window->winId()); }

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
    return testing_support::RunOnPrivateDisplay<PlayerOwnedWindowsTest>(argc, argv, "1280x1024x24");
}
#include "OwnedWindowsTest.moc"

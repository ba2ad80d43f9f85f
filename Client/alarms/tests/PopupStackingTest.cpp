// A pick-up dialog that opens by itself comes up in front of the main window while the operator
// works in it, under a real window manager (openbox on a private Xvfb), read from X's stacking
// order: whether the dialogs' windows were made before the main window's or after.
#include "AlarmsTestSupport.h"

#include <QProcess>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>


#include "QAlarmMsgWidget.h"
#include "QPickupAlarmWidget.h"
#include "ReleaseCounter.h"
#include "testing/XvfbTestMain.h"

using namespace alarms_test;

namespace {

using testing_support::WindowManagerRuns;

int StackPosition(const QWidget* window) { return testing_support::StackPosition(window->winId()); }

// The operator clicks into the window: a real input event, which the window manager weighs when
// a new window asks for the focus.
void ClickInto(const QWidget* window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const QPoint at = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2));
    XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
}

pembrook::AlarmPush Burglary(const char* key) {
    pembrook::AlarmPush push;
    push.devId = "CAM0001";
    push.eventCode = "1130";
    push.channel = 0;
    push.zone = 3;
    push.alarmKey = key;
    return push;
}

}  // namespace

class PopupStackingTest : public QObject {
    Q_OBJECT

    TestTrees m_trees;
    TestAlarmHost m_host;

private slots:
    void initTestCase() {
        QVERIFY(WindowManagerRuns());
        QVERIFY(StartPlatform("alarms-world.json"));
    }
    void cleanupTestCase() { OSTREL_UnInit(); }

    void aPopUpComesInFrontOfTheActiveMainWindow_data() {
        QTest::addColumn<bool>("dialogsFirst");
        QTest::newRow("dialog windows made before the main window's") << true;
        QTest::newRow("dialog windows made after the main window's") << false;
    }
    void aPopUpComesInFrontOfTheActiveMainWindow() {
        QFETCH(bool, dialogsFirst);
        ProgramFolder folder({{"LocalBase/autoPopupAlarmDlg", true}});
        QWidget main;
        main.setWindowTitle(QStringLiteral("main"));
        main.setGeometry(100, 100, 1400, 900);
        m_host.window = &main;
        client_test::ReleaseCounter clicks;
        auto showMain = [&] {
            main.show();
            main.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&main, 20000));
        };
        if (!dialogsFirst)
            showMain();
        auto* list = new QAlarmMsgWidget;
        QTRY_VERIFY_WITH_TIMEOUT(list->Dialog(QAlarmMsgWidget::kDialogCount - 1)->testAttribute(Qt::WA_WState_Created),
                                 20000);
        if (dialogsFirst)
            showMain();

        const char* keys[] = {"STACK-A", "STACK-B"};
        for (int i = 0; i < 2; ++i) {
            // The operator works in the main window when the alarm comes.
            main.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&main, 20000));
            // The program takes the click, and with it the time of the operator's last input,
            // before the alarm comes.
            ClickInto(&main);
            QTRY_COMPARE_WITH_TIMEOUT(clicks.releases, i + 1, 20000);
            CAlarmMsgData* row = PushAlarm(Burglary(keys[i]));
            QVERIFY(row);
            list->AddAlarmItem(row, true);
            QPickupAlarmWidget* dialog = list->Dialog(i);
            QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 20000);
            QVERIFY(StackPosition(&main) >= 0);
            QTRY_VERIFY2_WITH_TIMEOUT(StackPosition(dialog) > StackPosition(&main), "the dialog is behind", 20000);
            QTRY_VERIFY_WITH_TIMEOUT(dialog->isActiveWindow(), 20000);
        }
        list->CloseAllPickupDialogs();
        delete list;
        m_host.window = nullptr;
    }
};

int main(int argc, char** argv) {
    return testing_support::RunUnderWindowManager<PopupStackingTest>(argc, argv, "1680x1050x24");
}
#include "PopupStackingTest.moc"

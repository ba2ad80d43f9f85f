// Windows of the main window stay in front of it while the operator clicks on it, under a real
// window manager on a private Xvfb (openbox, or the one TARSEL_TEST_WINDOW_MANAGER names: xfwm4
// raises a window at every click into it): an alarm pop-up (LocalBase/autoPopupAlarmDlg), the
// quit prompt, and the modal forms that have no parent (local settings, device information, help
// panel). The main window is the real one, logged in to the simulated platform; the clicks are
// real X input (xdotool) on the device tree and the title bar; the stacking order is the window
// manager's (_NET_CLIENT_LIST_STACKING).
#include "MainWidget.h"

#include "DemoWorldLogin.h"
#include "HelpWidget.h"
#include "PreviewWidget.h"
#include "QMessageBoxEx.h"
#include "QDeviceInfoWidget.h"
#include "QLocalPropertyWidget.h"
#include "QPickupAlarmWidget.h"
#include "RealInput.h"
#include "Ui_MainWidget.h"
#include "WidgetLooks.h"
#include "alarms/QAlarmMsgWidget.h"
#include "core/tests/TimedScript.h"
#include "devicetree/TreePageHost.h"
#include "testing/Xdotool.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "testing/XvfbTestMain.h"

namespace {

constexpr int kTimeoutMs = 30000;

int StackPosition(const QWidget* window) { return testing_support::StackPosition(window->winId()); }

bool InFront(const QWidget* window, const QWidget* main) {
    const int below = StackPosition(main);
    return below >= 0 && StackPosition(window) > below;
}

unsigned long TransientFor(const QWidget* window) { return testing_support::TransientFor(window->winId()); }

// The button releases the X server has delivered to the program, also to a window that a modal
// box blocks (Qt drops those before any widget sees them). Qt takes the pointer through XInput 2.
class DeliveredReleases : public QAbstractNativeEventFilter {
public:
    DeliveredReleases() {
        if (xcb_connection_t* connection = client_test::XConnection()) {
            const char name[] = "XInputExtension";
            if (xcb_query_extension_reply_t* input = xcb_query_extension_reply(
                    connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr)) {
                m_inputOpcode = input->present ? input->major_opcode : -1;
                free(input);
            }
        }
        qApp->installNativeEventFilter(this);
    }
    ~DeliveredReleases() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind == XCB_BUTTON_RELEASE) {
            ++count;
        } else if (kind == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension == m_inputOpcode && generic->event_type == kButtonRelease) ++count;
        }
        return false;
    }
    int count = 0;

private:
    static constexpr uint16_t kButtonRelease = 5;  // XI_ButtonRelease
    int m_inputOpcode = -1;
};

using client_test::CentreOnScreen;

// A point of the title bar that is no button of it: a click there only reaches the window.
QPoint BareTitlePoint(const QWidget* title) {
    const int y = title->height() / 2;
    for (int x = title->width() / 2; x > 0; x -= 10) {
        const QWidget* under = title->childAt(x, y);
        if (!under || !qobject_cast<const QAbstractButton*>(under))
            return title->window()->pos() + title->mapTo(title->window(), QPoint(x, y));
    }
    return title->window()->pos() + title->mapTo(title->window(), QPoint(2, y));
}

bool Click(const QPoint& at, QString* failure) { return testing_support::RunXdotool(testing_support::ClickAt(at), failure); }

// A modal window over the main window: how the operator opens it, which window it is while it is
// up, how it goes. Its modal run may take place inside open().
struct ModalWindow {
    const char* name;
    std::function<void(MainWidget&, QString* failure)> open;
    std::function<QWidget*(MainWidget&)> find;
    std::function<void(QWidget*, QString* failure)> close;
};

QWidget* ActiveModal() { return QApplication::activeModalWidget(); }

template <class Window>
QWidget* ModalOfType(MainWidget&) { return qobject_cast<Window*>(ActiveModal()); }

void Reject(QWidget* window, QString*) { static_cast<QDialog*>(window)->reject(); }

const std::vector<ModalWindow>& ModalWindows() {
    static const std::vector<ModalWindow> windows = {
        // The prompt's owner is the main window.
        {"quit prompt", [](MainWidget& main, QString* failure) { Click(CentreOnScreen(main.ui->m_pBtnClose), failure); },
         ModalOfType<QMessageBoxEx>,
         [](QWidget* prompt, QString* failure) {
             Click(CentreOnScreen(static_cast<QMessageBoxEx*>(prompt)->m_pBtnCancel), failure);
         }},
        // The forms below have none: each names the window it blocks.
        {"local settings dialog", [](MainWidget& main, QString*) { main.OnShowLocalCfgSlot(); },
         ModalOfType<QLocalPropertyWidget>, Reject},
        // Over the live grid, away from the places clicked.
        {"device information window",
         [](MainWidget& main, QString*) {
             const QWidget* grid = main.ui->m_pVideoView;
             treePageHost().OpenDeviceInfo(QStringLiteral("admin"), 1,
                                           QRect(grid->mapToGlobal(QPoint(40, 40)), QSize(700, 500)));
         },
         ModalOfType<QDeviceInfoWidget>, Reject},
        {"help panel", [](MainWidget& main, QString*) { main.OnHelpSlot(); },
         [](MainWidget& main) -> QWidget* {
             return main.m_pHelpWidget && main.m_pHelpWidget->isVisible() ? main.m_pHelpWidget : nullptr;
         },
         [](QWidget* panel, QString*) { panel->hide(); }},
    };
    return windows;
}

}  // namespace

class OwnedWindowStackingTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<MainWidget> m_window;

    // Where the operator clicks on the main window, one after another.
    QList<QPair<QString, QPoint>> ClicksOnTheMainWindow() {
        const QPoint tree = CentreOnScreen(m_window->GetMainDeviceTree()->viewport());
        const QPoint title = BareTitlePoint(m_window->ui->m_pWidgetMainTitle);
        return {{"device tree", tree}, {"title bar", title}, {"device tree", tree + QPoint(0, 40)}, {"title bar", title}};
    }

private slots:
    void initTestCase() {
        QVERIFY(testing_support::WindowManagerRuns());
        QSettings(m_folder.path() + "/Option.ini", QSettings::IniFormat).setValue("LocalBase/autoPopupAlarmDlg", true);
        demo_world::LogInToWorldFile(TARSEL_TEST_DATA_DIR "/alarms-world.json", m_folder);
        if (QTest::currentTestFailed())
            return;
        m_window = std::make_unique<MainWidget>(demo_world::Session(), MainWindowPlatform::Ostrel());
        demo_world::ShowWithDeviceLists(*m_window, QGuiApplication::primaryScreen()->availableGeometry(),
                                        demo_world::Show::OnTop);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(m_window->AcceptsAlarms(), kTimeoutMs);
        // (xfwm4 writes its stacking order at the first raise, so the list of managed windows tells.)
        QTRY_VERIFY_WITH_TIMEOUT(testing_support::WindowIsManaged(m_window->winId()), kTimeoutMs);
    }

    void cleanupTestCase() {
        if (m_window) m_window->m_pAlarmMsgWidget->CloseAllPickupDialogs();
        m_window.reset();
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void anAlarmPopUpStaysInFrontOfTheMainWindowWhenItIsClicked() {
        MainWidget& main = *m_window;
        DeliveredReleases releases;
        QString failure;
        pembrook::AlarmPush push;
        push.alarmKey = "OWNED-1";
        push.devId = "CAM0001";
        push.eventCode = "1130";
        push.channel = 0;
        std::string error;
        QVERIFY2(pembrook::PushAlarm(push, &error), error.c_str());
        QPickupAlarmWidget* dialog = main.m_pAlarmMsgWidget->Dialog(0);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible() && InFront(dialog, &main), kTimeoutMs);

        int sent = 0;
        for (const auto& [where, at] : ClicksOnTheMainWindow()) {
            QVERIFY2(!dialog->frameGeometry().contains(at), qPrintable(where));
            QVERIFY2(Click(at, &failure), qPrintable(failure));
            ++sent;
            // The window manager restacks at the press, before it lets the program have the click.
            QTRY_VERIFY_WITH_TIMEOUT(releases.count >= sent, kTimeoutMs);
            QVERIFY2(dialog->isVisible() && InFront(dialog, &main),
                     qPrintable(QString("after a click on the %1 (click %2): the pop-up at %3, the main window at %4")
                                    .arg(where)
                                    .arg(sent)
                                    .arg(StackPosition(dialog))
                                    .arg(StackPosition(&main))));
        }
        client_test::KeepScreenShot("alarm-popup-after-clicks.png");
        QCOMPARE(TransientFor(dialog), static_cast<unsigned long>(main.winId()));
        dialog->OnCloseSlot();
    }

    // A modal window blocks the main window: the main window takes no click, but the window
    // manager still raises the window that is clicked unless the modal one names it as its owner.
    void aModalWindowStaysInFrontOfTheMainWindowWhenItIsClicked_data() {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < ModalWindows().size(); ++i)
            QTest::newRow(ModalWindows()[i].name) << int(i);
    }
    void aModalWindowStaysInFrontOfTheMainWindowWhenItIsClicked() {
        QFETCH(int, row);
        const ModalWindow& entry = ModalWindows()[size_t(row)];
        MainWidget& main = *m_window;
        DeliveredReleases releases;
        QString failure;
        QString buried;
        unsigned long owner = 0;
        int sent = 0;
        QPointer<QWidget> window;

        QList<Script::Step> steps;
        steps += {[&] {
                      window = entry.find(main);
                      return window && InFront(window, &main) && window->isActiveWindow();
                  },
                  [] {}};
        for (const auto& [where, at] : ClicksOnTheMainWindow()) {
            const QString place = where;
            const QPoint point = at;
            steps += {[&] { return releases.count >= sent; },
                      [&, place, point] {
                          if (window->frameGeometry().contains(point)) buried += "click under the window; ";
                          Click(point, &failure);
                          ++sent;
                      }};
            steps += {[&] { return releases.count >= sent; },
                      [&, place] {
                          if (!InFront(window, &main))
                              buried += QString("after a click on the %1 (click %2): the window at %3, the main window "
                                                "at %4; ")
                                            .arg(place)
                                            .arg(sent)
                                            .arg(StackPosition(window))
                                            .arg(StackPosition(&main));
                      }};
        }
        steps += {[] { return true; },
                  [&] {
                      owner = TransientFor(window);
                      client_test::KeepScreenShot(QString("%1-after-clicks.png").arg(QString(entry.name).replace(' ', '-')));
                      entry.close(window, &failure);
                  }};
        Script script(steps);
        // A modal run takes place inside the opening, where the test body cannot look at the clock:
        // a window still up after the bound is closed, and the test fails.
        QElapsedTimer clock;
        clock.start();
        QString stuck;
        QTimer watchdog;
        connect(&watchdog, &QTimer::timeout, [&] {
            QWidget* up = entry.find(main);
            if (!up || clock.elapsed() < 2 * kTimeoutMs) return;
            stuck = QString("the window was still up, %1 clicks sent, %2 delivered; ").arg(sent).arg(releases.count);
            entry.close(up, &failure);
        });
        watchdog.start(100);
        QTimer::singleShot(0, this, [&] { entry.open(main, &failure); });
        QTRY_VERIFY2_WITH_TIMEOUT(script.Done() && !entry.find(main), qPrintable(stuck + failure + buried),
                                  3 * kTimeoutMs);
        QVERIFY2(stuck.isEmpty(), qPrintable(stuck + buried));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(buried.isEmpty(), qPrintable(buried));
        QCOMPARE(owner, static_cast<unsigned long>(main.winId()));
        QVERIFY(main.isVisible());
    }
};

int main(int argc, char** argv) {
    return testing_support::RunUnderWindowManager<OwnedWindowStackingTest>(argc, argv, "1680x1050x24");
}
#include "OwnedWindowStackingTest.moc"

// Every window of the program that has an owner names the owner's window in WM_TRANSIENT_FOR
// while it is up, which is what an X window manager keeps it in front of: message boxes, the alarm
// pop-up, the device preview, the fisheye view and its preset points, the export, advertisement and
// unlock dialogs, and full-screen panes. The modal forms made without a parent name the window they
// block. The owners are the real logged-in main window and its pages and dialogs; a private Xvfb
// without a window manager (the property is the program's).
#include "MainWidget.h"

#include "AccountActions.h"
#include "DemoWorldLogin.h"
#include "DeviceAdminActions.h"
#include "HelpWidget.h"
#include "PreviewWidget.h"
#include "QAboutDialog.h"
#include "QAdDialog.h"
#include "QClubAddDevWidget.h"
#include "QDeviceInfoWidget.h"
#include "QExportDialog.h"
#include "QLenEffectPresetDlg.h"
#include "QLensEffectsDialog.h"
#include "QLocalPropertyWidget.h"
#include "QMessageBoxEx.h"
#include "QPickupAlarmWidget.h"
#include "QPreviewDialog.h"
#include "QQueryLogWidget.h"
#include "QTermimalUseMngDevWidget.h"
#include "QUnlockDialog.h"
#include "QVideoWidget.h"
#include "QView.h"
#include "SetAccountInfoWidget.h"
#include "Ui_MainWidget.h"
#include "alarms/QAlarmMsgWidget.h"
#include "devicetree/TreePageHost.h"
#include "maps/QDevMapWidget.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include "testing/XvfbTestMain.h"

namespace {

// Upper bound for one wait, not for a whole row: a wait ends as soon as its condition holds, and a
// row makes several of them.
constexpr int kTimeoutMs = 30000;

unsigned long TransientFor(QWidget* window) { return testing_support::TransientFor(window->winId()); }

// The unnamed search takes the first QView found below the grid, so the grid must have been filled
// before a row asks for it.
QVideoWidget* FirstGridTile(MainWidget& main) { return main.ui->m_pVideoView->findChild<QView*>()->Tile(); }

// Dialog 2 is kept for the full-screen row; the plain pop-up row uses dialog 1, so neither meets a
// state the other left.
QVideoWidget* PopUpTile(MainWidget& main) {
    return main.m_pAlarmMsgWidget->Dialog(2)->findChild<QView*>("m_pView")->Tile();
}

// One owned window: how it is opened, the window it must name, how it goes again.
struct OwnedWindow {
    const char* name;
    // May return the window still hidden: the test shows it and waits for exposure itself.
    std::function<QWidget*(MainWidget&)> open;
    // Asked only once the window is up. It gets the window too, because the fisheye preset row
    // reaches its owner through the window's parent.
    std::function<QWidget*(MainWidget&, QWidget* window)> owner;
    // Has to undo all that open did, since the rows share one main window.
    std::function<void(MainWidget&, QWidget* window)> close;
};

QWidget* TheMainWindow(MainWidget& main, QWidget*) { return &main; }
// Only for windows a row created with new; panes and pop-ups that belong to the main window are
// toggled back or closed instead.
void Delete(MainWidget&, QWidget* window) { delete window; }

// Built at the first call and kept, so the row number the data function hands out means the same
// entry in the test.
const std::vector<OwnedWindow>& OwnedWindows() {
    static const std::vector<OwnedWindow> windows = {
        {"quit prompt", [](MainWidget& main) -> QWidget* { return new QMessageBoxEx(&main); }, TheMainWindow, Delete},
        {"message box of a page",
         [](MainWidget& main) -> QWidget* { return new QMessageBoxEx(main.m_pQueryLogWidget); }, TheMainWindow, Delete},
        {"alarm pop-up", [](MainWidget& main) -> QWidget* { return main.m_pAlarmMsgWidget->Dialog(1); }, TheMainWindow,
         [](MainWidget&, QWidget* window) { static_cast<QPickupAlarmWidget*>(window)->OnCloseSlot(); }},
        {"device preview of the map page",
         [](MainWidget& main) -> QWidget* { return new QPreviewDialog(main.m_pDevMapWidget); }, TheMainWindow, Delete},
        {"fisheye view", [](MainWidget& main) -> QWidget* { return new QLensEffectsDialog(&main); }, TheMainWindow,
         Delete},
        {"fisheye preset points",
         [](MainWidget& main) -> QWidget* {
             // Two windows are opened here but only the inner one is returned. The view is shown
             // first so that its window exists to be named; closing deletes the view, and the
             // preset dialog goes with it as its child.
             auto* view = new QLensEffectsDialog(&main);
             view->show();
             return new QLenEffectPresetDlg(QSize(420, 420), QStringLiteral("CAM0001"), view);
         },
         [](MainWidget&, QWidget* window) { return window->parentWidget(); },
         [](MainWidget&, QWidget* window) { delete window->parentWidget(); }},
        {"export dialog of a page",
         [](MainWidget& main) -> QWidget* { return new QExportDialog(main.m_pQueryLogWidget, 0); }, TheMainWindow,
         Delete},
        {"advertisement", [](MainWidget& main) -> QWidget* { return new QAdDialog(&main); }, TheMainWindow, Delete},
        {"unlock dialog", [](MainWidget& main) -> QWidget* { return new QUnlockDialog(&main); }, TheMainWindow, Delete},
        {"full-screen pane of the live view",
         [](MainWidget& main) -> QWidget* {
             // The same call switches full screen on and off: once here, once in close. The tile
             // stays the grid's, so it must not be deleted.
             QVideoWidget* tile = FirstGridTile(main);
             tile->FullScreenChanged();
             return tile;
         },
         TheMainWindow, [](MainWidget&, QWidget* window) { static_cast<QVideoWidget*>(window)->FullScreenChanged(); }},
        {"full-screen pane of the alarm pop-up",
         [](MainWidget& main) -> QWidget* {
             // The pop-up has to be up before its pane leaves it, because the pane must name the
             // pop-up here and not the main window.
             QPickupAlarmWidget* dialog = main.m_pAlarmMsgWidget->Dialog(2);
             dialog->show();
             QVideoWidget* tile = PopUpTile(main);
             tile->FullScreenChanged();
             return tile;
         },
         [](MainWidget& main, QWidget*) -> QWidget* { return main.m_pAlarmMsgWidget->Dialog(2); },
         [](MainWidget& main, QWidget* window) {
             // The pane goes back into the pop-up before the pop-up closes, the reverse of the
             // opening order.
             static_cast<QVideoWidget*>(window)->FullScreenChanged();
             main.m_pAlarmMsgWidget->Dialog(2)->OnCloseSlot();
         }},
    };
    return windows;
}

// One modal form made without a parent: how the program opens it (its modal run may take place
// inside), which window it is while it is up, the window it blocks, how it goes again.
struct ModalWindow {
    const char* name;
    // May return only after close has ended the modal run, so anything that must watch the window
    // is started beforehand.
    std::function<void(MainWidget&)> open;
    // Polled before, during and after the window's life; null means it is not up, and the test
    // also takes that as the sign that it has gone.
    std::function<QWidget*(MainWidget&)> find;
    std::function<QWidget*(MainWidget&)> blocks;
    // Called from a timer while open may still be running; for a modal run this is what lets open
    // return.
    std::function<void(QWidget* window)> close;
};

// Sees only the topmost modal window: null if there is none or it is of another type, even when a
// matching one lies beneath it.
template <class Window>
QWidget* ModalOfType(MainWidget&) { return qobject_cast<Window*>(QApplication::activeModalWidget()); }

// Looks through all top-level widgets, so it also finds a form that is not modal or that another
// modal window covers. A form kept hidden for reuse does not count.
template <class Window>
QWidget* Shown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<Window*>(window) && window->isVisible()) return window;
    return nullptr;
}

template <class Window>
QWidget* ShownOfType(MainWidget&) { return Shown<Window>(); }

QWidget* TheMainWindowBlocked(MainWidget& main) { return &main; }
// The cast is unchecked, so this is only for rows whose window is a QDialog.
void Reject(QWidget* window) { static_cast<QDialog*>(window)->reject(); }
void HideWindow(QWidget* window) { window->hide(); }

const std::vector<ModalWindow>& ModalWindowsWithoutOwner() {
    static const std::vector<ModalWindow> windows = {
        {"local settings dialog", [](MainWidget& main) { main.OnShowLocalCfgSlot(); },
         ModalOfType<QLocalPropertyWidget>, TheMainWindowBlocked, Reject},
        {"device information window",
         [](MainWidget&) { treePageHost().OpenDeviceInfo(QStringLiteral("admin"), 1, QRect(200, 150, 700, 500)); },
         ModalOfType<QDeviceInfoWidget>, TheMainWindowBlocked, Reject},
        {"about dialog",
         [](MainWidget&) {
             // exec() holds this function until the test's timer rejects the dialog; only then is
             // the local object destroyed.
             QAboutDialog about;
             about.exec();
         },
         ModalOfType<QAboutDialog>, TheMainWindowBlocked, Reject},
        {"help panel", [](MainWidget& main) { main.OnHelpSlot(); }, ShownOfType<HelpWidget>, TheMainWindowBlocked,
         HideWindow},
        {"account form", [](MainWidget&) { AccountActions::OpenAddAccountForm(); }, ShownOfType<SetAccountInfoWidget>,
         TheMainWindowBlocked, [](QWidget* form) { delete form; }},
        {"batch adding of devices", [](MainWidget& main) { main.OnClubAddDevSlot(); }, ShownOfType<QClubAddDevWidget>,
         TheMainWindowBlocked, HideWindow},
        {"device account form", [](MainWidget&) { DeviceAdminActions::TerminalDeviceForm()->show(); },
         ShownOfType<QTermimalUseMngDevWidget>, TheMainWindowBlocked, HideWindow},
        // A warning without a parent, as the download manager gives one, over another modal form.
        {"warning over the local settings dialog",
         [](MainWidget& main) {
             // Started before the settings dialog opens, since that call may not return while the
             // dialog is up. The steps then nest: settings become active, the warning opens over
             // them, the test reads and rejects the warning, and the settings are rejected last.
             auto* poll = new QTimer;
             QObject::connect(poll, &QTimer::timeout, [poll] {
                 QWidget* settings = Shown<QLocalPropertyWidget>();
                 if (!settings || !settings->isActiveWindow()) return;
                 // The warning runs an event loop of its own; a timer still ticking there could
                 // open a second warning.
                 poll->stop();
                 // The timer is inside its own signal here, so it cannot be deleted at once.
                 poll->deleteLater();
                 QMessageBox::warning(nullptr, QStringLiteral("警告"), QStringLiteral("创建目录失败"), QMessageBox::Ok);
                 Reject(settings);
             });
             poll->start(10);
             main.OnShowLocalCfgSlot();
         },
         ModalOfType<QMessageBox>, ShownOfType<QLocalPropertyWidget>, Reject},
    };
    return windows;
}

// Visible is not enough: Qt sets that flag before the display server has shown the window. The
// handle is null until a native window exists, and null itself is accepted because find returns it
// while nothing is up.
bool Exposed(QWidget* window) {
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

}  // namespace

class OwnedWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<MainWidget> m_window;

private slots:
    void initTestCase() {
        demo_world::LogInToWorldFile(TARSEL_TEST_DATA_DIR "/alarms-world.json", m_folder);
        // A failed check inside the login helper leaves only the helper, so the failure has to be
        // asked for before going on.
        if (QTest::currentTestFailed())
            return;
        m_window = std::make_unique<MainWidget>(demo_world::Session(), MainWindowPlatform::Ostrel());
        demo_world::ShowWithDeviceLists(*m_window, QGuiApplication::primaryScreen()->availableGeometry());
    }

    void cleanupTestCase() {
        // The main window is destroyed before the library is shut down, so its destructor never
        // runs after OSTREL_UnInit.
        m_window.reset();
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void eachOwnedWindowNamesItsOwner_data() {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < OwnedWindows().size(); ++i)
            QTest::newRow(OwnedWindows()[i].name) << int(i);
    }
    void eachOwnedWindowNamesItsOwner() {
        QFETCH(int, row);
        const OwnedWindow& entry = OwnedWindows()[size_t(row)];
        MainWidget& main = *m_window;
        // Guarded, because close deletes some of these windows while this variable is still in
        // scope.
        QPointer<QWidget> window = entry.open(main);
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, kTimeoutMs));
        // A pane that had stayed inside its parent would be visible too, but it would be no
        // top-level window.
        QVERIFY(window->isWindow());
        QWidget* owner = entry.owner(main, window);
        QCOMPARE(TransientFor(window), static_cast<unsigned long>(owner->winId()));
        // Shown again, the window names it again (Qt writes the property anew at every show).
        window->hide();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, kTimeoutMs));
        QCOMPARE(TransientFor(window), static_cast<unsigned long>(owner->winId()));
        entry.close(main, window);
    }

    // The main window is the active one when the operator opens a form from it.
    void eachModalWindowWithoutOwnerNamesTheWindowItBlocks_data() {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < ModalWindowsWithoutOwner().size(); ++i)
            QTest::newRow(ModalWindowsWithoutOwner()[i].name) << int(i);
    }
    void eachModalWindowWithoutOwnerNamesTheWindowItBlocks() {
        QFETCH(int, row);
        const ModalWindow& entry = ModalWindowsWithoutOwner()[size_t(row)];
        MainWidget& main = *m_window;
        for (int round = 0; round < 2; ++round) {  // opened again, the form names it again
            // Without a window manager nobody hands the focus back when a form closes, so each
            // round asks for it.
            main.activateWindow();
            QTRY_VERIFY_WITH_TIMEOUT(main.isActiveWindow(), kTimeoutMs);
            // The two start values differ, so a round in which the timer never caught the window
            // cannot pass as a match.
            unsigned long named = ~0ul;
            unsigned long blocked = 0;
            bool parentless = false;
            QTimer poll;
            connect(&poll, &QTimer::timeout, [&] {
                QWidget* window = entry.find(main);
                if (!Exposed(window)) return;
                // Stopped before closing, so one round closes one window; the stopped timer also
                // tells the wait below that the ids were read.
                poll.stop();
                named = TransientFor(window);
                // A missing blocked window gives 0, which the check for a nonzero id then reports.
                blocked = entry.blocks(main) ? entry.blocks(main)->winId() : 0;
                // With a parent, Qt would take the owner from it and the row would prove nothing
                // about parentless forms.
                parentless = !window->parentWidget();
                entry.close(window);
            });
            // Must run before open: for a modal run, the form is found and closed inside that
            // call. For a form that is merely shown, open returns at once and the timer does its
            // work during the wait below.
            poll.start(10);
            entry.open(main);
            QTRY_VERIFY_WITH_TIMEOUT(!poll.isActive() && !entry.find(main), kTimeoutMs);
            QVERIFY(parentless);
            QVERIFY(blocked != 0);
            QCOMPARE(named, blocked);
        }
    }
};

int main(int argc, char** argv) {
    // The screen is 1680 by 1050 pixels at 24 bits; the device information window, placed at
    // 200,150 with size 700 by 500, ends at 900,650 and so fits on it.
    return testing_support::RunOnPrivateDisplay<OwnedWindowsTest>(argc, argv, "1680x1050x24");
}
#include "OwnedWindowsTest.moc"

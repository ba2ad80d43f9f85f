// Every window of the program that has an owner names the owner's window in WM_TRANSIENT_FOR
// while it is up, which is what an X window manager keeps it in front of: message boxes, the alarm
// pop-up, the device preview, the fisheye view and its preset points, the export, advertisement and
// unlock dialogs, and full-screen panes. The owners are the real logged-in main window and its
// pages and dialogs; a private Xvfb without a window manager (the property is the program's).
#include "MainWidget.h"

#include "ClientPaths.h"
#include "LoginPushCallbacks.h"
#include "PreviewWidget.h"
#include "QAdDialog.h"
#include "QExportDialog.h"
#include "QLenEffectPresetDlg.h"
#include "QLensEffectsDialog.h"
#include "QMessageBoxEx.h"
#include "QPickupAlarmWidget.h"
#include "QPreviewDialog.h"
#include "QQueryLogWidget.h"
#include "QUnlockDialog.h"
#include "QVideoWidget.h"
#include "QView.h"
#include "RequestTable.h"
#include "TextTables.h"
#include "Ui_MainWidget.h"
#include "alarms/QAlarmMsgWidget.h"
#include "maps/QDevMapWidget.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xlib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "XvfbTestMain.h"

namespace {

constexpr int kTimeoutMs = 30000;

std::atomic<int> g_loginResult{-100};
void CALLBACK OnLogin(int result, char*, int, char, char, char serverType, int, void*) {
    if (serverType == 2 && result == 0) return;
    g_loginResult = result;
}

unsigned long TransientFor(QWidget* window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return ~0ul;
    Window owner = 0;
    if (!XGetTransientForHint(display, Window(window->winId()), &owner)) owner = 0;
    XCloseDisplay(display);
    return owner;
}

QVideoWidget* FirstGridTile(MainWidget& main) { return main.ui->m_pVideoView->findChild<QView*>()->Tile(); }

QVideoWidget* PopUpTile(MainWidget& main) {
    return main.m_pAlarmMsgWidget->Dialog(2)->findChild<QView*>("m_pView")->Tile();
}

// One owned window: how it is opened, the window it must name, how it goes again.
struct OwnedWindow {
    const char* name;
    std::function<QWidget*(MainWidget&)> open;
    std::function<QWidget*(MainWidget&, QWidget* window)> owner;
    std::function<void(MainWidget&, QWidget* window)> close;
};

QWidget* TheMainWindow(MainWidget& main, QWidget*) { return &main; }
void Hide(MainWidget&, QWidget* window) { window->hide(); }
void Delete(MainWidget&, QWidget* window) { delete window; }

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
             QVideoWidget* tile = FirstGridTile(main);
             tile->FullScreenChanged();
             return tile;
         },
         TheMainWindow, [](MainWidget&, QWidget* window) { static_cast<QVideoWidget*>(window)->FullScreenChanged(); }},
        {"full-screen pane of the alarm pop-up",
         [](MainWidget& main) -> QWidget* {
             QPickupAlarmWidget* dialog = main.m_pAlarmMsgWidget->Dialog(2);
             dialog->show();
             QVideoWidget* tile = PopUpTile(main);
             tile->FullScreenChanged();
             return tile;
         },
         [](MainWidget& main, QWidget*) -> QWidget* { return main.m_pAlarmMsgWidget->Dialog(2); },
         [](MainWidget& main, QWidget* window) {
             static_cast<QVideoWidget*>(window)->FullScreenChanged();
             main.m_pAlarmMsgWidget->Dialog(2)->OnCloseSlot();
         }},
    };
    return windows;
}

}  // namespace

class OwnedWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<MainWidget> m_window;

private slots:
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        std::string error;
        QVERIFY2(pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/alarms-world.json", &error), error.c_str());
        qputenv(pembrook::kPicturePortVariable, "0");
        QCOMPARE(OSTREL_Init(), 1);
        InitRequestTable();
        InitTextTables();
        char account[] = "admin";
        char password[] = "123456";
        QCOMPARE(OSTREL_LoginPlatform(&OnLogin, &OnAlarmInfoCallback, &OnAlarmHostStatusCallback, &OnDevStatusCallback,
                                      account, password, nullptr),
                 1);
        QTRY_VERIFY_WITH_TIMEOUT(g_loginResult != -100, kTimeoutMs);
        QCOMPARE(int(g_loginResult), 0);
        LoginSession session;
        session.userType = 1;
        session.userName = "admin";
        m_window = std::make_unique<MainWidget>(session, MainWindowPlatform::Ostrel());
        QSignalSpy loaded(m_window.get(), &MainWidget::CloseSplashDlgSignal);
        m_window->InitAfterLogin();
        m_window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kTimeoutMs));
        m_window->LoadDeviceLists();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
    }

    void cleanupTestCase() {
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
        QPointer<QWidget> window = entry.open(main);
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, kTimeoutMs));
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
};

int main(int argc, char** argv) {
    return client_test::RunOnPrivateDisplay<OwnedWindowsTest>(argc, argv, "1680x1050x24");
}
#include "OwnedWindowsTest.moc"

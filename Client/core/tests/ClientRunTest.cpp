/*
 * Runs the whole client inside the test process through RunClient, against a simulated platform
 * library whose call log shows which start and stop steps took place. Since Run() blocks until the
 * client ends, each test installs its hooks beforehand; these act on the login dialog and main
 * window from within the client's event loop and store what they see in local variables. The
 * checks follow after Run() has returned. Program folder, hooks and call log are process-wide, so
 * the fixture sets or clears them around each test.
 */
#include "ClientMain.h"
#include "ClientPaths.h"
#include "LoginPasswordHash.h"
#include "MainWidget.h"
#include "MainWindowLink.h"
#include "QAppEventFilter.h"
#include "QDevTreeView.h"
#include "QLoginWidget.h"
#include "QSplashDialog.h"
#include "QTitleBarButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <Pembrook/PembrookControl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Counts by exact name over the log since SetUp cleared it, so the result belongs to the current
// test alone.
int CountCalls(const char* name) {
    const auto log = pembrook::CallLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& call) { return call.name == name; }));
}

class ClientRunTest : public ::testing::Test {
protected:
    // The environment must be set before Run(), because Qt picks its platform plugin when the
    // application object is created.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", (m_folder.path() + "/config").toUtf8().constData(), 1);
        pembrook::ResetShaping();
        pembrook::ClearCallLog();
    }
    void TearDown() override {
        // The filter went with the run's application object: the next run in this process makes
        // its own instead of installing a freed one.
        EXPECT_EQ(AppEventFilterInstance, nullptr);
        ClientPaths::SetProgramFolderForTesting(QString());
        SetLoginDialogHookForTesting({});
        SetMainWindowHookForTesting({});
    }

    // argv is writable and ends with a null pointer, as main() would receive it. Both arrays
    // outlive the application, which keeps references to them.
    int Run() {
        char name[] = "Client";
        char* argv[] = {name, nullptr};
        return RunClient(1, argv);
    }

    QTemporaryDir m_folder;
};

} // namespace

// A failed start is not followed by the matching stop call, and the login is not reached.
TEST_F(ClientRunTest, FailedPlatformStartEndsWithZeroAndNoLogin) {
    pembrook::FailNextInit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(CountCalls("IPNC_Init"), 1);
    EXPECT_EQ(CountCalls("IPNC_UInt"), 0);
    EXPECT_EQ(CountCalls("IPNC_LoginPlatform"), 0);
    // The steps before the platform ran: the sound paths are written into a fresh Option.ini.
    QSettings option(m_folder.path() + "/Option.ini", QSettings::IniFormat);
    EXPECT_EQ(option.value("Others/strOnlineSound").toString(), m_folder.path() + "/sound/online.wav");
    EXPECT_EQ(option.value("LocalBase/language").toString(), QString("zh-CN.qm"));
}

TEST_F(ClientRunTest, LoginNotCompletedStopsThePlatformOnce) {
    pembrook::LoadDemoWorld();
    bool shown = false;
    SetLoginDialogHookForTesting([&shown](QLoginWidget* login) {
        // The zero timer defers the click until the event loop runs, so the visibility check sees
        // the dialog after it has been shown.
        QTimer::singleShot(0, login, [login, &shown] {
            shown = login->isVisible();
            login->m_pBtnClose->click();
        });
    });
    const int code = Run();
    EXPECT_TRUE(shown);
    EXPECT_EQ(CountCalls("IPNC_LoginPlatform"), 0);
    EXPECT_EQ(code, 1);  // the platform start's own result
    EXPECT_EQ(CountCalls("IPNC_Init"), 1);
    EXPECT_EQ(CountCalls("IPNC_UInt"), 1);
}

TEST_F(ClientRunTest, LogsInToTheDemoWorldAndRunsTheMainWindowUntilItIsClosed) {
    pembrook::LoadDemoWorld();
    SetLoginDialogHookForTesting([](QLoginWidget* login) {
        // A child of the dialog, so polling ends with it at the latest.
        auto* poll = new QTimer(login);
        QObject::connect(poll, &QTimer::timeout, login, [login, poll] {
            // Waits until the dialog is ready for input; the empty password field ensures that
            // nothing typed or filled in is overwritten.
            if (login->isVisible() && login->m_pBtnLogin->isEnabled() && login->m_pLePwd->text().isEmpty()) {
                // Stopped before the click, so that events handled during the login cannot start a
                // second one.
                poll->stop();
                login->m_pComboxUser->setEditText("admin");
                login->m_pLePwd->setText("123456");
                login->m_pBtnLogin->click();
            }
        });
        poll->start(20);
    });
    bool linked = false, listsLoaded = false, treeFilled = false, splashGone = false, passwordHandedOver = false;
    QString header;
    // Captures by reference: the variables above outlive Run(), and with it the window.
    SetMainWindowHookForTesting([&](MainWidget* window) {
        linked = g_pMainWindowLink == window && g_pMainWidget == window;
        listsLoaded = window->m_bListsLoaded;
        QDevTreeView* tree = window->GetMainDeviceTree();
        treeFilled = tree && tree->model()->rowCount() > 0;
        header = tree ? tree->model()->headerData(0, Qt::Horizontal).toString() : QString();
        // The splash must be neither the active modal widget nor a visible top-level window; a
        // hidden one still in memory is accepted.
        splashGone = !qobject_cast<QSplashDialog*>(QApplication::activeModalWidget());
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QSplashDialog*>(top)) splashGone = splashGone && !top->isVisible();
        passwordHandedOver = QLoginWidget::Instance() && QLoginWidget::Instance()->GetPassword().isEmpty();
        // Deferred so that the hook returns before the window starts to close.
        QTimer::singleShot(0, window, [window] { window->OnCloseSlot(); });  // no sender: no confirmation
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(linked);
    EXPECT_TRUE(listsLoaded);
    EXPECT_TRUE(treeFilled);
    EXPECT_TRUE(splashGone);
    EXPECT_TRUE(passwordHandedOver);
    // The header counts the loaded devices (online/all).
    const QRegularExpressionMatch counts =
        QRegularExpression(QString::fromUtf8("^所有设备\\[(\\d+)/(\\d+)\\]$")).match(header);
    ASSERT_TRUE(counts.hasMatch()) << header.toStdString();
    // Group 2 is the total and group 1 the devices online: a header ending in [12/15] gives 15 and
    // 12.
    EXPECT_GT(counts.captured(2).toInt(), 10);
    EXPECT_GT(counts.captured(1).toInt(), 0);
    // The password can still be verified by its hash, although the dialog's own copy was already
    // empty when the window came up.
    EXPECT_TRUE(LoginPasswordHash::Matches("123456"));
    // The window is gone and says so: late pushes find no window.
    EXPECT_EQ(g_pMainWindowLink, nullptr);
    EXPECT_EQ(g_pMainWidget, nullptr);
    EXPECT_EQ(CountCalls("IPNC_LoginPlatform"), 1);
    EXPECT_EQ(CountCalls("IPNC_UInt"), 1);
}

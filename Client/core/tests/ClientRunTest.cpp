#include "ClientMain.h"
#include "ClientPaths.h"
#include "QLoginWidget.h"
#include "QTitleBarButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <Pembrook/PembrookControl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

int CountCalls(const char* name) {
    const auto log = pembrook::CallLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& call) { return call.name == name; }));
}

class ClientRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", (m_folder.path() + "/config").toUtf8().constData(), 1);
        pembrook::ResetShaping();
        pembrook::ClearCallLog();
    }
    void TearDown() override {
        ClientPaths::SetProgramFolderForTesting(QString());
        SetLoginDialogHookForTesting({});
    }

    int Run() {
        char name[] = "Client";
        char* argv[] = {name, nullptr};
        return RunClient(1, argv);
    }

    QTemporaryDir m_folder;
};

} // namespace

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

TEST_F(ClientRunTest, LogsInToTheDemoWorldAndSaysWhereTheMainWindowWouldTakeOver) {
    pembrook::LoadDemoWorld();
    QString message;
    SetLoginDialogHookForTesting([&message](QLoginWidget* login) {
        auto* poll = new QTimer(login);
        QObject::connect(poll, &QTimer::timeout, login, [login, poll, &message] {
            if (login->isVisible() && login->m_pBtnLogin->isEnabled() && login->m_pLePwd->text().isEmpty() &&
                !login->property("typed").toBool()) {
                login->setProperty("typed", true);
                login->m_pComboxUser->setEditText("admin");
                login->m_pLePwd->setText("123456");
                login->m_pBtnLogin->click();
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                poll->stop();
                box->accept();
            }
        });
        poll->start(20);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(message.contains("\"admin\"")) << message.toStdString();
    EXPECT_EQ(CountCalls("IPNC_LoginPlatform"), 1);
    EXPECT_EQ(CountCalls("IPNC_UInt"), 1);
}

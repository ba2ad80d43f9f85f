// Sign-up and password reset against the simulated platform: the record as it reaches the
// platform, byte by byte, and the texts of the results.
#include "ClientClock.h"
#include "PlatformWaits.h"
#include "QRegUserDialog.h"
#include "QTitleBarButton.h"
#include "RequestTable.h"
#include "TestFolder.h"

#include <Ostrel/Ostrel.h>
#include <Pembrook/PembrookControl.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstring>

using platform_waits::AnswersDelivered;
using platform_waits::kTimeoutMs;

namespace {

constexpr int kSmsCode = 246810;  // the world file's check code

// The dialog puts results in its label as rich text, so the comparisons include the markup: black
// for success, red for failure. Progress and input hints are plain text and are compared without
// this helper.
QString Coloured(const QString& text, bool success) {
    return QString("<font color='%1' size='+1'>%2</font>").arg(success ? "#000000" : "#ff0000", text);
}

// Builds the whole 352-byte record: account at 0, password at 128, code at 340 with the low byte
// first, mode at 344 (0 for sign-up, 1 for reset). Code 246810 is 0x03C41A and gives the bytes 1A
// C4 03 00. The rest stays zero, so comparing whole records also catches stray bytes after a short
// account or password. Account and password must fit their fields, since nothing here cuts them.
std::vector<uint8_t> Expected(const char* account, const char* password, int32_t code, uint8_t mode) {
    std::vector<uint8_t> bytes(352, 0);
    std::memcpy(bytes.data(), account, std::strlen(account));
    std::memcpy(bytes.data() + 128, password, std::strlen(password));
    for (int i = 0; i < 4; ++i) bytes[340 + i] = static_cast<uint8_t>(uint32_t(code) >> (8 * i));
    bytes[344] = mode;
    return bytes;
}

} // namespace

// Each test drives a dialog of its own, but the simulated platform, the request table and the tick
// source are shared by the whole process. What a test changes there has to be undone in init() or
// cleanup(), or it reaches the next one.
class RegUserDialogTest : public QObject {
    Q_OBJECT

    uint32_t m_tick = 0;

    static void Fill(QRegUserDialog& dialog, const QString& id, const QString& password, const QString& code) {
        dialog.m_pLeUserID->setText(id);
        dialog.m_pLePassword->setText(password);
        dialog.m_pLeCheckCode->setText(code);
    }

private slots:
    // Runs once before the tests. When a check fails here, Qt Test runs none of the test
    // functions, so a missing world file shows as one clear error and not as a row of time-outs.
    void initTestCase() {
        std::string error;
        QVERIFY2(pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/login-world.json", &error), error.c_str());
        QVERIFY(OSTREL_Init() != 0);
        InitRequestTable();
    }
    void cleanupTestCase() { OSTREL_UnInit(); }
    // Runs before every test function and every data row. inputChecks relies on the emptied call
    // log, as it expects a count of exactly zero.
    void init() {
        pembrook::ResetShaping();
        pembrook::ClearCallLog();
    }
    // A failed QCOMPARE returns from the test at once, so the tick source is put back here, where
    // it happens in either case. The replacement captures the test object and would otherwise
    // freeze the clock for later tests.
    void cleanup() { ClientClock::SetTickSourceForTesting({}); }

    void signUpReachesThePlatformByteForByte() {
        TestFolder folder;
        QRegUserDialog dialog;
        dialog.show();
        QVERIFY(!dialog.IsResetMode());
        QVERIFY(!dialog.m_pBtnReg->isEnabled());
        // The code field stays empty: asking for a code needs only the account and the password.
        // Submitting is disabled until that request has been answered.
        Fill(dialog, "newuser7", "Pass1234", "");
        QTest::mouseClick(dialog.m_pBtnGetCheckCode, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), Coloured(QString::fromUtf8("获取验证码完成"), true), kTimeoutMs);
        QVERIFY(dialog.m_pBtnReg->isEnabled());
        QVERIFY(dialog.m_pBtnGetCheckCode->isEnabled());
        dialog.m_pLeCheckCode->setText(QString::number(kSmsCode));
        QTest::mouseClick(dialog.m_pBtnReg, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), Coloured(QString::fromUtf8("成功.注册"), true), kTimeoutMs);
        QCOMPARE(dialog.m_pBtnReg->text(), QString::fromUtf8("返回登录"));
        QCOMPARE(pembrook::LastRegistration(), Expected("newuser7", "Pass1234", kSmsCode, 0));
        // After success the same button reads "返回登录", and a second click ends the dialog with
        // result 1 instead of sending the record again.
        QTest::mouseClick(dialog.m_pBtnReg, Qt::LeftButton);
        QCOMPARE(dialog.result(), 1);
    }

    void resetShowsThePasswordRowAfterTheCodeAndCountsDown() {
        TestFolder folder;
        QRegUserDialog dialog;
        // The title selects the mode: this text turns the dialog into a password reset, which
        // changes the rows shown, the result texts and the mode byte of the record.
        dialog.SetTitle(QString::fromUtf8("重置密码"));
        dialog.show();
        QVERIFY(dialog.IsResetMode());
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("重置密码"));
        // isVisible() is false for any child of a hidden dialog, so the dialog must be shown first
        // for this check and the opposite one after the answer to mean anything.
        QVERIFY(!dialog.m_pLePassword->isVisible());
        Fill(dialog, "admin", "", "");
        QTest::mouseClick(dialog.m_pBtnGetCheckCode, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), Coloured(QString::fromUtf8("获取验证码完成"), true), kTimeoutMs);
        QVERIFY(dialog.m_pLePassword->isVisible());
        QVERIFY(!dialog.m_pBtnGetCheckCode->isEnabled());
        QVERIFY(dialog.CountdownTimer() && dialog.CountdownTimer()->isActive());
        // Emits the timer's signal by name, so one countdown step runs at once without a wait. The
        // first step shows 120.
        QMetaObject::invokeMethod(dialog.CountdownTimer(), "timeout");  // one second
        QCOMPARE(dialog.m_pBtnGetCheckCode->text(), QString::fromUtf8("重新获取(120)"));

        dialog.m_pLePassword->setText("NewPass9");
        dialog.m_pLeCheckCode->setText(QString::number(kSmsCode));
        QTest::mouseClick(dialog.m_pBtnReg, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), Coloured(QString::fromUtf8("成功.重置密码"), true), kTimeoutMs);
        QCOMPARE(pembrook::LastRegistration(),
                 Expected("admin", "NewPass9", kSmsCode, 1));
        // A successful reset ends the countdown early and gives the button its first text back.
        QVERIFY(!dialog.CountdownTimer()->isActive());
        QCOMPARE(dialog.m_pBtnGetCheckCode->text(), QString::fromUtf8("获取验证码"));

    }

    // Four results have a row; 5 stands for the codes without a text of their own, which are shown
    // by number.
    void codeRequestTexts_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("sms failed") << 112326 << Coloured(QString::fromUtf8("发送短信失败"), false);
        QTest::newRow("daily limit") << 160040 << Coloured(QString::fromUtf8("验证码超出同模板同号码天发送上限"), false);
        QTest::newRow("exists") << 7 << Coloured(QString::fromUtf8("获取验证码失败,用户ID已存在."), false);
        QTest::newRow("other") << 5 << Coloured(QString::fromUtf8("获取验证码失,errCode=5"), false);
    }
    void codeRequestTexts() {
        QFETCH(int, result);
        QFETCH(QString, text);
        TestFolder folder;
        QRegUserDialog dialog;
        Fill(dialog, "someone", "pw", "");
        // Has to be set before the click, because the click sends the request whose answer it
        // changes.
        pembrook::FailNextAnswer(result);
        QTest::mouseClick(dialog.m_pBtnGetCheckCode, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), text, kTimeoutMs);
        // A failed code request still enables submitting, so a user who already holds a code isn't
        // locked out.
        QVERIFY(dialog.m_pBtnReg->isEnabled());
    }

    // No answer is forced here: the platform itself refuses "admin", an account of the loaded
    // world. This ties the text of the forced result 7 to a real refusal.
    void existingAccountCannotSignUp() {
        TestFolder folder;
        QRegUserDialog dialog;
        Fill(dialog, "admin", "pw", "");
        QTest::mouseClick(dialog.m_pBtnGetCheckCode, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), Coloured(QString::fromUtf8("获取验证码失败,用户ID已存在."), false),
                                  kTimeoutMs);
    }

    // A wrong code is tried in both modes because its text names the operation that failed.
    void submitTexts_data() {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("sign-up, wrong code") << false << 21 << Coloured(QString::fromUtf8("注册失败,验证码错误."), false);
        QTest::newRow("reset, wrong code") << true << 21 << Coloured(QString::fromUtf8("重置密码失败,验证码错误."), false);
        QTest::newRow("sign-up, code expired") << false << 22 << Coloured(QString::fromUtf8("注册失败,验证码超时."), false);
        QTest::newRow("reset, id exists") << true << 7 << Coloured(QString::fromUtf8("注册失败,用户ID已存在."), false);
        QTest::newRow("other") << false << 5 << Coloured(QString::fromUtf8("注册失败,errCode=5"), false);
    }
    void submitTexts() {
        QFETCH(bool, reset);
        QFETCH(int, result);
        QFETCH(QString, text);
        TestFolder folder;
        QRegUserDialog dialog;
        if (reset) dialog.SetTitle(QString::fromUtf8("重置密码"));
        Fill(dialog, "someone", "pw", "12");
        pembrook::FailNextAnswer(result);
        // The slot is called by name because the submit button is still disabled without an
        // earlier code request, and a click on it would do nothing.
        QMetaObject::invokeMethod(&dialog, "OnRegSlot");
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), text, kTimeoutMs);
        QVERIFY(dialog.m_pBtnGetCheckCode->isEnabled());
        QCOMPARE(dialog.m_pBtnReg->text(), QString::fromUtf8("提交"));
    }

    // Both refusals come from the platform's own check. The same wrong code "1" counts as expired
    // while no code was requested, and as wrong once one was sent.
    void platformChecksTheSmsCode() {
        TestFolder folder;
        QRegUserDialog dialog;
        Fill(dialog, "another1", "pw", "1");
        QMetaObject::invokeMethod(&dialog, "OnRegSlot");  // no code requested yet
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), Coloured(QString::fromUtf8("注册失败,验证码超时."), false),
                                  kTimeoutMs);
        QTest::mouseClick(dialog.m_pBtnGetCheckCode, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), Coloured(QString::fromUtf8("获取验证码完成"), true), kTimeoutMs);
        QMetaObject::invokeMethod(&dialog, "OnRegSlot");
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), Coloured(QString::fromUtf8("注册失败,验证码错误."), false),
                                  kTimeoutMs);
    }

    void inputChecks() {
        TestFolder folder;
        QRegUserDialog dialog;
        // With both fields empty the account is asked for first, the password only once an account
        // is there. The empty call log then proves that neither click reached the platform.
        QTest::mouseClick(dialog.m_pBtnGetCheckCode, Qt::LeftButton);
        QCOMPARE(dialog.m_pLabel->text(), QString::fromUtf8("请输入用户名"));
        dialog.m_pLeUserID->setText("abc");
        QTest::mouseClick(dialog.m_pBtnGetCheckCode, Qt::LeftButton);
        QCOMPARE(dialog.m_pLabel->text(), QString::fromUtf8("请输入密码"));
        QCOMPARE(pembrook::CallLog().size(), size_t(0));
        // Validators: letters and digits only, at most six digits of code.
        QLineEdit* id = dialog.m_pLeUserID;
        id->clear();
        // Typed keys pass the validator, while setText() would bypass it. From "12a34567" the
        // letter is refused, then the 7 as a seventh digit.
        QTest::keyClicks(id, "ab-c 1_2");
        QCOMPARE(id->text(), QString("abc12"));
        QTest::keyClicks(dialog.m_pLeCheckCode, "12a34567");
        QCOMPARE(dialog.m_pLeCheckCode->text(), QString("123456"));
    }

    void timeoutAndLateAnswer() {
        TestFolder folder;
        m_tick = 7000;
        // The dialog now reads its time from m_tick, so the time-out can be reached without
        // waiting for it.
        ClientClock::SetTickSourceForTesting([this] { return m_tick; });
        QRegUserDialog dialog;
        Fill(dialog, "late1", "pw", "");
        pembrook::HoldNextAnswer();  // answered after the time-out
        QTest::mouseClick(dialog.m_pBtnGetCheckCode, Qt::LeftButton);
        QCOMPARE(dialog.m_pLabel->text(), QString::fromUtf8("正在获取验证码..."));
        // One tick past the limit. The wait below runs the event loop until the dialog notices by
        // itself.
        m_tick += QRegUserDialog::kRequestTimeoutMs + 1;
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), QString::fromUtf8("失败: 执行超时. "), kTimeoutMs);
        QVERIFY(dialog.m_pBtnGetCheckCode->isEnabled());
        // The count of 1 proves that an answer really was held back; without it the last check
        // could pass with no late answer at all.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QVERIFY(AnswersDelivered());
        QCOMPARE(dialog.m_pLabel->text(), QString::fromUtf8("失败: 执行超时. "));
    }

    void closingWithAPendingRequestDropsIt() {
        TestFolder folder;
        // The table belongs to the whole process, so counts are compared with this starting value
        // and not with zero.
        const int before = RequestTable::Instance().Count();
        {
            QRegUserDialog dialog;
            dialog.show();
            Fill(dialog, "gone1", "pw", "");
            pembrook::HoldNextAnswer();  // answered after the close
            QTest::mouseClick(dialog.m_pBtnGetCheckCode, Qt::LeftButton);
            QCOMPARE(RequestTable::Instance().Count(), before + 1);
            QTest::mouseClick(dialog.m_pBtnClose, Qt::LeftButton);
            QCOMPARE(dialog.result(), 0);
            // Closing drops the entry at once, while the dialog object still exists. That is why
            // its label can still be read after the late answer.
            QCOMPARE(RequestTable::Instance().Count(), before);
            QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
            QVERIFY(AnswersDelivered());
            QCOMPARE(dialog.m_pLabel->text(), QString::fromUtf8("正在获取验证码..."));  // the late answer changed nothing
        }
        {
            // This time nobody closes the dialog, so its destruction alone has to take the request
            // out of the table.
            QRegUserDialog dialog;  // destroyed while its request is pending
            Fill(dialog, "gone2", "pw", "");
            pembrook::HoldNextAnswer();
            QTest::mouseClick(dialog.m_pBtnGetCheckCode, Qt::LeftButton);
        }
        QCOMPARE(RequestTable::Instance().Count(), before);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QVERIFY(AnswersDelivered());  // the late answer finds nothing to touch
    }
};

QTEST_MAIN(RegUserDialogTest)
#include "RegUserDialogTest.moc"

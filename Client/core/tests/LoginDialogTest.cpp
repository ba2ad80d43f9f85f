// The login dialog against the simulated platform through the real Ostrel: the failure texts, the
// time-out, a result from the push server before the registration server, the WeChat check code
// and the remembered account names.
#include "ClientClock.h"
#include "LoginPasswordHash.h"
#include "PlatformWaits.h"
#include "QCheckCodeWidget.h"
#include "QLoginWidget.h"
#include "QSplashDialog.h"
#include "RequestTable.h"
#include "TestFolder.h"
#include "TimedScript.h"

#include <Ostrel/Ostrel.h>
#include <Pembrook/PembrookControl.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <functional>

using platform_waits::AnswersDelivered;
using platform_waits::kTimeoutMs;

namespace {

// Builds the exact rich text that the message line shows for a failed login, so the tests compare
// colour, size and prefix along with the reason.
QString Red(const QString& reason) {
    return "<font color='#ff0000' size='+1'>" + QString::fromUtf8("登录失败: ") + reason + "</font>";
}


// Adds 1 for each logged call of that name. init() clears the log, so the count covers the running
// test.
int CountCalls(const char* name) {
    int count = 0;
    for (const auto& call : pembrook::CallLog()) count += call.name == name;
    return count;
}

} // namespace

// One simulated world and one Ostrel start serve all the tests, while init() and cleanup() put the
// shaping, call log and clock back around each one. A test prepares its folder and the next answer
// first, then logs in and waits for the dialog to react. Answers arrive through the event loop, so
// their effects are awaited with the QTRY macros rather than read at once.
class LoginDialogTest : public QObject {
    Q_OBJECT

    uint32_t m_tick = 0;
    bool m_fakeClock = false;

    // The click is handled before this returns, so the request has been issued or refused by then.
    // Whatever is to shape its answer must be set up before the call.
    void Login(QLoginWidget& dialog, const QString& name, const QString& password) {
        dialog.m_pComboxUser->setEditText(name);
        dialog.m_pLePwd->setText(password);
        QTest::mouseClick(dialog.m_pBtnLogin, Qt::LeftButton);
    }
    // The password field counts as open when it is not read-only; while a login runs it is locked
    // that way instead of being disabled.
    static bool InputsEnabled(QLoginWidget& dialog) {
        return dialog.m_pComboxUser->isEnabled() && !dialog.m_pLePwd->isReadOnly() && dialog.m_pBtnLogin->isEnabled();
    }

private slots:
    void initTestCase() {
        std::string error;
        QVERIFY2(pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/login-world.json", &error), error.c_str());
        QVERIFY(OSTREL_Init() != 0);
        InitRequestTable();
    }
    void cleanupTestCase() { OSTREL_UnInit(); }
    // Clears what a test that ended early may have left: forced or refused answers and logged
    // calls would otherwise affect the next test.
    void init() {
        pembrook::ResetShaping();
        pembrook::ClearCallLog();
        ClientClock::SetTickSourceForTesting({});
    }
    // The fake tick source captures this test object, so it is taken out after each test,
    // including one that failed halfway.
    void cleanup() { ClientClock::SetTickSourceForTesting({}); }

    void failureTexts_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("forced");  // 0: the world answers
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("text");
        // Here -1 and 16 have texts of their own, while 12 stands for the codes without one and is
        // shown as a number. The unknown account and the wrong password need no forcing, because
        // the world itself refuses them.
        QTest::newRow("no network") << "admin" << "123456" << -1 << false << Red("请检查网络是否正常.");
        QTest::newRow("unknown account") << "nobody" << "x" << 0 << false << Red("账号不存在.");
        QTest::newRow("wrong password") << "admin" << "654321" << 0 << false << Red("密码不正确.");
        QTest::newRow("expired") << "admin" << "123456" << 16 << false << Red("账号已经过期.");
        QTest::newRow("other code") << "admin" << "123456" << 12 << false << Red("登录失败,错误码: 12");
        // The call is turned down when it is made, so no answer will come and the dialog has to
        // end the wait by itself.
        QTest::newRow("not issued") << "admin" << "123456" << 0 << true << Red("连接服务器失败");
    }
    void failureTexts() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(int, forced);
        QFETCH(bool, refuse);
        QFETCH(QString, text);
        TestFolder folder;
        QLoginWidget dialog;
        dialog.show();
        // Both settings apply to the next call or answer, so they have to be in place before
        // Login() clicks the button.
        if (forced) pembrook::FailNextAnswer(forced);
        if (refuse) pembrook::RefuseNextCall(0);
        // Compared again at the end: a failed login must not leave its request in the table,
        // whichever way it failed.
        const int registered = RequestTable::Instance().Count();
        Login(dialog, account, password);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), text, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(InputsEnabled(dialog), kTimeoutMs);
        QVERIFY(dialog.m_pLabel->isVisibleTo(&dialog));
        QCOMPARE(dialog.m_pComboxUser->currentText(), account);  // the typed values stay
        QCOMPARE(dialog.m_pLePwd->text(), password);
        // Zero is also the result of a dialog that was never closed, so a failure has neither
        // accepted it nor given it another result.
        QCOMPARE(dialog.result(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(RequestTable::Instance().Count(), registered, kTimeoutMs);
    }

    // Checks both sides of the limit. The login starts at tick 50000; at 65000 exactly 15000 ms
    // have passed and the dialog still waits, and at 65001 it gives up.
    void timeoutAfterMoreThan15000ms() {
        TestFolder folder;
        m_tick = 50000;
        // Reads m_tick at each call, so changing the member moves the dialog's clock without any
        // real waiting.
        ClientClock::SetTickSourceForTesting([this] { return m_tick; });
        QLoginWidget dialog;
        dialog.show();
        pembrook::HoldNextAnswer();  // answered after the time-out
        Login(dialog, "admin", "123456");
        QCOMPARE(dialog.m_pLabel->text(), QString::fromUtf8("正在登录..."));
        QVERIFY(!dialog.m_pBtnLogin->isEnabled());
        m_tick += QLoginWidget::kLoginTimeoutMs;  // exactly 15000 ms: still waiting
        // Lets the poll run at the exact limit first; an unchanged label would mean little if
        // nobody had looked at the clock.
        QVERIFY(platform_waits::PollsTurned(1));
        QCOMPARE(dialog.m_pLabel->text(), QString::fromUtf8("正在登录..."));
        m_tick += 1;
        QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pLabel->text(), Red("超时, 请稍候再试..."), kTimeoutMs);
        QVERIFY(InputsEnabled(dialog));
        // The late answer finds no request.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        // Waits until the released answer has been handed out, so the checks below see the dialog
        // after it and not before.
        QVERIFY(AnswersDelivered());
        QCOMPARE(dialog.m_pLabel->text(), Red("超时, 请稍候再试..."));
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(dialog.GetUserType(), 0);
    }

    // The wait animation and the message line appear and go while the operator types: the fields,
    // buttons and links stay where they are, and the line shows whole.
    void formStaysStillWhileMessagesShow() {
        TestFolder folder;
        QLoginWidget dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Takes the places of the widgets relative to the dialog, whatever their parents are.
        // Posted events are sent first, because layouts are recalculated through them and a shift
        // would otherwise stay unseen.
        const auto places = [&dialog] {
            QCoreApplication::sendPostedEvents();
            QList<QRect> rects;
            for (QWidget* w : QList<QWidget*>{dialog.label_4, dialog.label_5, dialog.m_pComboxUser, dialog.m_pLePwd,
                                              dialog.m_pBtnLogin, dialog.m_pLabelReg, dialog.m_pLaCheckUpdate})
                rects << QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size());
            return rects;
        };
        const QList<QRect> still = places();
        pembrook::HoldNextAnswer();  // the animation shows until the answer is let through
        Login(dialog, "admin", "wrong");
        // Checked before and after places(), so the animation is known to be showing while the
        // widgets are measured.
        QVERIFY(dialog.m_pGif->isVisible());
        QCOMPARE(places(), still);
        QVERIFY(dialog.m_pGif->isVisible());
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(InputsEnabled(dialog), kTimeoutMs);
        QCOMPARE(dialog.m_pLabel->text(), Red(QString::fromUtf8("密码不正确.")));
        QCOMPARE(places(), still);
        // A line lower than its size hint would cut the text off.
        QVERIFY(dialog.m_pLabel->height() >= dialog.m_pLabel->sizeHint().height());
        // Called directly to bring up the time-out message without waiting for one; the form has
        // to stay in place with this text too, and once the wait widgets are hidden.
        dialog.LoginTimeoutSlot();
        QCOMPARE(places(), still);
        dialog.HideWaitWidgets();
        QCOMPARE(places(), still);
    }

    void returnWhileWaitingSendsNoSecondLogin() {
        TestFolder folder;
        QLoginWidget dialog;
        dialog.show();
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        pembrook::HoldNextAnswer();  // the login waits while Return is pressed
        Login(dialog, "admin", "123456");
        QVERIFY(dialog.m_pLePwd->isReadOnly());
        // The read-only field still receives the key, so Return could start another login if the
        // dialog did not hold it back.
        QTest::keyClick(dialog.m_pLePwd, Qt::Key_Return);
        // Counted while the first answer is still held, when a second request would already be in
        // the log.
        QCOMPARE(CountCalls("IPNC_LoginPlatform"), 1);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kTimeoutMs);
        QVERIFY(LoginPasswordHash::Matches("123456"));
    }

    void successKeepsTheLoginAndRemembersTheName() {
        TestFolder folder;
        // Written and synced before the dialog is built, because its constructor reads the
        // remembered names and the settings.
        QSettings option(folder.file("Option.ini"), QSettings::IniFormat);
        option.setValue("LocalBase/rmbusername", true);
        option.setValue("LocalBase/autologin", true);
        option.setValue("UserList/UserCnt", 3);
        option.setValue("UserList/User0", "A");
        option.setValue("UserList/User1", "B");
        option.setValue("UserList/User2", "C");
        option.sync();
        QLoginWidget dialog;
        QSplashDialog splash;
        dialog.SetSplashDialog(&splash);
        // The file keeps the names from oldest to newest, and the dialog lists them the other way
        // round: A, B, C becomes C, B, A, with the newest preselected.
        QCOMPARE(dialog.RememberedUsers(), (QStringList{"C", "B", "A"}));
        QCOMPARE(dialog.m_pComboxUser->currentText(), QString("C"));
        QCOMPARE(dialog.m_pComboxUser->count(), 3);
        QCOMPARE(dialog.m_pComboxUser->itemText(2), QString("A"));
        dialog.show();
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        Login(dialog, "admin", "123456");
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kTimeoutMs);
        QCOMPARE(dialog.result(), 1);
        QVERIFY(splash.isVisible());
        QCOMPARE(dialog.GetUserType(), 1);
        QCOMPARE(dialog.GetAlias(), QString::fromUtf8("管理员"));
        QCOMPARE(dialog.GetAreaId(), 7);
        QCOMPARE(dialog.GetUserName(), QString("admin"));
        QVERIFY(dialog.m_pLePwd->text().isEmpty());
        QVERIFY(LoginPasswordHash::Matches("123456"));
        QCOMPARE(dialog.GetPassword(), QString("123456"));
        // The first call hands the plain password over and empties it, so a second caller gets
        // nothing. LoginPasswordHash can still check a typed password afterwards.
        QCOMPARE(dialog.GetPassword(), QString());  // handed over once
        // Reads the file again, since the dialog has written to it through a settings object of
        // its own.
        option.sync();
        QCOMPARE(option.value("UserList/UserCnt").toInt(), 4);
        // The names are stored in the order in which the dialog listed them, with the new one at
        // the end. The next dialog reverses that, so admin comes first and is followed by A, B, C.
        const QStringList stored = {"C", "B", "A", "admin"};
        for (int i = 0; i < stored.size(); ++i)
            QCOMPARE(option.value(QString("UserList/User%1").arg(i)).toString(), stored[i]);
        // The option was set to true above; this login has turned it off.
        QCOMPARE(option.value("LocalBase/autologin").toBool(), false);
        QCOMPARE(option.value("LocalBase/rmbusername").toBool(), true);

        QLoginWidget next;
        QCOMPARE(next.m_pComboxUser->currentText(), QString("admin"));  // the last login shows first
        QCOMPARE(next.RememberedUsers(), (QStringList{"admin", "A", "B", "C"}));
    }

    void rememberedNamesStayUniqueAndAtMostEight() {
        TestFolder folder;
        QSettings option(folder.file("Option.ini"), QSettings::IniFormat);
        option.setValue("LocalBase/rmbusername", true);
        // Ten entries, of which the empty one and the one with 33 characters are dropped while
        // loading. That leaves eight, listed from u9 down to u0.
        const QStringList names = {"u0", "u1", "admin", "", QString(33, 'x'), "u5", "u6", "u7", "u8", "u9"};
        option.setValue("UserList/UserCnt", names.size());
        for (int i = 0; i < names.size(); ++i) option.setValue(QString("UserList/User%1").arg(i), names[i]);
        option.sync();
        QLoginWidget dialog;
        QCOMPARE(dialog.RememberedUsers(), (QStringList{"u9", "u8", "u7", "u6", "u5", "admin", "u1", "u0"}));
        dialog.show();
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        Login(dialog, "admin", "123456");
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kTimeoutMs);
        option.sync();
        QCOMPARE(option.value("UserList/UserCnt").toInt(), 8);
        QStringList stored;
        for (int i = 0; i < 8; ++i) stored << option.value(QString("UserList/User%1").arg(i)).toString();
        // The name was already in the list, so it moves from its place between u5 and u1 to the
        // end instead of being stored twice, and the count stays at 8.
        QCOMPARE(stored, (QStringList{"u9", "u8", "u7", "u6", "u5", "u1", "u0", "admin"}));
    }

    // The folder starts without Option.ini, so this shows the defaults: no name offered and the
    // box not ticked. The login still writes both options as false, but no user list.
    void nothingRememberedWithoutTheSetting() {
        TestFolder folder;
        QLoginWidget dialog;
        QVERIFY(!dialog.m_pCbxRmbUserName->isChecked());
        QVERIFY(dialog.m_pComboxUser->currentText().isEmpty());
        dialog.show();
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        Login(dialog, "admin", "123456");
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kTimeoutMs);
        // Opened after the login, so it reads what the dialog has just written.
        QSettings option(folder.file("Option.ini"), QSettings::IniFormat);
        QVERIFY(!option.contains("UserList/UserCnt"));
        QCOMPARE(option.value("LocalBase/autologin").toString(), QString("false"));
        QCOMPARE(option.value("LocalBase/rmbusername").toString(), QString("false"));
    }

    void pushServerFirstThenRegistrationServerAcceptsOnce() {
        TestFolder folder;
        QLoginWidget dialog;
        dialog.show();
        QSignalSpy results(&dialog, &QLoginWidget::LoginResultSignal);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        Login(dialog, "relay", "pw2");
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kTimeoutMs);
        QCOMPARE(results.count(), 2);
        // Argument 5 of the signal is the server type: 2 for the push server, 1 for the
        // registration server. The first result must not close the dialog; the second one does.
        QCOMPARE(results.at(0).at(5).value<char>(), char(2));
        QCOMPARE(results.at(1).at(5).value<char>(), char(1));
        QCOMPARE(dialog.GetUserType(), 4);
        QVERIFY(AnswersDelivered());  // every result of the login has been taken
        // Counted once more after all the answers are in, because a further result or a second
        // acceptance could have come after the wait above ended.
        QCOMPARE(results.count(), 2);
        QCOMPARE(accepted.count(), 1);
    }

    void weChatCodeWrongThenCancelThenRight() {
        TestFolder folder;
        QLoginWidget dialog;
        dialog.show();
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        // The steps store what they see and the test checks it later: a QVERIFY inside a step
        // would leave just that lambda, and the test would go on.
        QString emptyPlaceholder, wrongNote;
        bool okHiddenAfterFailure = false, fieldDisabledAfterFailure = false;
        QRect promptGeometry;
        // First round: an empty code, a wrong code, then cancel.
        Script first({
            {[&] { return dialog.CheckCodeWidget() && dialog.CheckCodeWidget()->isVisible(); },
             [&] {
                 QCheckCodeWidget* prompt = dialog.CheckCodeWidget();
                 promptGeometry = prompt->geometry();
                 // The field is still empty, so this click brings up the placeholder text that is
                 // read right after it; the second click sends a code.
                 QTest::mouseClick(prompt->pushButton, Qt::LeftButton);
                 emptyPlaceholder = prompt->m_pLeValue->placeholderText();
                 prompt->m_pLeValue->setText("111111");
                 QTest::mouseClick(prompt->pushButton, Qt::LeftButton);
             }},
            {[&] {
                 // Waits for the note, because the prompt is already visible while the code is
                 // being checked. Each step looks up the prompt again and tests it for null, as it
                 // does not exist all the time.
                 return dialog.CheckCodeWidget() &&
                        dialog.CheckCodeWidget()->m_pLabelNoteMsg->text() == QString::fromUtf8("验证码错误");
             },
             [&] {
                 QCheckCodeWidget* prompt = dialog.CheckCodeWidget();
                 wrongNote = prompt->m_pLabelNoteMsg->text();
                 // After a wrong code the field and the OK button are out of use, so cancelling is
                 // the way left.
                 okHiddenAfterFailure = !prompt->pushButton->isVisible();
                 fieldDisabledAfterFailure = !prompt->m_pLeValue->isEnabled();
                 QTest::mouseClick(prompt->m_pBtnCancel, Qt::LeftButton);
             }},
        });
        Login(dialog, "wx", "pw3");
        QTRY_VERIFY_WITH_TIMEOUT(first.Done() && !dialog.CheckCodeWidget(), kTimeoutMs);
        QCOMPARE(emptyPlaceholder, QString::fromUtf8("内容不能为空,请重新输入."));
        QCOMPARE(wrongNote, QString::fromUtf8("验证码错误"));
        QVERIFY(okHiddenAfterFailure);
        QVERIFY(fieldDisabledAfterFailure);
        // QRect made from two points takes them as opposite corners, not as a position and a size:
        // the prompt keeps a margin of 10 pixels on each side.
        QCOMPARE(promptGeometry, QRect(QPoint(10, 10), QPoint(dialog.width() - 10, dialog.height() - 10)));
        QCOMPARE(accepted.count(), 0);
        // The login itself had succeeded before the code was asked for, so cancelling has to log
        // out of the platform. The form is then open again with the password and alias emptied and
        // no password hash kept.
        QCOMPARE(CountCalls("IPNC_LogoutPlatform"), 1);
        QVERIFY(InputsEnabled(dialog));
        QVERIFY(dialog.m_pLePwd->text().isEmpty());
        QVERIFY(dialog.GetAlias().isEmpty());
        QVERIFY(!LoginPasswordHash::IsSet());

        // Second round: the right code accepts the dialog.
        Script second({{[&] { return dialog.CheckCodeWidget() && dialog.CheckCodeWidget()->isVisible(); },
                        [&] {
                            dialog.CheckCodeWidget()->m_pLeValue->setText("864209");
                            QTest::mouseClick(dialog.CheckCodeWidget()->pushButton, Qt::LeftButton);
                        }}});
        // Uses the same dialog again, which shows that the cancelled round left nothing behind
        // that blocks a new login.
        Login(dialog, "wx", "pw3");
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kTimeoutMs);
        QVERIFY(!dialog.CheckCodeWidget());
        QCOMPARE(dialog.GetUserType(), 5);
        QVERIFY(LoginPasswordHash::Matches("pw3"));
    }

    void cancelWithoutALogoutAnswerStillResetsTheForm() {
        TestFolder folder;
        QLoginWidget dialog;
        dialog.show();
        QRect resized;
        Script script({{[&] { return dialog.CheckCodeWidget() && dialog.CheckCodeWidget()->isVisible(); },
                        [&] {
                            // Changes the size while the prompt is open. At 600 by 500 its corners
                            // have to move to (10, 10) and (590, 490).
                            dialog.setFixedSize(600, 500);  // the prompt follows the dialog's size
                            resized = dialog.CheckCodeWidget()->geometry();
                            // Set just before the click, so the refusal hits the logout and not
                            // the login or an earlier call. With no logout answer to wait for, the
                            // form still has to open.
                            pembrook::RefuseNextCall(0);
                            QTest::mouseClick(dialog.CheckCodeWidget()->m_pBtnCancel, Qt::LeftButton);
                        }}});
        Login(dialog, "wx", "pw3");
        QTRY_VERIFY_WITH_TIMEOUT(script.Done() && !dialog.CheckCodeWidget(), kTimeoutMs);
        QCOMPARE(resized, QRect(QPoint(10, 10), QPoint(590, 490)));
        QVERIFY(InputsEnabled(dialog));
        QCOMPARE(dialog.result(), 0);
    }

    void weChatCodeTimeout() {
        TestFolder folder;
        m_tick = 1000;
        ClientClock::SetTickSourceForTesting([this] { return m_tick; });
        QLoginWidget dialog;
        dialog.show();
        QString timeoutNote;
        bool inputBack = false;
        Script script({
            {[&] { return dialog.CheckCodeWidget() && dialog.CheckCodeWidget()->isVisible(); },
             [&] {
                 // The answer comes once the poll has seen the time-out, while the note still shows.
                 pembrook::HoldNextAnswer();
                 dialog.CheckCodeWidget()->m_pLeValue->setText("864209");
                 QTest::mouseClick(dialog.CheckCodeWidget()->pushButton, Qt::LeftButton);
                 // The code goes out at tick 1000. The clock moves one past the limit after that,
                 // so the time-out belongs to the code check and not to the login before it.
                 m_tick += QLoginWidget::kSecurityCodeTimeoutMs + 1;
             }},
            {[&] {
                 return dialog.CheckCodeWidget() &&
                        dialog.CheckCodeWidget()->m_pLabelNoteMsg->text() == QString::fromUtf8("验证超时");
             },
             [&] {
                 timeoutNote = dialog.CheckCodeWidget()->m_pLabelNoteMsg->text();
                 pembrook::ReleaseHeldAnswers();
             }},
            {[&] {
                 // The OK button comes back once the time-out note is over. With no pending answer
                 // left as well, the late right code has been delivered before the prompt is
                 // cancelled.
                 return dialog.CheckCodeWidget() && dialog.CheckCodeWidget()->pushButton->isVisible() &&
                        pembrook::PendingAnswers() == 0;
             },
             [&] {
                 inputBack = dialog.CheckCodeWidget()->m_pLeValue->isEnabled();
                 QTest::mouseClick(dialog.CheckCodeWidget()->m_pBtnCancel, Qt::LeftButton);
             }},
        });
        Login(dialog, "wx", "pw3");
        QTRY_VERIFY_WITH_TIMEOUT(script.Done() && !dialog.CheckCodeWidget(), kTimeoutMs);
        QCOMPARE(timeoutNote, QString::fromUtf8("验证超时"));
        QVERIFY(inputBack);
        QCOMPARE(dialog.result(), 0);  // the late answer was dropped
    }

    // The answer reports success but names neither of the two known servers. The wait has to end
    // without acceptance: the inputs open, the animation goes, the message line keeps its text and
    // the request leaves the table.
    void resultFromNeitherServerEndsTheWait() {
        TestFolder folder;
        QLoginWidget dialog;
        dialog.show();
        const int registered = RequestTable::Instance().Count();
        QSignalSpy results(&dialog, &QLoginWidget::LoginResultSignal);
        pembrook::FailNextAnswer(0);  // result 0 with server type 0
        Login(dialog, "admin", "123456");
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, kTimeoutMs);
        QCOMPARE(results.at(0).at(5).value<char>(), char(0));
        QTRY_VERIFY_WITH_TIMEOUT(InputsEnabled(dialog), kTimeoutMs);
        QVERIFY(!dialog.m_pGif->isVisible());
        QCOMPARE(dialog.m_pLabel->text(), QString::fromUtf8("正在登录..."));
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(dialog.GetUserType(), 0);
        QCOMPARE(RequestTable::Instance().Count(), registered);
    }

    void weChatCodeOutcomes_data() {
        QTest::addColumn<int>("forced");  // 0: the call is refused instead
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("fieldEnabled");
        QTest::newRow("connection lost") << -1 << QString::fromUtf8("连接已断开") << false;
        QTest::newRow("other result") << 7 << QString::fromUtf8("验证码错误") << false;
        // The field stays usable here, unlike in the other rows, because the code was never sent.
        QTest::newRow("not issued") << 0 << QString::fromUtf8("连接服务器失败") << true;
    }
    void weChatCodeOutcomes() {
        QFETCH(int, forced);
        QFETCH(QString, note);
        QFETCH(bool, fieldEnabled);
        TestFolder folder;
        QLoginWidget dialog;
        dialog.show();
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QString shownNote;
        // Starts as the opposite of the expected value, so a step that never ran cannot make the
        // comparison pass.
        bool okHidden = false, enabled = !fieldEnabled;
        Script script({
            {[&] { return dialog.CheckCodeWidget() && dialog.CheckCodeWidget()->isVisible(); },
             [&] {
                 // Chosen once the prompt is open, when the login has already been answered, so it
                 // applies to the code check.
                 if (forced)
                     pembrook::FailNextAnswer(forced);
                 else
                     pembrook::RefuseNextCall(0);
                 dialog.CheckCodeWidget()->m_pLeValue->setText("864209");
                 QTest::mouseClick(dialog.CheckCodeWidget()->pushButton, Qt::LeftButton);
             }},
            {[&] { return dialog.CheckCodeWidget() && dialog.CheckCodeWidget()->m_pLabelNoteMsg->text() == note; },
             [&] {
                 QCheckCodeWidget* prompt = dialog.CheckCodeWidget();
                 shownNote = prompt->m_pLabelNoteMsg->text();
                 okHidden = !prompt->pushButton->isVisible();
                 enabled = prompt->m_pLeValue->isEnabled();
                 QTest::mouseClick(prompt->m_pBtnCancel, Qt::LeftButton);
             }},
        });
        Login(dialog, "wx", "pw3");
        QTRY_VERIFY_WITH_TIMEOUT(script.Done() && !dialog.CheckCodeWidget(), kTimeoutMs);
        QCOMPARE(shownNote, note);
        QVERIFY(okHidden);
        QCOMPARE(enabled, fieldEnabled);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(InputsEnabled(dialog));
    }

    void cancelWhileTheCodeIsCheckedNeverLogsIn() {
        TestFolder folder;
        QLoginWidget dialog;
        dialog.show();
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        const int registered = RequestTable::Instance().Count();
        // The right code is answered after "取消" was pressed, and before the logout is.
        Script script({{[&] { return dialog.CheckCodeWidget() && dialog.CheckCodeWidget()->isVisible(); },
                        [&] {
                            // Each hold covers one answer: this one the code check, the one before
                            // the cancel click the logout. Both are set just before the click that
                            // sends the request.
                            pembrook::HoldNextAnswer();
                            dialog.CheckCodeWidget()->m_pLeValue->setText("864209");
                            QTest::mouseClick(dialog.CheckCodeWidget()->pushButton, Qt::LeftButton);
                            pembrook::HoldNextAnswer();
                            QTest::mouseClick(dialog.CheckCodeWidget()->m_pBtnCancel, Qt::LeftButton);
                        }},
                       {[] { return pembrook::HeldAnswers() == 2; }, [] { pembrook::ReleaseHeldAnswers(1); }},
                       {[] { return pembrook::PendingAnswers() == 0; }, [] { pembrook::ReleaseHeldAnswers(); }}});
        Login(dialog, "wx", "pw3");
        QTRY_VERIFY_WITH_TIMEOUT(script.Done() && !dialog.CheckCodeWidget(), kTimeoutMs);
        QVERIFY(AnswersDelivered());
        // The right code's answer was let through first, with the logout still held. It must be
        // ignored, because the operator had already cancelled.
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(dialog.result(), 0);
        QVERIFY(InputsEnabled(dialog));
        QCOMPARE(RequestTable::Instance().Count(), registered);
    }

    // Of the five files, cn.qm and readme.txt do not appear. The others come in the order of their
    // names, en.qm as English and both xx.qm and zh-CN.qm as simplified Chinese.
    void languageMenuListsByNameRules() {
        TestFolder folder;
        folder.write("langs/zh-CN.qm", QByteArray(300, 'z'));
        folder.write("langs/en.qm", QByteArray(10, 'e'));
        folder.write("langs/cn.qm", QByteArray(5, 'c'));
        folder.write("langs/xx.qm", QByteArray(100, 'x'));
        folder.write("langs/readme.txt", "not a language");
        QLoginWidget dialog;
        // Built without a parent, so the test owns the menu and has to delete it.
        std::unique_ptr<QMenu> menu(dialog.BuildLangsMenu(nullptr));
        QCOMPARE(menu->objectName(), QString("LangMenu"));
        QCOMPARE(menu->actions().size(), 1);
        QMenu* languages = menu->actions().first()->menu();
        QCOMPARE(languages->objectName(), QString("SysSubMenu"));
        QStringList texts, files;
        for (QAction* action : languages->actions()) {
            // The action's data carries the file name, which tells apart two entries with the same
            // text.
            texts << action->text();
            files << action->data().toString();
        }
        QCOMPARE(texts, (QStringList{"English", QString::fromUtf8("简体中文"), QString::fromUtf8("简体中文")}));
        QCOMPARE(files, (QStringList{"en.qm", "xx.qm", "zh-CN.qm"}));
    }

    void updaterLinkStartsOneUpdater() {
        TestFolder folder;
        folder.write("Quorvex", "#!/bin/sh\necho started >> \"$(dirname \"$0\")/starts\"\nsleep 2\n");
        // A file just written is not executable, and without this right the updater could not be
        // started.
        QFile(folder.file("Quorvex")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QLoginWidget dialog;
        emit dialog.m_pLaCheckUpdate->linkActivated(QString::fromUtf8("检查更新"));
        QProcess* first = dialog.UpdaterProcess();
        QVERIFY(first);
        emit dialog.m_pLaCheckUpdate->linkActivated(QString::fromUtf8("检查更新"));
        QCOMPARE(dialog.UpdaterProcess(), first);
        // The pointer goes back to null when the updater has ended. After that "starts" is
        // complete, and its single line proves that the second click started nothing.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.UpdaterProcess(), static_cast<QProcess*>(nullptr), kTimeoutMs);
        QCOMPARE(folder.read("starts"), QByteArray("started\n"));
    }

    void updaterOutlivesTheLoginDialog() {
        TestFolder folder;
        // Writes its mark after one second, when the block below has already destroyed the dialog.
        // An updater that was killed along with it would never write "ends".
        folder.write("Quorvex", "#!/bin/sh\nsleep 1\necho finished >> \"$(dirname \"$0\")/ends\"\n");
        QFile(folder.file("Quorvex")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        {
            QLoginWidget dialog;
            emit dialog.m_pLaCheckUpdate->linkActivated(QString::fromUtf8("检查更新"));
            QVERIFY(dialog.UpdaterProcess());
            QVERIFY(dialog.UpdaterProcess()->state() == QProcess::Running);
        }
        // The folder is declared outside the block, so the script and its output file outlive the
        // dialog.
        QTRY_COMPARE_WITH_TIMEOUT(folder.read("ends"), QByteArray("finished\n"), kTimeoutMs);
    }

    void brandTextsAndTitle() {
        TestFolder folder;
        // The temporary settings object is destroyed at the end of this statement and writes the
        // file then, before the dialog reads the version.
        QSettings(folder.file("Option.ini"), QSettings::IniFormat).setValue("LocalBase/version", "6.2.0.1");
        QLoginWidget dialog;
        QCOMPARE(dialog.GetTitleText(), QString::fromUtf8(" 版本: 6.2.0.1"));
        QCOMPARE(dialog.windowTitle(), dialog.GetTitleText());
        QSplashDialog splash;
        QCOMPARE(splash.windowTitle(), dialog.GetTitleText());
        QCOMPARE(splash.label->text(), QString("3%"));
        splash.SetMsgSlot("40%");
        QCOMPARE(splash.label->text(), QString("40%"));
    }

    void splashTakesThePictureSize() {
        TestFolder folder;
        const QString previous = QDir::currentPath();
        // The picture is looked up relative to the working directory, so the test changes into its
        // folder and goes back at the end.
        QVERIFY(QDir::setCurrent(folder.path()));
        QDir(folder.path()).mkpath("images/login");
        QImage picture(300, 180, QImage::Format_RGB32);
        picture.fill(QColor(10, 200, 30));
        QVERIFY(picture.save(folder.file("images/login/loading.png")));
        QLoginWidget dialog;
        {
            QSplashDialog splash;
            QCOMPARE(splash.size(), QSize(300, 180));
            // Half the picture's size in both directions. The pixels at (2, 2) and (147, 87) lie
            // near opposite corners of 150 by 90, so both have the picture's colour only if it
            // covers the whole dialog.
            splash.resize(150, 90);  // the picture is scaled to the dialog
            const QImage drawn = splash.grab().toImage();
            QCOMPARE(drawn.pixelColor(2, 2), QColor(10, 200, 30));
            QCOMPARE(drawn.pixelColor(147, 87), QColor(10, 200, 30));
            splash.SetMsgSlot(QString::fromUtf8("正在载入设备列表..."));
            QCOMPARE(splash.label->text(), QString::fromUtf8("正在载入设备列表..."));
        }
        // Removed between the two blocks, because each splash dialog looks for the picture when it
        // is built.
        QFile::remove(folder.file("images/login/loading.png"));
        {
            QSplashDialog splash;  // no picture: the smallest size the layout allows
            QCOMPARE(splash.size(), splash.minimumSizeHint());
            QCOMPARE(splash.label->text(), QString("3%"));
        }
        QDir::setCurrent(previous);
    }
};

QTEST_MAIN(LoginDialogTest)
#include "LoginDialogTest.moc"

// The application event filter: input while locked reaches only the unlock dialog, the right
// password unlocks, and the idle show starts at exactly 300000 ms without input.
#include "ClientClock.h"
#include "FakeMainWindow.h"
#include "LoginPasswordHash.h"
#include "QAdDialog.h"
#include "QAppEventFilter.h"
#include "QTitleBarButton.h"
#include "QUnlockDialog.h"
#include "TestFolder.h"
#include "TimedScript.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <functional>

// All tests here share one fake clock, m_tick, which moves only when a test changes it, so minutes
// of idling pass without waiting. The lock tests install a real QAppEventFilter on the
// application, while the idle tests call the filter's methods directly. OpenUnlockDialog,
// AdDialogInstance, IdleShowState and the stored password are globals that outlive a single test,
// so a test has to set or reset the ones it depends on.
class ScreenLockTest : public QObject {
    Q_OBJECT

    uint32_t m_tick = 1000;
    // Room for a loaded machine; the waits end with their event.
    static constexpr int kTimeoutMs = 30000;

private slots:
    // Qt Test runs this before each test and data row. IdleShowState must go back to 0 because a
    // show started by one row would otherwise still be counted in the next.
    void init() {
        m_tick = 1000;
        ClientClock::SetTickSourceForTesting([this] { return m_tick; });
        IdleShowState = 0;
    }
    // An empty source takes the lambda out again, so the clock does not keep a pointer to this
    // object between tests.
    void cleanup() { ClientClock::SetTickSourceForTesting({}); }

    // The dialog waits inside the event filter, so the sendEvent below does not return until the
    // dialog has ended. Whatever has to happen while it is open is therefore prepared beforehand
    // as script steps, each a condition and the action to run once it holds.
    void filterPassesOnlyTheUnlockDialogWhileLocked() {
        TestFolder folder;
        QSettings(folder.file("Option.ini"), QSettings::IniFormat).setValue("LocalBase/version", "6.1.2.3");
        LoginPasswordHash::Set("s3cret");
        FakeMainWindow main;
        main.window.resize(400, 300);
        auto* other = new QPushButton("other", &main.window);
        main.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main.window));
        main.locked = true;
        QAppEventFilter filter;
        qApp->installEventFilter(&filter);

        // Counts what really reaches the window behind the dialog: 0 while locked, 1 after the
        // click that follows unlocking.
        int otherClicks = 0;
        connect(other, &QPushButton::clicked, [&otherClicks] { ++otherClicks; });
        bool wrongShown = false;
        bool swallowed = false;
        Script script({
            {[] { return OpenUnlockDialog && OpenUnlockDialog->isVisible(); },
             [] {
                 QTest::keyClicks(OpenUnlockDialog->m_pLePwd, "wrong");
                 QTest::keyClick(OpenUnlockDialog->m_pLePwd, Qt::Key_Return);
             }},
            {[] { return OpenUnlockDialog->m_pNodeWidget->isVisible(); },
             [&] {
                 wrongShown = OpenUnlockDialog->label->text() == QString::fromUtf8("密码错误");
                 QTest::mouseClick(other, Qt::LeftButton);
                 // Recorded here and verified at the end, because the click is delivered before
                 // mouseClick returns and a later count would mix in input sent after the unlock.
                 swallowed = otherClicks == 0;
                 // Escape inside the line edit goes up to "widget_3", whose input is swallowed.
                 QTest::keyClick(OpenUnlockDialog->m_pLePwd, Qt::Key_Escape);
             }},
            {[] { return OpenUnlockDialog && OpenUnlockDialog->isVisible(); },
             [] {
                 // Clearing makes the typed text exactly the password, whatever the wrong attempt
                 // and the Escape left in the field.
                 OpenUnlockDialog->m_pLePwd->clear();
                 QTest::keyClicks(OpenUnlockDialog->m_pLePwd, "s3cret");
                 QTest::keyClick(OpenUnlockDialog->m_pLePwd, Qt::Key_Return);
             }},
        });
        // The first input while locked opens the dialog (and is delivered after it ended).
        QTest::mouseMove(other);
        // Sent by hand as well, because sendEvent passes through the application's filters at once
        // and does not depend on the window system reporting a cursor movement.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(other, &move);
        QTRY_VERIFY_WITH_TIMEOUT(script.Done(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!main.locked, kTimeoutMs);
        QVERIFY(wrongShown);
        QVERIFY(swallowed);
        QCOMPARE(OpenUnlockDialog, static_cast<QUnlockDialog*>(nullptr));
        QCOMPARE(main.statusText, QString::fromUtf8("Quellin平台客户端V6.1.2.3"));
        // Unlocked: input flows again.
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(otherClicks, 1);
        qApp->removeEventFilter(&filter);
    }

    // However the dialog goes (its close button, a window manager's close, which rejects it, an
    // iconify, a hide), the client stays locked without a dialog, the next input opens a new one,
    // and the password unlocks.
    void endingTheDialogKeepsTheClientLockedAndTheNextInputOpensIt_data() {
        // The column holds the way of ending the dialog as a function, so a single test body
        // covers every row.
        QTest::addColumn<std::function<void(QUnlockDialog*)>>("end");
        QTest::newRow("close button") << std::function<void(QUnlockDialog*)>(
            [](QUnlockDialog* dialog) { QTest::mouseClick(dialog->m_pBtnClose, Qt::LeftButton); });
        QTest::newRow("closed") << std::function<void(QUnlockDialog*)>([](QUnlockDialog* dialog) { dialog->close(); });
        QTest::newRow("rejected") << std::function<void(QUnlockDialog*)>([](QUnlockDialog* dialog) { dialog->reject(); });
        QTest::newRow("minimised") << std::function<void(QUnlockDialog*)>(
            [](QUnlockDialog* dialog) { dialog->showMinimized(); });
        QTest::newRow("hidden") << std::function<void(QUnlockDialog*)>([](QUnlockDialog* dialog) { dialog->hide(); });
    }
    // Runs two rounds with the same key event. The first ends the dialog in the row's way and
    // checks that the lock stays; the second shows that a fresh dialog opens and still accepts the
    // password.
    void endingTheDialogKeepsTheClientLockedAndTheNextInputOpensIt() {
        QFETCH(std::function<void(QUnlockDialog*)>, end);
        TestFolder folder;
        LoginPasswordHash::Set("pw");
        FakeMainWindow main;
        main.window.show();
        main.locked = true;
        QAppEventFilter filter;
        qApp->installEventFilter(&filter);
        // A QPointer turns null when its object is destroyed, so the later check proves that the
        // dialog was deleted and not just hidden or forgotten by the global pointer.
        QPointer<QUnlockDialog> first;
        Script script({{[] { return OpenUnlockDialog && OpenUnlockDialog->isVisible(); },
                        [&] {
                            first = OpenUnlockDialog;
                            end(first);
                        }}});
        // The dialog's wait runs inside the filter: one that never ends is closed after the bound.
        bool stuck = false;
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, [&] {
            // With the dialog already gone there is no wait to break off, and stuck stays false.
            if (!OpenUnlockDialog) return;
            stuck = true;
            OpenUnlockDialog->OnCloseSlot();
        });
        bound.start(kTimeoutMs);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        // Returns only when the dialog's wait is over; the script and the bound timer both do
        // their work during this call.
        QApplication::sendEvent(&main.window, &key);
        QTRY_VERIFY_WITH_TIMEOUT(script.Done(), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(OpenUnlockDialog, static_cast<QUnlockDialog*>(nullptr), kTimeoutMs);
        QVERIFY2(!stuck, "the dialog went, but its wait went on");
        QVERIFY(first.isNull());
        QVERIFY(main.locked);

        // Created only after OpenUnlockDialog was seen to be null, so its condition can be met
        // only by a new dialog, not by the one just ended.
        Script unlock({{[] { return OpenUnlockDialog && OpenUnlockDialog->isVisible(); },
                        [] {
                            QTest::keyClicks(OpenUnlockDialog->m_pLePwd, "pw");
                            QTest::keyClick(OpenUnlockDialog->m_pLePwd, Qt::Key_Return);
                        }}});
        QApplication::sendEvent(&main.window, &key);
        QTRY_VERIFY_WITH_TIMEOUT(unlock.Done(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!main.locked, kTimeoutMs);
        qApp->removeEventFilter(&filter);
    }

    // The comparison is exact: another case or a mere prefix fails. An empty password that was
    // stored counts as a password and matches empty input, unlike having none stored, which
    // noPasswordSetNeverUnlocks covers.
    void passwordCheck_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("unlocks");
        QTest::newRow("exact") << "Abc123" << "Abc123" << true;
        QTest::newRow("case differs") << "Abc123" << "abc123" << false;
        QTest::newRow("empty typed") << "Abc123" << "" << false;
        QTest::newRow("empty stored and typed") << "" << "" << true;
        QTest::newRow("prefix") << "Abc123" << "Abc12" << false;
        QTest::newRow("chinese") << QString::fromUtf8("密码1") << QString::fromUtf8("密码1") << true;
    }
    // Calls the slot without running the dialog, so its outcome can be read directly. On success
    // OkSignal comes once and the result is 1; on failure there is no signal, the result stays 0
    // and the error node shows.
    void passwordCheck() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, unlocks);
        LoginPasswordHash::Set(stored);
        QUnlockDialog dialog;
        QSignalSpy ok(&dialog, &QUnlockDialog::OkSignal);
        dialog.m_pLePwd->setText(typed);
        dialog.OnUnlockScreenSlot();
        QCOMPARE(ok.count(), unlocks ? 1 : 0);
        // The dialog is never shown, so isVisible() would be false in every row; isVisibleTo()
        // tells whether the node would appear along with its dialog.
        QCOMPARE(dialog.m_pNodeWidget->isVisibleTo(&dialog), !unlocks);
        QCOMPARE(dialog.result(), unlocks ? 1 : 0);
    }

    // Nothing clears the field between the tries. If the second text were appended, it would read
    // 9999s3cret and the count would stay 0.
    void theNextTryReplacesAWrongPassword() {
        LoginPasswordHash::Set("s3cret");
        QUnlockDialog dialog;
        QSignalSpy ok(&dialog, &QUnlockDialog::OkSignal);
        QTest::keyClicks(dialog.m_pLePwd, "9999");
        QTest::keyClick(dialog.m_pLePwd, Qt::Key_Return);
        QVERIFY(dialog.m_pNodeWidget->isVisibleTo(&dialog));
        QCOMPARE(ok.count(), 0);
        QTest::keyClicks(dialog.m_pLePwd, "s3cret");
        QTest::keyClick(dialog.m_pLePwd, Qt::Key_Return);
        QCOMPARE(ok.count(), 1);
    }

    void noPasswordSetNeverUnlocks() {
        // Removes the password an earlier test stored; the field is left empty too, so empty input
        // must not match a missing password.
        LoginPasswordHash::Clear();
        QUnlockDialog dialog;
        QSignalSpy ok(&dialog, &QUnlockDialog::OkSignal);
        dialog.OnUnlockScreenSlot();
        QCOMPARE(ok.count(), 0);
    }

    // The limit is inclusive: 299999 leaves the state at 0 and 300000 makes it 1. The last three
    // rows use 400000, well past the limit, so only the missing account, ForVessa or view mode can
    // be what holds the show back.
    void idleShowStartsAtExactly300000ms_data() {
        QTest::addColumn<uint32_t>("elapsed");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("forVessa");
        QTest::addColumn<bool>("viewMode");
        QTest::addColumn<int>("state");
        QTest::newRow("299999 ms") << 299999u << "admin" << false << false << 0;
        QTest::newRow("300000 ms") << 300000u << "admin" << false << false << 1;
        QTest::newRow("no account yet") << 400000u << "" << false << false << 0;
        QTest::newRow("ForVessa") << 400000u << "admin" << true << false << 0;
        QTest::newRow("view mode") << 400000u << "admin" << false << true << 0;
    }
    void idleShowStartsAtExactly300000ms() {
        QFETCH(uint32_t, elapsed);
        QFETCH(QString, account);
        QFETCH(bool, forVessa);
        QFETCH(bool, viewMode);
        QFETCH(int, state);
        TestFolder folder;
        if (forVessa) QSettings(folder.file("Option.ini"), QSettings::IniFormat).setValue("LocalBase/ForVessa", true);
        FakeMainWindow main;
        main.accountName = account;
        main.viewMode = viewMode;
        QAdDialog ad(&main.window);
        // The filter finds the dialog through this global. It is set back to null at the end
        // because ad lives on this test's stack.
        AdDialogInstance = &ad;
        QAppEventFilter filter;
        // Measured from the filter's own last input tick, so the difference is exactly the row's
        // value whatever tick the filter started with.
        m_tick = filter.LastInputTick() + elapsed;
        filter.app_idle_for_five_secs();
        QCOMPARE(IdleShowState, state);
        QCOMPARE(ad.ShowFlag(), state == 1);
        AdDialogInstance = nullptr;
    }

    // Follows the state from 1 (showing) to 2 (ended by input) and back to 1 after another full
    // idle period. The filter is not installed, so no stray event of the application can disturb
    // the ticks.
    void inputEndsTheShowAndRestoresThePanes() {
        TestFolder folder;
        FakeMainWindow main;
        main.accountName = "admin";
        QAdDialog ad(&main.window);
        AdDialogInstance = &ad;
        QAppEventFilter filter;
        QWidget target;
        m_tick += QAppEventFilter::kIdleShowAfterMs;
        filter.app_idle_for_five_secs();
        QCOMPARE(IdleShowState, 1);
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // False means the event is passed on to its target, so unlocked input that ends a show is
        // not lost. The same call moves the last input tick to now.
        QVERIFY(!filter.eventFilter(&target, &move));
        QCOMPARE(filter.LastInputTick(), m_tick);
        // The state is checked after this idle call, which now finds 0 ms since the last input and
        // ends the show.
        filter.app_idle_for_five_secs();
        QCOMPARE(IdleShowState, 2);
        QCOMPARE(main.restoreCount, 1);
        QVERIFY(!ad.ShowFlag());
        filter.app_idle_for_five_secs();
        QCOMPARE(main.restoreCount, 1);  // restored once per show
        m_tick += QAppEventFilter::kIdleShowAfterMs;
        filter.app_idle_for_five_secs();
        QCOMPARE(IdleShowState, 1);
        AdDialogInstance = nullptr;
    }

    // Presses, releases, double clicks and moves of the mouse count, and so do key presses. Key
    // releases and the wheel do not, although a user causes them as well.
    void onlyInputEventsCount() {
        const QList<QPair<QEvent::Type, bool>> cases = {
            {QEvent::MouseButtonPress, true}, {QEvent::MouseButtonRelease, true}, {QEvent::MouseButtonDblClick, true},
            {QEvent::MouseMove, true},        {QEvent::KeyPress, true},           {QEvent::KeyRelease, false},
            {QEvent::Paint, false},           {QEvent::Wheel, false},             {QEvent::Timer, false}};
        for (const auto& c : cases) QCOMPARE(QAppEventFilter::IsInputEvent(c.first), c.second);
    }
};

QTEST_MAIN(ScreenLockTest)
#include "ScreenLockTest.moc"

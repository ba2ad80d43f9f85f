// The main window's housekeeping after login: the unread alarm count asked at set-up and again on
// a new day, today's count, and live video paused while the desktop is locked.
#include "MainWidget.h"

#include "AlarmStatusWidget.h"
#include "ClientPaths.h"
#include "LibraryThread.h"
#include "LiveViewLink.h"
#include "RequestTable.h"
#include "UnreadAlarmCountQuery.h"
#include "Ui_MainWidget.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// One unread query with its arguments as received. The texts are copied into QStrings because the
// passed pointers need not outlive the call; callback and user are kept so that a test can answer
// later.
struct CountQuery {
    ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback;
    char countOnly;
    QString idText, nameText;
    int alarmType;
    int64_t begin, end;
    int firstIndex, count;
    void* user;
};

// The platform side: the count queries as they were sent, and the state of the desktop.
struct FakePlatform {
    // The functions put into MainWindowPlatform are static and have no object, so they find the
    // fake through this pointer. Calls() sets it, which means that one FakePlatform can be in use
    // at a time.
    static FakePlatform* current;
    QVector<CountQuery> unreadQueries;
    QVector<QPair<int64_t, void*>> dayQueries;
    // Holds the callback of the latest day query; the user value of each query is kept in
    // dayQueries.
    ValueResultCallback dayCallback = nullptr;
    bool desktopLocked = false;
    int refuseUnread = 0;

    static int QueryNoReadAlarmInfo(ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> cb, char countOnly, const char* id,
                                    const char* name, int type, int64_t begin, int64_t end, int first, int count,
                                    void* user)
    {
        // A refused query returns 0, is not recorded and gets no answer. An accepted one returns
        // 1.
        if (current->refuseUnread) return 0;
        current->unreadQueries.append({cb, countOnly, QString::fromUtf8(id), QString::fromUtf8(name), type, begin,
                                       end, first, count, user});
        return 1;
    }
    static int GetDayAlarms(ValueResultCallback cb, int64_t day, void* user)
    {
        current->dayCallback = cb;
        current->dayQueries.append({day, user});
        return 1;
    }
    static bool IsDesktopLocked() { return current->desktopLocked; }

    MainWindowPlatform Calls()
    {
        current = this;
        MainWindowPlatform calls;
        calls.queryNoReadAlarmInfo = &QueryNoReadAlarmInfo;
        calls.getDayAlarms = &GetDayAlarms;
        calls.isInputDesktopLocked = &IsDesktopLocked;
        return calls;
    }

    // Answers an unread count query as the platform does: the count first in a 7328-byte record;
    // returns once the GUI thread has taken what the answer posted.
    void AnswerUnread(int index, int result, int32_t count)
    {
        // Taken as a copy, because a query appended to unreadQueries during the answer could move
        // the stored entries.
        const CountQuery query = unreadQueries.at(index);
        // The lambda captures locals by reference, so this relies on OnLibraryThread returning
        // only after it has run.
        OnLibraryThread([&] {
            // The record lives only as long as the lambda, so the receiver has to read the count
            // during the callback and cannot keep the pointer.
            std::vector<unsigned char> record(7328, 0);
            std::memcpy(record.data(), &count, sizeof count);
            query.callback(result, reinterpret_cast<_GET_DEV_ALARMLIST_RESPONSE*>(record.data()), query.user);
        });
        // Delivers at once what the callback posted to this thread. Without it the labels would
        // still show the old number when the test reads them.
        QCoreApplication::sendPostedEvents();
    }
};
FakePlatform* FakePlatform::current = nullptr;

struct FakeLiveView : LiveViewLink {
    QVector<bool> calls;
    // Records each request in order, so a test can tell a repeated pause from a single one.
    void SuspendAll(bool suspend) override { calls.append(suspend); }
};

struct WindowFixture {
    QTemporaryDir folder;
    FakePlatform platform;
    std::unique_ptr<MainWidget> window;

    WindowFixture()
    {
        // Has to come before the window is built, so that paths looked up during its construction
        // already lead into the temporary folder.
        ClientPaths::SetProgramFolderForTesting(folder.path());
        LoginSession session;
        session.userType = 4;
        session.userName = "op1";
        window = std::make_unique<MainWidget>(session, platform.Calls());
        // Sends the first queries, so each test starts with one unread query and one day query on
        // record.
        window->InitAfterLogin();
    }
    ~WindowFixture()
    {
        // The window goes first, while the platform, the temporary folder and the path override it
        // may use are still in place.
        window.reset();
        ClientPaths::SetProgramFolderForTesting(QString());
    }
    QTimer* Timer(const char* name) { return window->findChild<QTimer*>(name); }
    // The search starts at page_5 because a name like label_3 could also occur elsewhere in the
    // window.
    QString Unread() { return window->ui->page_5->findChild<QLabel*>("label_3")->text(); }
    QString Today() { return window->ui->page_5->findChild<QLabel*>("label_4")->text(); }
};

int64_t Seconds(const QDate& date) { return QDateTime(date, QTime(0, 0)).toSecsSinceEpoch(); }

}  // namespace

class MainWindowHousekeepingTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InitRequestTable(); }
    // Some tests point this global at a FakeLiveView on their stack. QtTest calls cleanup after a
    // failed test too, so the next one never starts with a pointer to a dead object.
    void cleanup() { g_pMainLiveView = nullptr; }

    void setUpAsksUnreadAndTodayCounts()
    {
        WindowFixture f;
        QCOMPARE(f.platform.unreadQueries.size(), 1);
        const CountQuery query = f.platform.unreadQueries.first();
        const QDate today = QDate::currentDate();
        QCOMPARE(int(query.countOnly), 1);
        // A null QString equals an empty one, so this accepts a null pointer as well as an empty
        // text for the id, and likewise for the name below.
        QCOMPARE(query.idText, QString());
        QCOMPARE(query.nameText, QString());
        QCOMPARE(query.alarmType, 0);
        // Both ends are local midnights. On 10 March the span runs from 3 March 00:00 to 11 March
        // 00:00: the seven days before and the whole of today.
        QCOMPARE(query.begin, Seconds(today.addDays(-7)));
        QCOMPARE(query.end, Seconds(today.addDays(1)));
        QCOMPARE(query.firstIndex, -1);
        QCOMPARE(query.count, -1);
        QCOMPARE(f.platform.dayQueries.size(), 1);
        QCOMPARE(f.platform.dayQueries.first().first, Seconds(today));

        f.platform.AnswerUnread(0, 0, 17);
        QCOMPARE(f.Unread(), QString("17"));
        // Answered without sending posted events, unlike AnswerUnread, so the label is polled with
        // QTRY_COMPARE while the event loop runs.
        OnLibraryThread([&] { f.platform.dayCallback(0, 23, f.platform.dayQueries.first().second); });
        QTRY_COMPARE(f.Today(), QString("23"));
    }

    void unreadAnswerIsTakenOnceAndOnlyOnSuccess()
    {
        WindowFixture f;
        // Result 12 is not zero and so counts as a failure: the 40 that comes with it must not
        // reach the label.
        f.platform.AnswerUnread(0, 12, 40);
        QCOMPARE(f.Unread(), QString("0"));
        f.window->QueryUnreadAlarmCount();
        f.platform.AnswerUnread(1, 0, 5);
        QCOMPARE(f.Unread(), QString("5"));
        f.platform.AnswerUnread(1, 0, 9);  // the same request again: already answered
        QCOMPARE(f.Unread(), QString("5"));
        // The table is shared by all windows of the run. The exact 1 thus also shows that the
        // failed request was removed and that earlier tests left nothing behind.
        QCOMPARE(RequestTable::Instance().Count(), 1);  // only the day count still waits
    }

    void refusedUnreadQueryLeavesNothingWaiting()
    {
        WindowFixture f;
        f.platform.refuseUnread = 1;
        const int waiting = RequestTable::Instance().Count();
        f.window->QueryUnreadAlarmCount();
        // Compared with a count taken after set-up, because the two first queries are still
        // waiting. No callback follows a refusal, so an entry left in the table would stay there
        // unanswered.
        QCOMPARE(RequestTable::Instance().Count(), waiting);
    }

    void newDayAsksTheUnreadCountOnce()
    {
        WindowFixture f;
        QTimer* dayCheck = f.Timer("DayCheckTimer");
        QVERIFY(dayCheck && dayCheck->isActive());
        QCOMPARE(dayCheck->interval(), 5000);
        // Emits the timer's signal by name, which runs the connected check at once instead of
        // after five seconds.
        QMetaObject::invokeMethod(dayCheck, "timeout");
        QCOMPARE(f.platform.unreadQueries.size(), 1);  // same day: nothing asked

        // Setting the remembered day back by one stands in for midnight passing. The check must
        // also move it forward to today, or each later tick would ask again.
        f.window->m_dtCountDay = QDateTime::currentDateTime().addDays(-1);
        QMetaObject::invokeMethod(dayCheck, "timeout");
        QCOMPARE(f.platform.unreadQueries.size(), 2);
        QCOMPARE(f.window->m_dtCountDay.date(), QDate::currentDate());
        QMetaObject::invokeMethod(dayCheck, "timeout");
        QCOMPARE(f.platform.unreadQueries.size(), 2);

        f.window->m_bClosing = true;
        f.window->m_dtCountDay = QDateTime::currentDateTime().addDays(-1);
        QMetaObject::invokeMethod(dayCheck, "timeout");
        QCOMPARE(f.platform.unreadQueries.size(), 2);  // a closing window asks nothing
    }

    void lockedDesktopPausesLiveVideo()
    {
        WindowFixture f;
        FakeLiveView liveView;
        g_pMainLiveView = &liveView;
        QTimer* poll = f.Timer("DesktopLockTimer");
        QVERIFY(poll && poll->isActive());
        QCOMPARE(poll->interval(), 500);

        const struct {
            bool locked;
            QVector<bool> calls;  // what this poll asks of the live view
        } polls[] = {
            {false, {}},       // unlocked and never paused: nothing to resume
            {true, {true}},    // locked: pause
            {true, {true}},    // still locked: pause again, for streams opened meanwhile
            {false, {false}},  // unlocked: resume once
            {false, {}},
        };
        // The rows build on each other: whether an unlocked desktop leads to a resume depends on
        // the polls before it, so their order matters. The call list is cleared each time to hold
        // just the current poll's requests.
        for (const auto& step : polls) {
            f.platform.desktopLocked = step.locked;
            liveView.calls.clear();
            QMetaObject::invokeMethod(poll, "timeout");
            QCOMPARE(liveView.calls, step.calls);
        }
    }

    void lockWithoutLiveViewStillResumesOnceOneExists()
    {
        WindowFixture f;
        QTimer* poll = f.Timer("DesktopLockTimer");
        f.platform.desktopLocked = true;
        // No live view exists at this poll, so there is nothing to pause, but the lock must still
        // be remembered. Otherwise the unlock below would look like a desktop that was never
        // locked.
        QMetaObject::invokeMethod(poll, "timeout");
        FakeLiveView liveView;
        g_pMainLiveView = &liveView;
        f.platform.desktopLocked = false;
        QMetaObject::invokeMethod(poll, "timeout");
        QCOMPARE(liveView.calls, QVector<bool>{false});
    }

    void unreadSpanRunsFromAWeekBeforeTodayToTomorrow_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::newRow("midday") << QDateTime(QDate(2026, 3, 10), QTime(12, 30));
        QTest::newRow("first second") << QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        QTest::newRow("last second of the year") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59));
    }
    void unreadSpanRunsFromAWeekBeforeTodayToTomorrow()
    {
        QFETCH(QDateTime, now);
        // The time is passed in, so the edges of a day can be tested with fixed dates. 2025-12-31
        // 23:59:59 gives 2025-12-24 00:00 to 2026-01-01 00:00, across the year's end.
        const auto span = UnreadAlarmCountQuery::Span(now);
        QCOMPARE(span.first, Seconds(now.date().addDays(-7)));
        QCOMPARE(span.second, Seconds(now.date().addDays(1)));
    }
};

QTEST_MAIN(MainWindowHousekeepingTest)
#include "MainWindowHousekeepingTest.moc"

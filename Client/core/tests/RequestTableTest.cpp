// Built with AddressSanitizer: a late answer that touched a deleted request would abort the run.
#include "CNormalSendBuffer.h"
#include "QSendToServerBuffer.h"
#include "RequestTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

// Stand-ins for the binding requests of the device pages, which keep their start tick on removal.
class CBindDevSendData : public QSendToServerBuffer {
    Q_OBJECT
public:
    using QSendToServerBuffer::QSendToServerBuffer;
};

class CGetAvailableBindDevListSendData : public QSendToServerBuffer {
    Q_OBJECT
public:
    using QSendToServerBuffer::QSendToServerBuffer;
};

// A page that sends one request and waits for its answer or its time-out, as every page does.
class FakePage : public QObject {
    Q_OBJECT
public:
    explicit FakePage(RequestTable& table) : m_table(table) {}

    // Registers the request before its timer starts, since each poll looks it up by id. The real
    // time limit is kept in m_limit and checked every 5 ms.
    uint32_t Send(uint32_t limitMs) {
        auto* request = new CNormalSendBuffer("DEV001", this, 1, 2, 3, this);
        m_request = request;
        const uint32_t id = m_table.Register(QVariant::fromValue(request));
        request->m_nStartTick = 1;
        m_limit.start();
        m_limitMs = limitMs;
        // Captures the id and not the pointer: the request may be deleted by an answer, and a
        // lookup by id then simply finds nothing.
        connect(request->m_pTimer, &QTimer::timeout, this, [this, id] { Poll(id); });
        request->m_pTimer->start(5);
        return id;
    }

    // What a library callback does on its own thread.
    void Callback(int result, uint64_t id) {
        QObject* owner = nullptr;
        // Only the owner is copied out. The request may be used inside the function passed to
        // Read() but not after it, because the page's thread can delete it as soon as Read()
        // returns.
        const bool found = m_table.Read(id, [&](QSendToServerBuffer* request) {
            owner = static_cast<CNormalSendBuffer*>(request)->m_pOwner;
        });
        if (!found) {
            ++m_droppedInCallback;
            return;
        }
        // Posts the result to the owner's thread with the id alone. The request can still time out
        // before the slot runs, so the slot has to look it up again.
        QMetaObject::invokeMethod(owner, [this, result, id] { ResultSlot(result, id); }, Qt::QueuedConnection);
    }

    void ResultSlot(int result, uint64_t id) {
        // Looks up and removes in one step. Whoever takes the entry owns the request and deletes
        // it; an answer that comes second gets null and is counted as dropped.
        QSendToServerBuffer* request = m_table.Find(id, true);
        if (!request) {
            ++m_droppedInSlot;
            return;
        }
        request->m_pTimer->stop();
        m_result = result;
        delete request;
    }

    void Poll(uint64_t id) {
        // Looks without taking, as most polls find the limit not yet reached. Poll() and
        // ResultSlot() both run on the page's thread, so no answer can take the request between
        // this lookup and the removal below.
        QSendToServerBuffer* request = m_table.Find(id, false);
        if (!request) return;
        if (m_limit.elapsed() > m_limitMs) {
            // The entry goes before the object: in the other order a library thread could read a
            // deleted request through the table.
            m_table.Remove(id);
            request->m_pTimer->stop();
            delete request;
            m_timedOut = true;
        }
    }

    // Held by reference, so a test must declare the table before the page.
    RequestTable& m_table;
    // Becomes null when the request is deleted, which lets a test check the deletion without
    // touching freed memory.
    QPointer<QSendToServerBuffer> m_request;
    QElapsedTimer m_limit;
    qint64 m_limitMs = 0;
    // Atomic because Callback() counts on a library thread. The plain members below are written on
    // the page's thread only.
    std::atomic<int> m_droppedInCallback{0};
    int m_droppedInSlot = 0;
    int m_result = -1;
    bool m_timedOut = false;
};

class RequestTableTest : public QObject {
    Q_OBJECT
private slots:
    // The same request registered five times gets five ids: each registration is an entry of its
    // own. The request is on the stack, so the table must not delete the entries left in it.
    void firstIdIsOneAndIdsCount() {
        RequestTable table;
        CNormalSendBuffer request("D", nullptr, 0, 0, 0);
        for (uint32_t expected = 1; expected <= 5; ++expected)
            QCOMPARE(table.Register(QVariant::fromValue(&request)), expected);
    }

    void idsWrapAfterLastAndSkipZeroAndAllOnes_data() {
        QTest::addColumn<uint32_t>("start");
        QTest::addColumn<QVector<uint32_t>>("expected");
        // The start value is the last id given out, not the next one. From 0xFFFFFFFC the table
        // gives 0xFFFFFFFD and 0xFFFFFFFE, then starts again at 1, passing over 0xFFFFFFFF and 0.
        QTest::newRow("before last") << 0xFFFFFFFCu << QVector<uint32_t>{0xFFFFFFFDu, 0xFFFFFFFEu, 1u, 2u};
        QTest::newRow("at last") << 0xFFFFFFFEu << QVector<uint32_t>{1u, 2u};
        // A counter that somehow holds 0xFFFFFFFF must not hand out 0.
        QTest::newRow("corrupt all ones") << 0xFFFFFFFFu << QVector<uint32_t>{1u};
    }
    void idsWrapAfterLastAndSkipZeroAndAllOnes() {
        QFETCH(uint32_t, start);
        QFETCH(QVector<uint32_t>, expected);
        RequestTable table(start);
        CNormalSendBuffer request("D", nullptr, 0, 0, 0);
        for (uint32_t id : expected) {
            const uint32_t got = table.Register(QVariant::fromValue(&request));
            QCOMPARE(got, id);
            QVERIFY(got != 0 && got != 0xFFFFFFFFu);
        }
    }

    void findWritesIdAndTakeReturnsOnce() {
        RequestTable table;
        CNormalSendBuffer request("D", nullptr, 0, 0, 0);
        table.Register(QVariant::fromValue(&request));
        const uint32_t id = table.Register(QVariant::fromValue(&request));
        // A plain Find() leaves the entry in place and writes the id into the request; with true
        // it also removes the entry, so later lookups return null. One entry remains at the end,
        // from the first registration of the same request.
        QCOMPARE(table.Find(id, false), &request);
        QCOMPARE(request.m_nRequestID, uint64_t(id));
        QCOMPARE(table.Find(id, true), &request);
        QCOMPARE(table.Find(id, true), static_cast<QSendToServerBuffer*>(nullptr));
        QCOMPARE(table.Find(id, false), static_cast<QSendToServerBuffer*>(nullptr));
        QCOMPARE(table.Count(), 1);
    }

    void unknownIdsFindNothing_data() {
        QTest::addColumn<quint64>("id");
        QTest::newRow("zero") << quint64(0);
        QTest::newRow("all ones 32") << quint64(0xFFFFFFFFu);
        // The low 32 bits of this id are 1, the id registered in the test. A table that cut ids to
        // 32 bits would wrongly find that request.
        QTest::newRow("beyond 32 bits") << (quint64(1) << 32 | 1);
        QTest::newRow("never given") << quint64(7);
    }
    void unknownIdsFindNothing() {
        QFETCH(quint64, id);
        RequestTable table;
        CNormalSendBuffer request("D", nullptr, 0, 0, 0);
        table.Register(QVariant::fromValue(&request));
        QVERIFY(!table.Find(id, true));
        table.Remove(id);
        QCOMPARE(table.Count(), 1);
        // Still zero, so the failed lookup wrote no id into the registered request.
        QCOMPARE(request.m_nRequestID, uint64_t(0));
    }

    void removeClearsStartTickExceptBindingRequests() {
        RequestTable table;
        CNormalSendBuffer normal("D", nullptr, 0, 0, 0);
        CBindDevSendData bind;
        CGetAvailableBindDevListSendData available;
        struct Case {
            QSendToServerBuffer* request;
            uint32_t tickAfter;
        } cases[] = {{&normal, 0}, {&bind, 1234}, {&available, 1234}};
        // Each request starts at tick 1234. Removal sets the normal one to 0 and leaves both
        // binding requests at 1234, though all three lose their entry.
        for (const Case& c : cases) {
            c.request->m_nStartTick = 1234;
            const uint32_t id = table.Register(QVariant::fromValue(c.request));
            table.Remove(id);
            QCOMPARE(c.request->m_nStartTick, c.tickAfter);
            QVERIFY(!table.Find(id, false));
        }
    }

    // Entries that hold something other than a request come back as bare addresses. They are
    // compared as void* and never used as requests, since writing an id into them would damage a
    // foreign object. The number 42 holds no pointer, so Find() gives null and Read() returns
    // false without calling its function.
    void foreignEntryYieldsRawPointerWithoutMarking() {
        RequestTable table;
        QObject other;
        int plain = 0;
        const uint32_t objectId = table.Register(QVariant::fromValue(&other));
        const uint32_t rawId = table.Register(QVariant::fromValue(static_cast<void*>(&plain)));
        const uint32_t emptyId = table.Register(QVariant(42));
        QCOMPARE(static_cast<void*>(table.Find(objectId, false)), static_cast<void*>(&other));
        QCOMPARE(static_cast<void*>(table.Find(rawId, false)), static_cast<void*>(&plain));
        QVERIFY(!table.Find(emptyId, false));
        QVERIFY(!table.Read(emptyId, [](QSendToServerBuffer*) { QFAIL("no request to read"); }));
        table.Remove(objectId);
        QVERIFY(!table.Find(objectId, false));
    }

    void lateAnswerAfterTimeOutIsDropped() {
        RequestTable table;
        FakePage page(table);
        const uint32_t id = page.Send(20);
        QTRY_VERIFY_WITH_TIMEOUT(page.m_timedOut, 10000);
        QVERIFY(page.m_request.isNull());
        // The callback runs on a thread of its own, as a library's would, and is joined before the
        // counter is read. It finds no entry and posts nothing, so the result stays -1.
        std::thread library([&] { page.Callback(0, id); });
        library.join();
        QCOMPARE(page.m_droppedInCallback.load(), 1);
        QCOMPARE(page.m_result, -1);
    }

    void answerQueuedBeforeTimeOutIsDroppedInSlot() {
        // The callback found the entry, but the time-out ran before the queued slot.
        RequestTable table;
        FakePage page(table);
        const uint32_t id = page.Send(60000);
        std::thread library([&] { page.Callback(0, id); });
        // The slot is now queued but can't run, because this thread hasn't returned to its event
        // loop. That fixes the order of the race without any sleep.
        library.join();
        // Elapsed time is never below 0, so a limit of -1 makes the next poll time out whatever
        // the clock says.
        page.m_limitMs = -1;
        page.Poll(id); // the time-out wins the race against the queued slot
        QVERIFY(page.m_timedOut);
        QVERIFY(page.m_request.isNull());
        QCoreApplication::processEvents();
        QCOMPARE(page.m_droppedInSlot, 1);
        QCOMPARE(page.m_result, -1);
    }

    void answerInTimeIsApplied() {
        RequestTable table;
        FakePage page(table);
        const uint32_t id = page.Send(60000);
        std::thread library([&] { page.Callback(7, id); });
        library.join();
        QTRY_COMPARE_WITH_TIMEOUT(page.m_result, 7, 10000);
        QVERIFY(page.m_request.isNull());
        QVERIFY(!page.m_timedOut);
    }

    void callbacksRacingTimeOutsNeverTouchDeletedRequests() {
        RequestTable table;
        constexpr int kRequests = 2000;
        std::vector<uint32_t> ids;
        std::vector<CNormalSendBuffer*> requests;
        for (int i = 0; i < kRequests; ++i) {
            auto* request = new CNormalSendBuffer("D", this, i, 0, 0);
            requests.push_back(request);
            ids.push_back(table.Register(QVariant::fromValue(request)));
        }
        std::atomic<bool> start{false};
        std::atomic<int> found{0};
        std::vector<std::thread> library;
        for (int t = 0; t < 4; ++t) {
            library.emplace_back([&, t] {
                while (!start) std::this_thread::yield();
                // Threads 0 and 2 read the even entries, 1 and 3 the odd ones. Each entry is thus
                // read by two threads while this one removes it, giving at most 2 * 2000 = 4000
                // finds.
                for (int i = t; i < kRequests; i += 2) {
                    table.Read(ids[i], [&](QSendToServerBuffer* request) {
                        // Reads a member of the request on purpose: if Remove() could return while
                        // a Read() was still inside this function, the delete after it would free
                        // the memory in use here.
                        if (static_cast<CNormalSendBuffer*>(request)->m_pOwner == this) ++found;
                    });
                }
            });
        }
        start = true;
        // The GUI thread times every request out and deletes it meanwhile.
        for (int i = 0; i < kRequests; ++i) {
            table.Remove(ids[i]);
            delete requests[i];
        }
        for (std::thread& thread : library) thread.join();
        QCOMPARE(table.Count(), 0);
        // Only an upper bound can be checked. How many reads come before the removal depends on
        // scheduling, and none at all is a valid outcome.
        QVERIFY(found.load() <= 2 * kRequests);
    }

    // An answer and a time-out that race for one request: exactly one of them gets it.
    void takeGivesEachRequestToExactlyOneSide() {
        RequestTable table;
        constexpr int kRequests = 3000;
        std::vector<uint32_t> ids;
        std::vector<CNormalSendBuffer*> requests;
        for (int i = 0; i < kRequests; ++i) {
            requests.push_back(new CNormalSendBuffer("D", this, i, 0, 0));
            ids.push_back(table.Register(QVariant::fromValue(requests.back())));
        }
        std::vector<std::atomic<int>> takers(kRequests);
        std::atomic<bool> start{false};
        // Run by three threads at once, the test's own included, all going through the ids in the
        // same order so that they meet on the same entries.
        auto side = [&] {
            while (!start) std::this_thread::yield();
            for (int i = 0; i < kRequests; ++i)
                table.Take(ids[i], [&, i](QSendToServerBuffer* request) {
                    // Also compares the pointer, so an entry handed out under the wrong id leaves
                    // a count other than 1.
                    if (request == requests[i]) ++takers[i];
                });
        };
        std::thread answers(side);
        std::thread timeouts(side);
        start = true;
        side();
        answers.join();
        timeouts.join();
        for (int i = 0; i < kRequests; ++i)
            QCOMPARE(takers[i].load(), 1);
        QCOMPARE(table.Count(), 0);
        // Take() leaves the requests alive here, so they are deleted once every thread has been
        // joined.
        for (CNormalSendBuffer* request : requests) delete request;
    }

    void processTableSurvivesRelease() {
        InitRequestTable();
        CNormalSendBuffer request("D", nullptr, 0, 0, 0);
        const uint32_t id = RegisterRequest(QVariant::fromValue(&request));
        ReleaseRequestTable();
        // After the release the free functions must still be callable: a lookup finds nothing, a
        // removal does nothing, and a new registration works. Its id is higher than the old one,
        // so an id kept from before the release can't match a newer request.
        QVERIFY(!FindRequest(id, false));
        RemoveRequest(id);
        QVERIFY(RegisterRequest(QVariant::fromValue(&request)) > id);
        ReleaseRequestTable();
    }
};

// The guiless main gives a QCoreApplication: timers and queued calls work, and no display is
// needed.
QTEST_GUILESS_MAIN(RequestTableTest)
#include "RequestTableTest.moc"

#pragma once
// Waits the page tests share against the simulated platform: until its answers have been handled,
// and until the time-out polls of pending requests have looked at the clock again. Each ends as
// soon as its event has come; the time-outs only bound a run that has already failed.
#include "ClientClock.h"
#include "QSendToServerBuffer.h"

#include <Pembrook/PembrookControl.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <atomic>
#include <cstdint>

namespace platform_waits {

// Room for a loaded machine with twice as much work as cores.
constexpr int kTimeoutMs = 30000;

// Until the platform has delivered every answer and push issued so far (held and lost ones aside)
// and the GUI thread has run what they queued for it, and what that queued in turn, deletions
// included; a reply that asks again is waited for too. A late answer has then been handled or
// dropped, and what a test reads no longer changes unless it acts.
inline bool AnswersDelivered(int timeoutMs = kTimeoutMs) {
    return QTest::qWaitFor(
        [] {
            if (pembrook::PendingAnswers() != 0)
                return false;
            for (int round = 0; round < 3; ++round) {
                QCoreApplication::sendPostedEvents();  // the answers, and what they posted in turn
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            return pembrook::PendingAnswers() == 0;
        },
        timeoutMs);
}

// The tick every time limit is measured with, moved by the test, so a limit of many seconds passes
// at once. Its readings are counted, so a test knows when the checks of the pending requests have
// looked at the time it set.
struct TestClock {
    static std::atomic<uint32_t>& Now() {
        static std::atomic<uint32_t> now{1000};
        return now;
    }
    static std::atomic<int>& Readings() {
        static std::atomic<int> readings{0};
        return readings;
    }
    TestClock() {
        ClientClock::SetTickSourceForTesting([] {
            ++Readings();
            return Now().load();
        });
    }
    ~TestClock() { ClientClock::SetTickSourceForTesting({}); }
    void Advance(uint32_t ms) { Now() += ms; }
    // Until the program has read the tick twice more: a request's check, which reads it every
    // 100 ms, has then judged the time set, and what it decided is done.
    static bool ReadTwiceMore(int timeoutMs = kTimeoutMs) {
        const int from = Readings();
        return QTest::qWaitFor([from] { return Readings() >= from + 2; }, timeoutMs);
    }
};

namespace detail {
// Notes each request's poll timer as its turn is delivered.
class PollTurns : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Timer)
            if (auto* timer = qobject_cast<QTimer*>(object))
                if (qobject_cast<QSendToServerBuffer*>(timer->parent()) &&
                    static_cast<QTimerEvent*>(event)->timerId() == timer->timerId())
                    turned.insert(timer);
        return false;
    }
    QSet<const QTimer*> turned;
};
}  // namespace detail

// Until the time-out polls of that many pending requests have each run once more from now (a
// poll runs on this thread, so it has finished when the wait sees it): a limit that had passed by
// then would have been acted on.
inline bool PollsTurned(int requests, int timeoutMs = kTimeoutMs) {
    detail::PollTurns turns;
    QCoreApplication::instance()->installEventFilter(&turns);
    const bool turned = QTest::qWaitFor([&] { return turns.turned.size() >= requests; }, timeoutMs);
    QCoreApplication::instance()->removeEventFilter(&turns);
    return turned;
}

}  // namespace platform_waits

#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "AnswerQueue.h"
#include "CallbackInvoke.h"
#include "Ostrel/OstrelCallbacks.h"
#include "Pembrook/PembrookControl.h"
#include "World.h"

namespace pembrook {

// What the simulator decided for one call as it came in.
struct CallGate {
    bool issue = false;
    int refusal = 0;  // returned when not issued
    std::chrono::milliseconds latency{0};
    std::optional<int> forcedResult;
    bool lost = false;  // issued, and its answer never comes
    bool held = false;  // issued, and its answer waits for ReleaseHeld
};

// The logged-in operator and the push callbacks registered with the login.
struct Session {
    bool loggedIn = false;
    bool weChatPending = false;  // logged in, the WeChat check code still to come
    std::string account;
    AlarmInfoCallback alarmCallback = nullptr;
    AlarmHostStatusCallback alarmHostStatusCallback = nullptr;
    DevStatusCallback devStatusCallback = nullptr;
};

// The simulated platform: its world, its two threads (answers and pushes), the logged-in session,
// the call log and the shaping of the next answers. Its own lock is never held while a callback
// into the caller runs.
class Simulator {
public:
    static Simulator& Instance();

    int Init();
    int UInit();
    bool IsRunning();

    // Logs the call and decides whether it is issued.
    CallGate Enter(const char* name, std::vector<std::string> args);

    // Queues an answer. With a forced result the callback gets that result and no record
    // instead of the work; a lost answer queues nothing. Returns 1, or 0 when the platform stopped
    // meanwhile.
    template <typename Callback>
    int Answer(const CallGate& gate, Callback callback, const void* user,
               std::function<void()> work) {
        if (gate.lost) return 1;
        if (gate.forcedResult) {
            const int forced = *gate.forcedResult;
            work = [callback, forced, user] { InvokeWithResult(callback, forced, user); };
        }
        if (gate.held) return Hold(gate.latency, std::move(work)) ? 1 : 0;
        return answers_.Post(gate.latency, std::move(work)) ? 1 : 0;
    }
    // Queues work on the answer thread after delay, beside the other answers; false when the
    // platform stopped meanwhile (the work is then dropped).
    bool PostAnswer(std::chrono::milliseconds delay, std::function<void()> work) {
        return answers_.Post(delay, std::move(work));
    }
    // Keeps work back until ReleaseHeld, which queues it after latency (an alarm host's held reply).
    bool Hold(std::chrono::milliseconds latency, std::function<void()> work);
    // Answers a request that the world has no data for.
    template <typename Callback>
    int AnswerBare(const CallGate& gate, Callback callback, const void* user,
                   int result = PLATFORM_NO_ANSWER) {
        return Answer(gate, callback, user,
                      [callback, result, user] { InvokeWithResult(callback, result, user); });
    }

    // Runs f on the world under the simulator's lock.
    template <typename F>
    auto WithWorld(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(world_);
    }
    Session CurrentSession();
    void SetSession(const Session& session);

    // Control.
    bool LoadWorld(World world);
    void ForgetWorld();
    bool PostPush(std::function<void()> work);
    void SetLatency(int minMs, int maxMs);
    void DelayNext(int ms);
    void FailNext(int result);
    void LoseNext();
    void HoldNext();
    void HoldNextOf(std::string callName);
    // The first count held answers (all of them when negative).
    int ReleaseHeld(int count = -1);
    int Held();
    void RefuseNext(int value);
    void FailNextInit();
    void ResetShaping();
    std::vector<CallRecord> Log();
    void ClearLog();
    int Pending();

    static constexpr size_t kCallLogLimit = 20000;

private:
    Simulator() = default;
    bool ChooseWorld(std::string* error);
    std::chrono::milliseconds DrawLatency();

    std::mutex mutex_;
    bool running_ = false;
    bool worldChosen_ = false;
    World world_;
    Session session_;
    std::vector<CallRecord> log_;

    int latencyMinMs_ = 1;
    int latencyMaxMs_ = 5;
    int delayNextMs_ = 0;
    std::optional<int> failNext_;
    bool loseNext_ = false;
    bool holdNext_ = false;
    std::vector<std::string> holdNamed_;  // calls whose next issue is held, one entry each
    std::optional<int> refuseNext_;
    bool failNextInit_ = false;
    std::minstd_rand random_{20261217};

    AnswerQueue answers_;
    AnswerQueue pushes_;

    // Answers held back, with their latencies, in the order held. Its own lock: Answer runs
    // outside mutex_.
    std::mutex heldMutex_;
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> held_;
};

} // namespace pembrook

#pragma once
// A thread with a stop event. Threads end cooperatively: Stop asks, then waits for the end.
#include "CNameObject.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace halvik {

class CThread : public CNameObject {
    HALVIK_DECLARE_CLASS_INFO()
public:
    using ThreadFunction = uint32_t (*)(void* user);

    CThread();
    // Stops and joins a thread still running: a destroyed object never has a thread behind it.
    // Classes with their own Run stop the thread in their own destructor, before their part of
    // the object is gone.
    ~CThread() override;

    // 1 started, 0 when a thread already runs. With no function the thread runs Run().
    int Start(ThreadFunction function = nullptr, void* user = nullptr);
    // Sets the stop event and waits for the thread. A thread still running after the given
    // time is logged and waited for until it ends: it cannot be killed without losing what it
    // holds. 1, or 0 when no thread runs.
    int Stop(uint32_t milliseconds);
    // 1 when the stop event is set within the given time.
    int IsStopRequested(uint32_t milliseconds);
    bool IsRunning() const;
    int SequenceNumber() const { return sequence_; }

    // The thread body when no function is given.
    virtual uint32_t Run() { return 0; }

private:
    void Body();
    int StopAndJoin(uint32_t milliseconds, bool logLateEnd);

    mutable std::mutex lock_;
    std::condition_variable signal_;
    std::thread thread_;
    bool stopRequested_ = false;
    bool finished_ = true;
    int sequence_ = 0;
    ThreadFunction function_ = nullptr;
    void* user_ = nullptr;
};

} // namespace halvik

#pragma once
#include "Tessim.h"

#include "platform/SpinFlag.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

struct PoolWorker {
    bool busy = false;
    bool ended = false;
    platform::SpinFlag recordLock;
    PoolWorker* next = nullptr;
    PoolWorker* previous = nullptr;

    // A resume that comes before the worker goes to sleep is remembered, so it is never lost.
    void Resume();
    void SleepUntilResumed();
    void Run();

private:
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool resumed_ = false;
};

struct PoolTask {
    TessimCallback callback = nullptr;
    void* argument = nullptr;
    bool inUse = false;
    platform::SpinFlag recordLock;
    PoolTask* next = nullptr;
    PoolTask* previous = nullptr;
};

// Intrusive doubly linked list guarded by its own spin flag; new records go to the head,
// so the oldest is at the tail.
template <typename Node>
class SpinList {
public:
    void PushHead(Node* n) {
        std::lock_guard<platform::SpinFlag> g(lock_);
        n->previous = nullptr;
        n->next = head_;
        if (head_)
            head_->previous = n;
        else
            tail_ = n;
        head_ = n;
    }
    Node* PopHead() {
        std::lock_guard<platform::SpinFlag> g(lock_);
        Node* n = head_;
        if (n)
            UnlinkLocked(n);
        return n;
    }
    Node* PopTail() {
        std::lock_guard<platform::SpinFlag> g(lock_);
        Node* n = tail_;
        if (n)
            UnlinkLocked(n);
        return n;
    }
    void Remove(Node* n) {
        std::lock_guard<platform::SpinFlag> g(lock_);
        UnlinkLocked(n);
    }

private:
    void UnlinkLocked(Node* n) {
        if (n->previous)
            n->previous->next = n->next;
        else if (head_ == n)
            head_ = n->next;
        if (n->next)
            n->next->previous = n->previous;
        else if (tail_ == n)
            tail_ = n->previous;
        n->next = n->previous = nullptr;
    }

    platform::SpinFlag lock_; // retried at once: the lists are held for a few instructions
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
};

// Process-wide pool state. Never destroyed: workers may still be parked when the process ends,
// and records are reused rather than freed.
class TessimPool {
public:
    static TessimPool& Instance();

    int AddTask(TessimCallback callback, void* argument);
    void Clear() { stop_.store(1); }
    bool Stopping() const { return stop_.load() != 0; }

    PoolTask* TakeOldestTask() { return tasks_.PopTail(); }
    void ReleaseTask(PoolTask* task) { freeTasks_.PushHead(task); }
    void Park(PoolWorker* worker);

private:
    PoolWorker* HandOutWorker();
    static void Start(PoolWorker* worker);

    std::atomic<int> started_{0};
    std::atomic<int> stop_{0};
    SpinList<PoolWorker> busy_;
    SpinList<PoolWorker> idle_;
    SpinList<PoolTask> tasks_;
    SpinList<PoolTask> freeTasks_;
};

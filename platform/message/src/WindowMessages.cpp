/*
 * Maps window ids to procedures and runs queued messages one after another on a single background
 * thread. Enqueue puts a message on the queue and Run takes it off, looks up the window's binding
 * and calls the procedure without the lock. A send adds a shared record through which Run hands
 * back the result. One mutex guards the windows, the queue and the counters, and Flush compares
 * those counters to learn when to return. The thread starts with the first accepted message and
 * has no end of its own.
 */
#include "platform/message/WindowMessages.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace platform::message {
namespace {

// Shared by the waiting sender and the dispatch thread and guarded by the dispatcher's mutex. Once
// started is set the send can no longer be taken back; result counts only when done is set.
struct PendingSend {
    bool started = false;
    bool done = false;
    LRESULT result = 0;
};

// Holds no procedure: the binding is looked up when the message runs, so a Subclass or Restore
// made in between decides who handles it.
struct QueuedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<PendingSend> send; // null for a posted message
};

// The process's windows and its dispatch thread. Never destroyed: procedures may run until exit.
class Dispatcher {
public:
    static Dispatcher& Instance() {
        static Dispatcher* dispatcher = new Dispatcher;
        return *dispatcher;
    }

    // Procedure and data change under one lock, so a message never runs with one old and one new.
    // For a new window the returned binding is empty.
    WindowBinding Subclass(HWND window, WindowProc proc, std::shared_ptr<void> data) {
        std::lock_guard<std::mutex> lock(mutex_);
        WindowBinding& binding = windows_[window];
        WindowBinding previous = std::move(binding);
        binding.proc = proc;
        binding.data = std::move(data);
        return previous;
    }

    void Restore(HWND window, WindowBinding saved) {
        std::lock_guard<std::mutex> lock(mutex_);
        // An empty binding means there was no procedure before, so the window is forgotten and
        // later posts to it fail.
        if (!saved.proc && !saved.data)
            windows_.erase(window);
        else
            windows_[window] = std::move(saved);
    }

    // Returns a copy, whose shared pointer keeps the data alive during a call even if the window
    // is restored meanwhile.
    WindowBinding Binding(HWND window) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = windows_.find(window);
        return it == windows_.end() ? WindowBinding() : it->second;
    }

    bool Enqueue(QueuedMessage message) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (windows_.find(message.window) == windows_.end())
            return false;
        StartLocked();
        queue_.push_back(std::move(message));
        wake_.notify_all();
        return true;
    }

    bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const std::function<bool()>* keepWaiting,
              LRESULT* result) {
        // Queueing here would wait for the very thread that is waiting. The direct call therefore
        // runs ahead of messages still in the queue.
        if (IsDispatchThread()) {
            const WindowBinding binding = Binding(window);
            if (!binding.proc)
                return false;
            const LRESULT r = binding.proc(window, message, wParam, lParam);
            if (result)
                *result = r;
            return true;
        }
        auto send = std::make_shared<PendingSend>();
        if (!Enqueue({window, message, wParam, lParam, send}))
            return false;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!send->done) {
            // keepWaiting is called with mutex_ held, so it must be brief and must not call
            // functions that lock it, such as PostMessage or IsDispatchThread.
            if (keepWaiting && !send->started && !(*keepWaiting)()) {
                // A send that has not started is still in the queue, because Run removes it and
                // sets started under one lock.
                for (auto it = queue_.begin(); it != queue_.end(); ++it) {
                    if (it->send == send) {
                        queue_.erase(it);
                        // Counted as handled: a Flush that was waiting for it must not wait for ever.
                        ++queued_;
                        ++handled_;
                        done_.notify_all();
                        return false;
                    }
                }
            }
            // Nothing signals a change of keepWaiting's answer, so it is asked again at least
            // every 10 ms. A finished send wakes the wait earlier in both cases.
            done_.wait_for(lock, std::chrono::milliseconds(keepWaiting ? 10 : 1000));
        }
        if (result)
            *result = send->result;
        return true;
    }

    bool OnDispatchThread() {
        std::lock_guard<std::mutex> lock(mutex_);
        return started_ && std::this_thread::get_id() == threadId_;
    }

    void Flush() {
        // The message being run is counted as handled only after its procedure returns, so waiting
        // here from inside it would never end.
        if (IsDispatchThread())
            return;
        std::unique_lock<std::mutex> lock(mutex_);
        // The number of messages accepted so far: with one running and one queued, 1 + 1 = 2.
        // Taking a send back moves it from the queue into queued_, which leaves this sum the same.
        const uint64_t target = queued_ + queue_.size();
        done_.wait(lock, [&] { return handled_ >= target; });
    }

private:
    // Caller holds mutex_. Run needs it first, so threadId_ is set before the first procedure can
    // ask for it.
    void StartLocked() {
        if (started_)
            return;
        started_ = true;
        std::thread thread([this] { Run(); });
        threadId_ = thread.get_id();
        thread.detach();
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            QueuedMessage message = std::move(queue_.front());
            queue_.pop_front();
            ++queued_;
            auto it = windows_.find(message.window);
            const WindowBinding binding = it == windows_.end() ? WindowBinding() : it->second;
            // Set before the lock is released; otherwise the sender could look for a message that
            // has already left the queue.
            if (message.send)
                message.send->started = true;
            // Released so that the procedure can itself post, send or subclass, which all take
            // this mutex.
            lock.unlock();
            const LRESULT result =
                binding.proc ? binding.proc(message.window, message.message, message.wParam, message.lParam) : 0;
            lock.lock();
            if (message.send) {
                message.send->result = result;
                message.send->done = true;
            }
            ++handled_;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    // Senders and flushers wait on this together, each for its own condition, so it is signalled
    // with notify_all.
    std::condition_variable done_;
    std::unordered_map<HWND, WindowBinding> windows_;
    std::deque<QueuedMessage> queue_;
    uint64_t queued_ = 0;  // messages taken off the queue
    uint64_t handled_ = 0; // messages whose procedure has returned
    bool started_ = false;
    std::thread::id threadId_;
};

} // namespace

WindowBinding Subclass(HWND window, WindowProc proc, std::shared_ptr<void> data) {
    return Dispatcher::Instance().Subclass(window, proc, std::move(data));
}

void Restore(HWND window, WindowBinding saved) { Dispatcher::Instance().Restore(window, std::move(saved)); }

std::shared_ptr<void> WindowData(HWND window) { return Dispatcher::Instance().Binding(window).data; }

// Calls directly on the calling thread, without the queue or the lock.
LRESULT CallWindowProc(WindowProc previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return previous ? previous(window, message, wParam, lParam) : 0;
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Dispatcher::Instance().Enqueue({window, message, wParam, lParam, nullptr});
}

// Returns 0 also when the window is unknown, so the caller cannot tell that from a procedure's own
// 0.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    Dispatcher::Instance().Send(window, message, wParam, lParam, nullptr, &result);
    return result;
}

// When this returns false, *result is left as it was.
bool SendMessageWhile(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      const std::function<bool()>& keepWaiting, LRESULT* result) {
    return Dispatcher::Instance().Send(window, message, wParam, lParam, &keepWaiting, result);
}

bool IsDispatchThread() { return Dispatcher::Instance().OnDispatchThread(); }

void Flush() { Dispatcher::Instance().Flush(); }

} // namespace platform::message

#pragma once
// A message travelling through Qt's event queue to a window: posted (possibly owning a buffer that
// goes with it) or sent from another thread (the sender waits on its state).
#include "platform/mfc/WinDefs.h"

#include <QEvent>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace mfc_internal {

struct SendState {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    LRESULT result = 0;

    void Finish(LRESULT r) {
        std::lock_guard<std::mutex> guard(lock);
        if (finished) return;
        result = r;
        finished = true;
        done.notify_all();
    }
    LRESULT Wait() {
        std::unique_lock<std::mutex> guard(lock);
        done.wait(guard, [this] { return finished; });
        return result;
    }
};

class MessageEvent : public QEvent {
public:
    static QEvent::Type EventType() {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    MessageEvent(const MSG& message, void* buffer, void (*release)(void*), std::shared_ptr<SendState> send)
        : QEvent(EventType()), message_(message), buffer_(buffer), release_(release), send_(std::move(send)) {}
    // An undelivered message frees its buffer and lets its sender go.
    ~MessageEvent() override {
        if (buffer_ && release_) release_(buffer_);
        if (send_) send_->Finish(0);
    }
    const MSG& Message() const { return message_; }
    SendState* Send() const { return send_.get(); }

private:
    MSG message_;
    void* buffer_;
    void (*release_)(void*);
    std::shared_ptr<SendState> send_;
};

}  // namespace mfc_internal

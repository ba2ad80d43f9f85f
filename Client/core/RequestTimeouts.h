#pragma once
#include <functional>

class QObject;
class QSendToServerBuffer;

// The shared time-out of pending requests: the request's 100 ms timer looks its id up in
// RequestTable on every tick (nothing happens once it is gone); more than limitMs after its start
// tick the start tick is reset, the timer stopped, the id removed and the request deleted (later:
// its own timer is signalling), then onTimeout runs. No message is shown.
void ConnectTimerTimeout(QSendToServerBuffer* request, QObject* owner, std::function<void()> onTimeout = {},
                         int limitMs = 15000);

// The same, deleting the record the request carries with it.
template <typename Record>
void ConnectTimerTimeoutWithData(QSendToServerBuffer* request, QObject* owner, Record* record,
                                 std::function<void()> onTimeout = {}, int limitMs = 15000) {
    ConnectTimerTimeout(
        request, owner,
        [record, onTimeout] {
            delete record;
            if (onTimeout)
                onTimeout();
        },
        limitMs);
}

// Sets the start tick to now and starts the 100 ms timer.
void StartRequestTimer(QSendToServerBuffer* request);

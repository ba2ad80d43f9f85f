/*
 * Polls a pending request from its own timer and ends it once its time is up. ConnectTimerTimeout
 * installs the check; StartRequestTimer sets the start tick that the check measures from.
 */
#include "RequestTimeouts.h"

#include "ClientClock.h"
#include "QSendToServerBuffer.h"
#include "RequestTable.h"

#include <QTimer>

void ConnectTimerTimeout(QSendToServerBuffer* request, QObject* owner, std::function<void()> onTimeout,
                         int limitMs) {
    QObject::connect(request->m_pTimer, &QTimer::timeout, owner ? owner : request,
                     [request, onTimeout = std::move(onTimeout), limitMs] {
                         // Read at each tick, not captured at connection, so the id may be set
                         // after this call.
                         const uint64_t id = request->m_nRequestID;
                         if (!FindRequest(id, false))
                             return;
                         // Unsigned subtraction survives a wrap of the tick count: start
                         // 0xFFFFFFF0 and now 0x10 give 32.
                         if (uint32_t(ClientClock::Tick() - request->m_nStartTick) <= uint32_t(limitMs))
                             return;
                         request->m_nStartTick = 0;
                         request->m_pTimer->stop();
                         RemoveRequest(id);
                         // Deferred because this runs inside a signal of the request's own timer;
                         // the object still exists when onTimeout is called.
                         request->deleteLater();
                         if (onTimeout)
                             onTimeout();
                     });
}

void StartRequestTimer(QSendToServerBuffer* request) {
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->start(100);
}

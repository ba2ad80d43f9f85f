#include "RequestRelay.h"

#include "ClientClock.h"
#include "QSendToServerBuffer.h"
#include "RequestTable.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Lives on the GUI thread for the whole process; queued calls to it never meet a deleted receiver.
QObject* Relay()
{
    static QObject* relay = [] {
        auto* object = new QObject;
        if (QCoreApplication* app = QCoreApplication::instance())
            object->moveToThread(app->thread());
        return object;
    }();
    return relay;
}

} // namespace

void PostToGuiThread(std::function<void()> fn)
{
    QMetaObject::invokeMethod(Relay(), std::move(fn), Qt::QueuedConnection);
}

bool DeliverTakenRequest(uint64_t id, std::function<void(QSendToServerBuffer*)> onGuiThread)
{
    QPointer<QSendToServerBuffer> taken;
    // The guard is made under the table lock: the request cannot be deleted before it is taken.
    if (!RequestTable::Instance().Take(id, [&taken](QSendToServerBuffer* request) { taken = request; }))
        return false;
    PostToGuiThread([taken, onGuiThread = std::move(onGuiThread)] {
        if (taken)
            onGuiThread(taken.data());
    });
    return true;
}

void WatchRequestTimeout(QSendToServerBuffer* request, int limitMs, std::function<void()> onTimedOut)
{
    const uint64_t id = request->m_nRequestID;
    QObject::connect(request->m_pTimer, &QTimer::timeout, request, [request, id, limitMs, onTimedOut] {
        if (ClientClock::Tick() - request->m_nStartTick <= uint32_t(limitMs))
            return;
        request->m_pTimer->stop();
        if (FindRequest(id, true) != request)
            return;  // the answer took it; its slot ends it
        request->m_nStartTick = 0;
        if (onTimedOut)
            onTimedOut();
        request->deleteLater();
    });
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->start(100);
}

void ForgetChildRequests(QObject* owner)
{
    for (QObject* child : owner->children())
        if (auto* request = qobject_cast<QSendToServerBuffer*>(child))
            if (request->m_nRequestID)
                RemoveRequest(request->m_nRequestID);
}

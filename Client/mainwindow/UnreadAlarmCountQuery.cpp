#include "UnreadAlarmCountQuery.h"

#include "CNormalSendBuffer.h"
#include "RequestTable.h"

#include "platform/Tick.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cstring>

UnreadAlarmCountQuery::UnreadAlarmCountQuery(QueryCall call, std::function<void(int)> onCount, QObject* parent)
    : QObject(parent), m_call(call), m_onCount(std::move(onCount))
{
}

std::pair<int64_t, int64_t> UnreadAlarmCountQuery::Span(const QDateTime& now)
{
    const QDateTime begin(now.date().addDays(-7), QTime(0, 0));
    const QDateTime end(now.date().addDays(1), QTime(0, 0));
    return {begin.toSecsSinceEpoch(), end.toSecsSinceEpoch()};
}

void UnreadAlarmCountQuery::Send()
{
    if (!m_call)
        return;
    auto* request = new CNormalSendBuffer(QString(), this, 0, 0, 0, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    const auto span = Span(QDateTime::currentDateTime());
    if (m_call(&OnCountCallback, 1, "", "", 0, span.first, span.second, -1, -1,
               reinterpret_cast<void*>(uintptr_t(id))) != 1) {
        RemoveRequest(id);
        delete request;
        return;
    }
    connect(request->m_pTimer, &QTimer::timeout, this, [request] {
        if (!FindRequest(request->m_nRequestID, false))
            return;
        if (platform::TickCount() - request->m_nStartTick <= uint32_t(kTimeLimitMs))
            return;
        request->m_pTimer->stop();
        RemoveRequest(request->m_nRequestID);
        request->deleteLater();
    });
    request->m_nStartTick = platform::TickCount();
    request->m_pTimer->start(100);
}

void CALLBACK UnreadAlarmCountQuery::OnCountCallback(int result, _GET_DEV_ALARMLIST_RESPONSE* record, void* user)
{
    const auto id = uint32_t(uintptr_t(user));
    // The record is the platform's and valid only now: the count is copied before the hand-over.
    int32_t count = 0;
    if (record)
        std::memcpy(&count, record, sizeof count);
    QPointer<UnreadAlarmCountQuery> owner;
    ReadRequest(id, [&owner](QSendToServerBuffer* request) {
        if (auto* pending = qobject_cast<CNormalSendBuffer*>(request))
            owner = qobject_cast<UnreadAlarmCountQuery*>(pending->m_pOwner);
    });
    if (!owner)
        return;
    // Posted through the application, which outlives the window: the query may be gone by the
    // time the GUI thread runs this.
    QMetaObject::invokeMethod(
        qApp, [owner, result, count, id] {
            if (owner)
                owner->OnCount(result, count, id);
        },
        Qt::QueuedConnection);
}

void UnreadAlarmCountQuery::OnCount(int result, int count, uint32_t requestId)
{
    QSendToServerBuffer* request = FindRequest(requestId, true);
    if (!request)
        return;
    request->m_pTimer->stop();
    request->deleteLater();
    if (result == 0 && m_onCount)
        m_onCount(count);
}

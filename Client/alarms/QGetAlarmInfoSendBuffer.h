#pragma once
#include "Ostrel/OstrelRecords.h"
#include "QLogQuerySendBuffer.h"

// A pending alarm-log query (all alarms or the unread ones).
class QGetAlarmInfoSendBuffer : public QLogQuerySendBuffer {
    Q_OBJECT
public:
    QGetAlarmInfoSendBuffer(const _GET_DEV_ALARMLIST_REQUEST& request, QQueryLogWidget* owner, bool forExport, QObject* parent = nullptr);
    ~QGetAlarmInfoSendBuffer() override;

    _GET_DEV_ALARMLIST_REQUEST m_request;
    bool m_bUnread = false;  // an unread page: its rows are shown unread
};

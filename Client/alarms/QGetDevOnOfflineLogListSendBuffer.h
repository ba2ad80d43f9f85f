#pragma once
#include "Ostrel/OstrelRecords.h"
#include "QLogQuerySendBuffer.h"

// A pending query of the device on/off-line and login log.
class QGetDevOnOfflineLogListSendBuffer : public QLogQuerySendBuffer {
    Q_OBJECT
public:
    QGetDevOnOfflineLogListSendBuffer(const _GET_DEV_ONOFFLINE_LOG_REQUEST& request, QQueryLogWidget* owner, bool forExport, QObject* parent = nullptr);
    ~QGetDevOnOfflineLogListSendBuffer() override;

    _GET_DEV_ONOFFLINE_LOG_REQUEST m_request;
};

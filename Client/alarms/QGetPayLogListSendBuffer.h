/*
 * Ties a payment request, copied so the caller's may go away, to the page and marks held by the
 * base.
 */
#pragma once
#include "Ostrel/OstrelRecords.h"
#include "QLogQuerySendBuffer.h"

// A pending query of the payments.
class QGetPayLogListSendBuffer : public QLogQuerySendBuffer {
    Q_OBJECT
public:
    QGetPayLogListSendBuffer(const _GET_CLUBUSER_PAY_LOG_REQUEST& request, QQueryLogWidget* owner, bool forExport, QObject* parent = nullptr);
    ~QGetPayLogListSendBuffer() override;

    _GET_CLUBUSER_PAY_LOG_REQUEST m_request;
};

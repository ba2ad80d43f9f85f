/*
 * Couples an expired-device request, held by value, with the owner page and the count and export
 * marks of the base.
 */
#pragma once
#include "Ostrel/OstrelRecords.h"
#include "QLogQuerySendBuffer.h"

// A pending query of the expired devices.
class QGetDevExpiredListSendBuffer : public QLogQuerySendBuffer {
    Q_OBJECT
public:
    QGetDevExpiredListSendBuffer(const _GET_EXPIRED_DEVLIST_REQUEST& request, QQueryLogWidget* owner, bool forExport, QObject* parent = nullptr);
    ~QGetDevExpiredListSendBuffer() override;

    _GET_EXPIRED_DEVLIST_REQUEST m_request;
};

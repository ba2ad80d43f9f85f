/*
 * Holds the payment request by value and marks the base as a count when byCountOnly is 1.
 */
#include "QGetPayLogListSendBuffer.h"

QGetPayLogListSendBuffer::QGetPayLogListSendBuffer(const _GET_CLUBUSER_PAY_LOG_REQUEST& request, QQueryLogWidget* owner, bool forExport, QObject* parent)
    : QLogQuerySendBuffer(owner, request.byCountOnly == 1, forExport, parent), m_request(request) {}

QGetPayLogListSendBuffer::~QGetPayLogListSendBuffer() = default;

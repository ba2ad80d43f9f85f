/*
 * Stores the expired-device request by value; the base's count-only mark follows from byCountOnly
 * being exactly 1.
 */
#include "QGetDevExpiredListSendBuffer.h"

QGetDevExpiredListSendBuffer::QGetDevExpiredListSendBuffer(const _GET_EXPIRED_DEVLIST_REQUEST& request, QQueryLogWidget* owner, bool forExport, QObject* parent)
    : QLogQuerySendBuffer(owner, request.byCountOnly == 1, forExport, parent), m_request(request) {}

QGetDevExpiredListSendBuffer::~QGetDevExpiredListSendBuffer() = default;

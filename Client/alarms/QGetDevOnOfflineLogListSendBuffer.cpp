/*
 * Keeps a copy of the on/off-line log request, from whose byCountOnly the base learns whether this
 * is a count.
 */
#include "QGetDevOnOfflineLogListSendBuffer.h"

QGetDevOnOfflineLogListSendBuffer::QGetDevOnOfflineLogListSendBuffer(const _GET_DEV_ONOFFLINE_LOG_REQUEST& request, QQueryLogWidget* owner, bool forExport, QObject* parent)
    : QLogQuerySendBuffer(owner, request.byCountOnly == 1, forExport, parent), m_request(request) {}

QGetDevOnOfflineLogListSendBuffer::~QGetDevOnOfflineLogListSendBuffer() = default;

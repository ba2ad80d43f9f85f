/*
 * Copies the alarm request and hands the base a count-only mark, set when byCountOnly equals 1.
 */
#include "QGetAlarmInfoSendBuffer.h"

QGetAlarmInfoSendBuffer::QGetAlarmInfoSendBuffer(const _GET_DEV_ALARMLIST_REQUEST& request, QQueryLogWidget* owner, bool forExport, QObject* parent)
    : QLogQuerySendBuffer(owner, request.byCountOnly == 1, forExport, parent), m_request(request) {}

QGetAlarmInfoSendBuffer::~QGetAlarmInfoSendBuffer() = default;

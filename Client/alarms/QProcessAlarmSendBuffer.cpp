/*
 * Keeps a sent alarm-handling request until its answer comes, so that the answer can be matched to
 * its alarm by key, and fills the fixed-size record that goes to the platform.
 */
#include "QProcessAlarmSendBuffer.h"

#include <cstring>

#include "QPickupAlarmWidget.h"
#include "RecordField.h"

QProcessAlarmSendBuffer::QProcessAlarmSendBuffer(OptRecordId optLog, const _UPDATE_DEV_ALARMINFO_REQUEST& request,
                                                 QPickupAlarmWidget* dialog, QObject* parent)
    : QSendToServerBuffer(parent), m_optLog(optLog), m_pDialog(dialog), m_request(request) {}

QProcessAlarmSendBuffer::~QProcessAlarmSendBuffer() = default;

QByteArray QProcessAlarmSendBuffer::AlarmKey() const {
    // The explicit length copies the whole key, including zero bytes that would end a plain C
    // string.
    return QByteArray(m_request.szAlarmKey, int(sizeof m_request.szAlarmKey));
}

QString QProcessAlarmSendBuffer::Opinion() const {
    return record::FieldText(m_request.szOpinion, sizeof m_request.szOpinion);
}

_UPDATE_DEV_ALARMINFO_REQUEST BuildUpdateAlarmRequest(const char* alarmKey16, int kind, const QString& opinion) {
    _UPDATE_DEV_ALARMINFO_REQUEST request;
    std::memset(&request, 0, sizeof request);
    // Without a key the field stays zero from the memset above.
    if (alarmKey16)
        std::memcpy(request.szAlarmKey, alarmKey16, sizeof request.szAlarmKey);
    request.byFlag = 1;
    request.wKind = static_cast<uint16_t>(kind);
    if (!opinion.isEmpty())
        record::WriteText(request.szOpinion, opinion);
    return request;
}

/*
 * Keeps a private heap copy of an alarm record for a tree node, so that the node does not depend
 * on the caller's buffer.
 */
#include "CAlarmMsgData.h"

#include <QDebug>

#include <cstring>

#include "Ostrel/OstrelRecords.h"
#include "RecordField.h"

// The header states the record size as a number; a mismatch with the real structure stops the
// build.
static_assert(sizeof(_ALARM_INFO) == CAlarmMsgData::RecordBytes, "alarm record size");

CAlarmMsgData::CAlarmMsgData(const _ALARM_INFO* alarm) {
    m_nNodeType = TreeNodeRealTimeAlarm;
    m_pAlarmInfo = new _ALARM_INFO;
    // A null alarm gives an all-zero record, so m_pAlarmInfo is never null after construction.
    if (alarm)
        std::memcpy(m_pAlarmInfo, alarm, sizeof(_ALARM_INFO));
    else
        std::memset(m_pAlarmInfo, 0, sizeof(_ALARM_INFO));
    m_strID = record::FieldText(m_pAlarmInfo->szAlarmKey, sizeof m_pAlarmInfo->szAlarmKey);
}

CAlarmMsgData::~CAlarmMsgData() { delete m_pAlarmInfo; }

void CAlarmMsgData::CopyFrom(const CAlarmMsgData& other) {
    // Copied before the old record is deleted, so copying an object onto itself works.
    auto* copy = new _ALARM_INFO;
    std::memcpy(copy, other.m_pAlarmInfo, sizeof(_ALARM_INFO));
    delete m_pAlarmInfo;
    m_pAlarmInfo = copy;
    m_strAlarmText = other.m_strAlarmText;
    m_nState = other.m_nState;
    m_nValue = other.m_nValue;
    m_nDevKind = other.m_nDevKind;
    qDebug() << "copy CAlarmMsgData...";
}

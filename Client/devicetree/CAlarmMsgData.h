#pragma once
#include <QString>

#include "CtreeitemData.h"

struct _ALARM_INFO;

// Live-alarm row: owns its copy of the pushed alarm record.
class CAlarmMsgData : public CtreeitemData {
public:
    static constexpr int RecordBytes = 4544;
    enum State { StatePickedUp = 1, StateProcessed = 2, StateUnread = 3 };

    // Copies the alarm record (when given); the id becomes the alarm key.
    explicit CAlarmMsgData(const _ALARM_INFO* alarm = nullptr);
    ~CAlarmMsgData() override;
    CAlarmMsgData(const CAlarmMsgData&) = delete;

    // Takes a separate copy of other's record, its alarm text, its two values and device kind.
    void CopyFrom(const CAlarmMsgData& other);

    const char* Record() const { return reinterpret_cast<const char*>(m_pAlarmInfo); }

    _ALARM_INFO* m_pAlarmInfo = nullptr;
    QString m_strAlarmText;
    int m_nState = StateUnread;  // 3 new and unread, 1 picked up, 2 processed
    int m_nValue = 0;
};

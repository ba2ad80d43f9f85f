#pragma once
#include "CRecordRowData.h"

// Alarm-log row: a copy of one alarm-log entry (id the device id, name the device name).
class CTreeItemAlarmLogData : public CRecordRowData {
public:
    static constexpr int RecordBytes = 7328;
    // Copies RecordBytes bytes of record; id and name come from the record.
    explicit CTreeItemAlarmLogData(const void* record);
    ~CTreeItemAlarmLogData() override;
};

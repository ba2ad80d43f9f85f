#pragma once
#include "CRecordRowData.h"

// Device on/off-line log row: a copy of one log entry.
class CTreeItemDevOnOfflineLogData : public CRecordRowData {
public:
    static constexpr int RecordBytes = 464;
    // Copies RecordBytes bytes of record; id and name come from the record.
    explicit CTreeItemDevOnOfflineLogData(const void* record);
    ~CTreeItemDevOnOfflineLogData() override;
};

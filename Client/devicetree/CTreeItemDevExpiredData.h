#pragma once
#include "CRecordRowData.h"

// Expired-device row: a copy of one entry of the expired-device list.
class CTreeItemDevExpiredData : public CRecordRowData {
public:
    static constexpr int RecordBytes = 608;
    // Copies RecordBytes bytes of record; id and name come from the record.
    explicit CTreeItemDevExpiredData(const void* record);
    ~CTreeItemDevExpiredData() override;
};

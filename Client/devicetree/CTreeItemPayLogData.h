#pragma once
#include "CRecordRowData.h"

// Pay-log row: a copy of one payment entry.
class CTreeItemPayLogData : public CRecordRowData {
public:
    static constexpr int RecordBytes = 824;
    // Copies RecordBytes bytes of record; id and name come from the record.
    explicit CTreeItemPayLogData(const void* record);
    ~CTreeItemPayLogData() override;
};

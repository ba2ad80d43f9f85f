#pragma once
#include "CRecordRowData.h"

// Pre-distribution request row: a copy of one _PREDISTRIBUTIONDEV (id the device ID, name its alias).
class CTreeItemPredistributionData : public CRecordRowData {
public:
    static constexpr int RecordBytes = 4224;
    // Copies RecordBytes bytes of record; id and name come from the record.
    explicit CTreeItemPredistributionData(const void* record);
    ~CTreeItemPredistributionData() override;
};

#pragma once
#include "CRecordRowData.h"

// Account row: a copy of one _ADDNEWACCOUNTINFO (id the account ID, name its alias).
class CTreeItemAccountData : public CRecordRowData {
public:
    static constexpr int RecordBytes = 3744;
    // Copies RecordBytes bytes of record; id and name come from the record.
    explicit CTreeItemAccountData(const void* record);
    ~CTreeItemAccountData() override;
};

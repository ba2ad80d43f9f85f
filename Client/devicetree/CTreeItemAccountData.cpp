/*
 * Decodes id and name from the base class's copy, so the caller's record may go right after
 * construction.
 */
#include "CTreeItemAccountData.h"

#include "RecordField.h"

CTreeItemAccountData::CTreeItemAccountData(const void* record) : CRecordRowData(TreeNodeAccount, record, RecordBytes) {
    m_strID = record::Text(Record(), RecordSize(), 1, 128);
    m_strName = record::Text(Record(), RecordSize(), 146, 193);
}

CTreeItemAccountData::~CTreeItemAccountData() = default;

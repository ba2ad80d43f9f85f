/*
 * Copies the entry through the base class first, because the id and name are read from that copy.
 */
#include "CTreeItemPayLogData.h"

#include "RecordField.h"

CTreeItemPayLogData::CTreeItemPayLogData(const void* record) : CRecordRowData(TreeNodePayLog, record, RecordBytes) {
    m_strID = record::Text(Record(), RecordSize(), 12, 193);
    m_strName = record::Text(Record(), RecordSize(), 205, 195);
}

CTreeItemPayLogData::~CTreeItemPayLogData() = default;

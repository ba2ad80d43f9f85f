/*
 * The id field covers bytes 12 to 204 of the copied record, so the name field starts at byte 205.
 */
#include "CTreeItemDevExpiredData.h"

#include "RecordField.h"

CTreeItemDevExpiredData::CTreeItemDevExpiredData(const void* record) : CRecordRowData(TreeNodeExpiredDevice, record, RecordBytes) {
    m_strID = record::Text(Record(), RecordSize(), 12, 193);
    m_strName = record::Text(Record(), RecordSize(), 205, 193);
}

CTreeItemDevExpiredData::~CTreeItemDevExpiredData() = default;

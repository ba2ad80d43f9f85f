/*
 * Reads the id from bytes 40 to 167 and the name from bytes 168 to 231 of the copy.
 */
#include "CTreeItemAlarmLogData.h"

#include "RecordField.h"

CTreeItemAlarmLogData::CTreeItemAlarmLogData(const void* record) : CRecordRowData(TreeNodeAlarmLog, record, RecordBytes) {
    m_strID = record::Text(Record(), RecordSize(), 40, 128);
    m_strName = record::Text(Record(), RecordSize(), 168, 64);
}

CTreeItemAlarmLogData::~CTreeItemAlarmLogData() = default;

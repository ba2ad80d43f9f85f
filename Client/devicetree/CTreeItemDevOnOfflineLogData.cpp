/*
 * Both texts are decoded once, at construction; the name field ends at byte 399 of the 464-byte
 * copy.
 */
#include "CTreeItemDevOnOfflineLogData.h"

#include "RecordField.h"

CTreeItemDevOnOfflineLogData::CTreeItemDevOnOfflineLogData(const void* record) : CRecordRowData(TreeNodeDeviceLog, record, RecordBytes) {
    m_strID = record::Text(Record(), RecordSize(), 12, 193);
    m_strName = record::Text(Record(), RecordSize(), 205, 195);
}

CTreeItemDevOnOfflineLogData::~CTreeItemDevOnOfflineLogData() = default;

/*
 * Besides both texts, reads a 32-bit number at offset 4216 into m_nID; its four bytes still lie
 * inside the 4224-byte copy.
 */
#include "CTreeItemPredistributionData.h"

#include "RecordField.h"

CTreeItemPredistributionData::CTreeItemPredistributionData(const void* record) : CRecordRowData(TreeNodePreDistribution, record, RecordBytes) {
    m_strID = record::Text(Record(), RecordSize(), 1, 128);
    m_strName = record::Text(Record(), RecordSize(), 146, 193);
    m_nID = record::Value<int32_t>(Record(), RecordSize(), 4216);  // the platform's request id
}

CTreeItemPredistributionData::~CTreeItemPredistributionData() = default;

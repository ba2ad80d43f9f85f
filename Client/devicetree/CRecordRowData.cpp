/*
 * Allocates size zeroed bytes before copying, so a null record leaves a readable all-zero row.
 */
#include "CRecordRowData.h"

#include <cstring>

CRecordRowData::CRecordRowData(int nodeType, const void* record, int size)
    : m_record(size, '\0') {
    m_nNodeType = nodeType;
    if (record)
        memcpy(m_record.data(), record, static_cast<size_t>(size));
}

CRecordRowData::~CRecordRowData() = default;

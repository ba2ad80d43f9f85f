#include "COptLogData.h"

COptLogData::COptLogData(const QString& key, const QString& operation, const QString& submitTime,
                         const QString& result)
    : m_strKey(key), m_strOperation(operation), m_strSubmitTime(submitTime), m_strResult(result) {
    m_nNodeType = TreeNodeOptRecord;
}

COptLogData::~COptLogData() = default;

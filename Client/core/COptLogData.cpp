/*
 * Builds operation rows and numbers each from one counter shared by the whole process.
 */
#include "COptLogData.h"

#include <atomic>

namespace {
OptRecordId NextRecordId() {
    // Counting up before use makes the first id 1, which leaves 0 free.
    static std::atomic<quint64> last{0};
    return OptRecordId{++last};
}
}  // namespace

COptLogData::COptLogData(const QString& key, const QString& operation, const QString& submitTime,
                         const QString& result)
    : m_strKey(key), m_strOperation(operation), m_strSubmitTime(submitTime), m_strResult(result),
      m_recordId(NextRecordId()) {
    m_nNodeType = TreeNodeOptRecord;
}

COptLogData::~COptLogData() = default;

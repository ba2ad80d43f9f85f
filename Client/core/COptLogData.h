#pragma once
#include <QtGlobal>

#include "CtreeitemData.h"

// Names one operation row without its address. A pending request keeps this, so that an answer
// arriving after its row has gone finds nothing, never a newer row whose record took the freed
// address. 0 names no row.
struct OptRecordId {
    quint64 value = 0;
};

// One row of the operation-result list: what was submitted, when, and how it ended.
class COptLogData : public CtreeitemData {
public:
    COptLogData(const QString& key, const QString& operation, const QString& submitTime,
                const QString& result);
    ~COptLogData() override;

    QString m_strKey;        // account or device id the operation concerns
    QString m_strOperation;
    QString m_strSubmitTime; // "yyyy-MM-dd hh:mm:ss"
    QString m_strResult;     // "已提交, 等待处理结果..." until the outcome replaces it
    int32_t m_nPageValue = 0;
    const OptRecordId m_recordId;  // unique for the run
};

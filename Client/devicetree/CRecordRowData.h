#pragma once
#include <QByteArray>

#include "CtreeitemData.h"

// A list row that keeps its own copy of one fixed-size platform record.
class CRecordRowData : public CtreeitemData {
public:
    CRecordRowData(int nodeType, const void* record, int size);
    ~CRecordRowData() override;

    const char* Record() const { return m_record.constData(); }
    size_t RecordSize() const { return static_cast<size_t>(m_record.size()); }

    QByteArray m_record;
};

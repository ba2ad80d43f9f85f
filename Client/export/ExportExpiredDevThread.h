/*
 * Ties the record queue of ExportRecordThread to expired-device records, with their own
 * FormatRecord and a trace line for each record written.
 */
#pragma once
#include "ExportFileThread.h"

#include "Ostrel/OstrelRecords.h"

// Export of the expired devices (ExportKind 4).
class ExportExpiredDevThread : public ExportRecordThread<_GET_EXPIRED_DEVLIST_RESPONSE> {
    Q_OBJECT
public:
    using ExportRecordThread::ExportRecordThread;
    int ExportKind() const override { return 4; }
    void FormatRecord(QStringList& cells, const _GET_EXPIRED_DEVLIST_RESPONSE& record) const override;

protected:
    bool TracesRecords() const override { return true; }
};

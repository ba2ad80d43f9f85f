/*
 * Ties the record queue of ExportRecordThread to pay-log records, with their own FormatRecord and
 * a trace line for each record written.
 */
#pragma once
#include "ExportFileThread.h"

#include "Ostrel/OstrelRecords.h"

// Export of the pay log (ExportKind 5).
class ExportPayLogThread : public ExportRecordThread<_GET_CLUBUSER_PAY_LOG_RESPONSE> {
    Q_OBJECT
public:
    using ExportRecordThread::ExportRecordThread;
    int ExportKind() const override { return 5; }
    void FormatRecord(QStringList& cells, const _GET_CLUBUSER_PAY_LOG_RESPONSE& record) const override;

protected:
    bool TracesRecords() const override { return true; }
};

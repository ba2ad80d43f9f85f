/*
 * Ties the record queue of ExportRecordThread to on/off-line log records, with their own
 * FormatRecord and a trace line for each record written.
 */
#pragma once
#include "ExportFileThread.h"

#include "Ostrel/OstrelRecords.h"

// Export of the device on/off-line log (ExportKind 3).
class ExportOnOfflineLogThread : public ExportRecordThread<_GET_DEV_ONOFFLINE_LOG_RESPONSE> {
    Q_OBJECT
public:
    using ExportRecordThread::ExportRecordThread;
    int ExportKind() const override { return 3; }
    void FormatRecord(QStringList& cells, const _GET_DEV_ONOFFLINE_LOG_RESPONSE& record) const override;

protected:
    bool TracesRecords() const override { return true; }
};

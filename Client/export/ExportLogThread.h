#pragma once
#include "ExportFileThread.h"

#include "Ostrel/OstrelRecords.h"

// Export of the alarm log (ExportKind 0; also any table handed over with its rows).
class ExportLogThread : public ExportRecordThread<_GET_DEV_ALARMLIST_RESPONSE> {
    Q_OBJECT
public:
    using ExportRecordThread::ExportRecordThread;
    int ExportKind() const override { return 0; }
    void FormatRecord(QStringList& cells, const _GET_DEV_ALARMLIST_RESPONSE& record) const override;

protected:
    bool TracesRecords() const override { return true; }
};

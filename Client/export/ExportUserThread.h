/*
 * Binds the shared export worker to account records.
 */
#pragma once
#include "ExportFileThread.h"

#include "Ostrel/OstrelRecords.h"

// Export of the accounts (ExportKind 1).
class ExportUserThread : public ExportRecordThread<_ADDNEWACCOUNTINFO> {
    Q_OBJECT
public:
    using ExportRecordThread::ExportRecordThread;
    // Must agree with case 1 in QExcelHelper::CreateExportThread.
    int ExportKind() const override { return 1; }
    void FormatRecord(QStringList& cells, const _ADDNEWACCOUNTINFO& record) const override;
};

#pragma once
#include "ExportFileThread.h"

#include "Ostrel/OstrelRecords.h"

// Export of the pre-distribution requests (ExportKind 2). The device password (column 12) is
// never written to the file.
class ExportPredistributionDevListThread : public ExportRecordThread<_PREDISTRIBUTIONDEV> {
    Q_OBJECT
public:
    static constexpr int kPasswordColumn = 12;

    using ExportRecordThread::ExportRecordThread;
    int ExportKind() const override { return 2; }
    void FormatRecord(QStringList& cells, const _PREDISTRIBUTIONDEV& record) const override;
};

/*
 * Chooses the worker class for an export kind and ties the new worker to its dialog. The switch
 * passes the same arguments on to the template overload, which builds the worker, calls Connect
 * and starts the thread only if rows were given.
 */
#include "QExcelHelper.h"

#include "ExportExpiredDevThread.h"
#include "ExportLogThread.h"
#include "ExportOnOfflineLogThread.h"
#include "ExportPayLogThread.h"
#include "ExportPredistributionDevListThread.h"
#include "ExportUserThread.h"
#include "QExportDialog.h"

void QExcelHelper::Connect(ExportFileThread* worker, QExportDialog* dialog) {
    // The worker object belongs to the thread that created it, so it is deleted from that thread's
    // event loop after its run has ended. A worker that is never started emits no finished signal
    // and is not deleted this way.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Queued, because the slots change widgets and open modal prompts, which must happen on the
    // dialog's thread.
    connect(worker, &ExportFileThread::UpdateUISignal, dialog, &QExportDialog::UpdateUISlot, Qt::QueuedConnection);
    connect(worker, &ExportFileThread::ExportFailedSignal, dialog, &QExportDialog::OnExportFailedSlot,
            Qt::QueuedConnection);
    dialog->KeepWorker(worker);
}

ExportFileThread* QExcelHelper::CreateExportThread(int exportKind, const QString& filePath, const QString& sheetName,
                                                   const QString& title, const QStringList& columnNames,
                                                   const QList<int>& columnNumbers, QStringList* rows, int rowCount,
                                                   QExportDialog* dialog) {
    switch (exportKind) {
    case 1:
        return CreateExportThread<ExportUserThread>(filePath, sheetName, title, columnNames, columnNumbers, rows,
                                                    rowCount, dialog);
    case 2:
        return CreateExportThread<ExportPredistributionDevListThread>(filePath, sheetName, title, columnNames,
                                                                      columnNumbers, rows, rowCount, dialog);
    case 3:
        return CreateExportThread<ExportOnOfflineLogThread>(filePath, sheetName, title, columnNames, columnNumbers,
                                                            rows, rowCount, dialog);
    case 4:
        return CreateExportThread<ExportExpiredDevThread>(filePath, sheetName, title, columnNames, columnNumbers,
                                                          rows, rowCount, dialog);
    case 5:
        return CreateExportThread<ExportPayLogThread>(filePath, sheetName, title, columnNames, columnNumbers, rows,
                                                      rowCount, dialog);
    // Kind 0 has no case of its own; QExportDialog::KindSlot likewise maps kinds out of range to
    // 0.
    default:
        return CreateExportThread<ExportLogThread>(filePath, sheetName, title, columnNames, columnNumbers, rows,
                                                   rowCount, dialog);
    }
}

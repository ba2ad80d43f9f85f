#pragma once
#include <QList>
#include <QObject>
#include <QStringList>

#include "ExportFileThread.h"

class QExportDialog;

// Makes the export workers for the export dialog.
class QExcelHelper : public QObject {
    Q_OBJECT
public:
    // A worker of class T with the dialog as parent: it deletes itself once finished, and its
    // progress and failures reach the dialog queued. With rows it starts at once; without, it waits
    // for the page's total (all-records mode).
    template <typename T>
    static T* CreateExportThread(const QString& filePath, const QString& sheetName, const QString& title,
                                 const QStringList& columnNames, const QList<int>& columnNumbers,
                                 QStringList* rows, int rowCount, QExportDialog* dialog) {
        T* worker = new T(filePath, sheetName, title, columnNames, columnNumbers, rows, rowCount, dialog);
        Connect(worker, dialog);
        if (rows)
            worker->start(QThread::InheritPriority);
        return worker;
    }

    // The worker class of the ExportKind (0 to 5; any other kind writes the alarm log's).
    static ExportFileThread* CreateExportThread(int exportKind, const QString& filePath, const QString& sheetName,
                                                const QString& title, const QStringList& columnNames,
                                                const QList<int>& columnNumbers, QStringList* rows, int rowCount,
                                                QExportDialog* dialog);

private:
    static void Connect(ExportFileThread* worker, QExportDialog* dialog);
};

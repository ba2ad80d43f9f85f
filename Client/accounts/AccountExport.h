#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

#include "Ostrel/OstrelRecords.h"

class QWidget;

// The kind of an export dialog, which chooses the thread that writes an export of all pages.
enum ExportKind : int {
    ExportKindRowsOnly = 0,
    ExportKindAccounts = 1,
    ExportKindPredistribution = 2,
};

// What the account list page needs of one export dialog. The export feature provides the dialogs
// (SetAccountExportFactory); a dialog exports the rows it was given, or, given none, asks its
// page for every record (QUserMngWidget::QueryAccountCount(true)) and writes what AppendRecords
// hands its export thread. GUI thread only.
class AccountExportTarget {
public:
    virtual ~AccountExportTarget() = default;
    // The column choice and the current page's rows; no rows for an export of all pages.
    virtual void SetExportData(const QString& title, const QMap<int, QString>& columns,
                               const QVector<QStringList>& rows) = 0;
    virtual void Show() = 0;
    // The export thread of an all-pages export: the number of records to come, the records
    // (copied, under the thread's lock), its start, and its end when there is nothing to write.
    virtual void SetTotal(int total) = 0;
    virtual void AppendRecords(const _ADDNEWACCOUNTINFO* records, int count) = 0;
    virtual void Start() = 0;
    virtual void StopEmpty() = 0;
};

// Makes the dialog of kind for the page (its parent). Empty: the page offers no export.
using AccountExportFactory = std::function<std::unique_ptr<AccountExportTarget>(QWidget* page, ExportKind kind)>;
void SetAccountExportFactory(AccountExportFactory factory);
const AccountExportFactory& accountExportFactory();

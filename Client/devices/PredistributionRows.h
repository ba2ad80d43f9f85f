#pragma once
#include <QModelIndex>
#include <QString>

#include "Ostrel/OstrelRecords.h"

class CTreeItemPredistributionData;
class QTreeViewModel;

// The rows of the pre-distribution list as the list page and the detail form use them.
namespace PredistributionRows {

// The record a row keeps, copied out, and written back.
_PREDISTRIBUTIONDEV RecordOf(const CTreeItemPredistributionData* row);
void SetRecord(CTreeItemPredistributionData* row, const _PREDISTRIBUTIONDEV& record);

// The row of the payload when the model still holds it for the same request; the payload is not
// read before it was found in the model.
QModelIndex Find(QTreeViewModel* model, const CTreeItemPredistributionData* row, int requestId, const QString& devId);

// Rewrites every cell of the row from its record.
void RewriteCells(QTreeViewModel* model, const QModelIndex& row);

// The decision's outcome in the row's record: the processor, and the state decided (result 0) or
// 3 (failed). The remark and the processing time stay.
void ApplyResult(CTreeItemPredistributionData* row, int result, int decision, const QString& processor);

}  // namespace PredistributionRows

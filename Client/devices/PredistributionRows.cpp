/*
 * Carries the outcome of a decision back into the list. A caller looks the row up again with Find,
 * changes its stored record through ApplyResult, and then calls RewriteCells, because a changed
 * record alone leaves the texts in the model's cells as they were.
 */
#include "PredistributionRows.h"

#include <cstring>

#include "CTreeItemPredistributionData.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "TreeItemRole.h"
#include "TreeRowBuilder.h"

namespace PredistributionRows {

_PREDISTRIBUTIONDEV RecordOf(const CTreeItemPredistributionData* row) {
    _PREDISTRIBUTIONDEV record;
    // Zeroed first, so a null row gives an all-zero record and a stored record shorter than the
    // struct leaves its tail zero; a longer one is cut to the struct's size.
    std::memset(&record, 0, sizeof record);
    if (row)
        std::memcpy(&record, row->Record(), std::min(row->RecordSize(), sizeof record));
    return record;
}

// The row must not be null here, unlike in RecordOf. The name is a second copy of the record's
// alias and is renewed with it, so that the two stay equal.
void SetRecord(CTreeItemPredistributionData* row, const _PREDISTRIBUTIONDEV& record) {
    row->m_record = QByteArray(reinterpret_cast<const char*>(&record), static_cast<int>(sizeof record));
    row->m_strName = record::FieldText(record.account.alias, sizeof record.account.alias);
}

QModelIndex Find(QTreeViewModel* model, const CTreeItemPredistributionData* row, int requestId, const QString& devId) {
    if (!model || !row || model->rowCount() == 0)
        return QModelIndex();
    const QModelIndexList hits = model->match(model->index(0, 0), RolePayload,
                                              QVariant::fromValue<CtreeitemData*>(const_cast<CTreeItemPredistributionData*>(row)),
                                              1, TreeMatchFlags);
    if (hits.isEmpty())
        return QModelIndex();
    // A payload freed by a new query and its address taken again by another row is not this row.
    if (record::Value<int32_t>(row->Record(), row->RecordSize(), 4216) != requestId || row->m_strID != devId)
        return QModelIndex();
    return hits.first();
}

void RewriteCells(QTreeViewModel* model, const QModelIndex& row) {
    const CtreeitemData* payload = PayloadOf(row.data(RolePayload));
    QVector<QVariant> cells;
    if (!payload || !TreeRowBuilder::Columns(payload, TreeRowBuilder::AllAccountColumns, &cells))
        return;
    // Bounded by both counts, as the builder may give more or fewer cells than the model has
    // columns.
    for (int column = 0; column < cells.size() && column < model->columnCount(row.parent()); ++column)
        model->setData(row.sibling(row.row(), column), cells[column], Qt::DisplayRole);
}

void ApplyResult(CTreeItemPredistributionData* row, int result, int decision, const QString& processor) {
    _PREDISTRIBUTIONDEV record = RecordOf(row);
    record::WriteText(record.processor, processor);
    record.state = static_cast<uint8_t>(result == 0 ? decision : 3);
    SetRecord(row, record);
}

}  // namespace PredistributionRows

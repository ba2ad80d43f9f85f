/*
 * Keeps what the result of a decision needs to find its operation row and row payload again. The
 * ids are copied out here, while both pointers are still valid.
 */
#include "QProcessPredistributionDevSendBuffer.h"

#include "CTreeItemPredistributionData.h"
#include "RecordField.h"

QProcessPredistributionDevSendBuffer::QProcessPredistributionDevSendBuffer(COptLogData* optRow,
                                                                           CTreeItemPredistributionData* row,
                                                                           QObject* owner, int decision,
                                                                           TreeItem* context, QObject* parent)
    : QSendToServerBuffer(parent), m_nDecision(decision), m_pOwner(owner), m_pRow(row), m_pContext(context) {
    if (optRow)
        m_optRow = optRow->m_recordId;
    // Without a row the request id stays 0 and the device id stays empty.
    if (row) {
        m_nRequestId = record::Value<int32_t>(row->Record(), row->RecordSize(), 4216);
        m_strDevId = row->m_strID;
    }
}

QProcessPredistributionDevSendBuffer::~QProcessPredistributionDevSendBuffer() = default;

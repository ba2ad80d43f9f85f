#pragma once
#include "CNormalSendBuffer.h"

#include <QPersistentModelIndex>

#include "Ostrel/OstrelRecords.h"

// A pending request of the logic-area dialog or the zone editor: the operation (0 delete, 1 modify,
// 2 add; -1 for a list), the record sent, which it owns until the result joins it to a list, and
// the list row concerned. The row is kept as a persistent index with the number of the record it
// held, so a result whose row is gone or now holds another record can be told apart.
class CLogicAreaSendBuffer : public CNormalSendBuffer {
    Q_OBJECT
public:
    CLogicAreaSendBuffer(const QString& devId, QObject* owner, int operation, const QModelIndex& row,
                         QObject* parent);
    ~CLogicAreaSendBuffer() override;

    int m_nOperation;
    LOGICAREAINFO* m_pArea = nullptr;
    RELATEIPC* m_pZone = nullptr;
    QPersistentModelIndex m_row;
    int m_nRecordNumber = -1;  // nLogicArea or nZone of the row's record when sent
};

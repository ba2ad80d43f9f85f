#pragma once
#include <QPointer>
#include <QString>

#include "COptLogData.h"
#include "QSendToServerBuffer.h"

class CTreeItemPredistributionData;
class TreeItem;

// A pending decision on a pre-distribution request. The row payload is named by address and by
// the request's id and device: the list may have been refilled, and its payloads freed, before
// the result comes, so the result looks the row up again before it writes into it.
class QProcessPredistributionDevSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    QProcessPredistributionDevSendBuffer(COptLogData* optRow, CTreeItemPredistributionData* row, QObject* owner,
                                         int decision, TreeItem* context, QObject* parent = nullptr);
    ~QProcessPredistributionDevSendBuffer() override;

    int m_nDecision;  // 1 agree, 2 refuse
    OptRecordId m_optRow;
    QPointer<QObject> m_pOwner;
    CTreeItemPredistributionData* m_pRow;  // not owned; read only after it was found again
    TreeItem* m_pContext;                  // the detail form's row item; not owned
    int m_nRequestId = 0;                  // the platform's id of the decided request
    QString m_strDevId;
};

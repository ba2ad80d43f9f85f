#pragma once
#include "QSendToServerBuffer.h"

#include <QModelIndex>
#include <QPointer>

#include "COptLogData.h"
#include "Ostrel/OstrelRecords.h"

class CTreeItemAccountData;
class TreeItem;

// A pending account add, modify, type change or WeChat unbinding. The row item and payload name
// the opener's row to update on success; they are used only after they were found again in the
// opener's model. The operation row is named by its id.
class QUpdateUserSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    QUpdateUserSendBuffer(COptLogData* optRow, QObject* owner, const QModelIndex& rowIndex, TreeItem* rowItem,
                          const _ADDNEWACCOUNTINFO& record, CTreeItemAccountData* rowPayload,
                          QObject* parent = nullptr);
    ~QUpdateUserSendBuffer() override;

    OptRecordId m_optRow;
    QModelIndex m_rowIndex;
    QPointer<QObject> m_pOwner;  // the window whose result signals the callbacks emit
    TreeItem* m_pRowItem;
    _ADDNEWACCOUNTINFO m_record;
    CTreeItemAccountData* m_pRowPayload;
    // A modify of the operator's own account that changes its password: the program restarts
    // after the success, so that the operator logs in again.
    bool m_bOwnPasswordChange = false;
};

#pragma once
#include <QString>

#include "COptLogData.h"
#include "QSendToServerBuffer.h"

class QWidget;

// An account or device deletion; its operation row shows the outcome.
class CDelUserSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    CDelUserSendBuffer(COptLogData* logRow, QWidget* owner, intptr_t value, QObject* parent = nullptr);
    ~CDelUserSendBuffer() override;

    int32_t m_nReserved = 0;
    COptLogData* m_pOptLogData;
    intptr_t m_nValue;  // the tree removes the row whose payload this is, on success
    QWidget* m_pOwner;
    // The operation row by id and the deleted account, for an answer that arrives after the row or
    // the list row went: the list row is removed only while it still shows this account.
    OptRecordId m_optRow;
    QString m_strAccountId;
};

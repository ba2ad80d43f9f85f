#pragma once
#include "QSendToServerBuffer.h"

class COptLogData;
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
};

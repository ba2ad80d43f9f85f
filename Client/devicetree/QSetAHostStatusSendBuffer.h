#pragma once
#include "COptLogData.h"
#include "QSendToServerBuffer.h"

class QWidget;

// An arming request of an alarm host (OSTREL_SetAlarmEnable) sent from a device tree; its
// operation row shows the outcome.
class QSetAHostStatusSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    QSetAHostStatusSendBuffer(COptLogData* logRow, QWidget* owner, char zero, char mode, QObject* parent = nullptr);
    ~QSetAHostStatusSendBuffer() override;

    COptLogData* m_pOptLogData;  // owned by the operation list
    QWidget* m_pOwner;           // the view that sent the request
    char m_cZero;
    char m_cMode;  // 0 arm away, 1 arm at home, 2 disarm
    // The operation row by id, for an answer that arrives after the row went.
    OptRecordId m_optRow;
};

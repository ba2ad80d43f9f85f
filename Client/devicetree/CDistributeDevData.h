#pragma once
#include <QPointer>

#include "COptLogData.h"
#include "Ostrel/OstrelRecords.h"
#include "QSendToServerBuffer.h"

// A pending OSTREL_DistributionDev: the device assignment record the platform library reads while
// the call runs, the operation byte beside it (0 take back, 1 distribute, 2 add a device account)
// and the operation row that shows the outcome. The record is zero-filled by the constructor.
class CDistributeDevData : public QSendToServerBuffer {
    Q_OBJECT
public:
    CDistributeDevData(COptLogData* optRow, QObject* owner, QObject* parent = nullptr, void* user = nullptr);
    ~CDistributeDevData() override;

    COptLogData* m_pOptLogData;  // the list's, valid only while the list holds the row
    OptRecordId m_optRow;        // names the row for answers that arrive after it went
    _PREDISTRIBUTIONDEV m_request;
    uint8_t m_nOperation = 0;
    QPointer<QObject> m_pOwner;  // the page or form whose result signal the answer reaches
    void* m_pUser;
};

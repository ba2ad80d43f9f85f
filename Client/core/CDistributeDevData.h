#pragma once
#include "COptLogData.h"
#include "QSendToServerBuffer.h"
#include "Ostrel/OstrelRecords.h"

// A distribution request (OSTREL_DistributionDev): operation 0 cancels a device's distribution to
// its owner, 1 distributes, 2 adds or modifies a device account. The record starts zeroed.
class CDistributeDevData : public QSendToServerBuffer {
    Q_OBJECT
public:
    CDistributeDevData(COptLogData* logRow, void* owner, QObject* parent, void* rowPayload);
    ~CDistributeDevData() override;

    COptLogData* m_pOptLogData;
    _PREDISTRIBUTIONDEV m_request;
    uint8_t m_nOperation = 0;
    void* m_pOwner;       // the page whose result signal the callback emits
    void* m_pRowPayload;  // payload of the row the request is about
    // The operation row by id, for an answer that arrives after the row went.
    OptRecordId m_optRow;
};

#pragma once
#include "QSendToServerBuffer.h"
#include "Ostrel/OstrelRecords.h"

// An account query (OSTREL_GetAccountInfo) with a copy of its request; the owner is the page the
// answer goes to.
class QGetDevInfoSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    QGetDevInfoSendBuffer(const _GET_ACCOUNT_INFO_REQUEST* request, void* owner, QObject* parent = nullptr);
    ~QGetDevInfoSendBuffer() override;

    void* m_pOwner;
    _GET_ACCOUNT_INFO_REQUEST m_request;
};

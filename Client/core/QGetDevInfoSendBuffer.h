#pragma once
#include <QPointer>
#include <QVariant>

#include "Ostrel/OstrelRecords.h"
#include "QSendToServerBuffer.h"

// A pending device-account query (OSTREL_GetAccountInfo): a copy of the 376-byte query, from which
// the owner reads its fields back, and the owner whose result signal the answer reaches.
class QGetDevInfoSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    QGetDevInfoSendBuffer(const _GET_ACCOUNT_INFO_REQUEST* request, QObject* owner, QObject* parent = nullptr);
    ~QGetDevInfoSendBuffer() override;

    QPointer<QObject> m_pOwner;
    _GET_ACCOUNT_INFO_REQUEST m_request;
};

// The request table's entry for the query: every sender registers it through this.
QVariant QVariantFromGetDevInfoSendBuffer(QGetDevInfoSendBuffer* request);

// The query of one device account as the dialogs send it: a list query (not a count) of account
// type 6 with the device id; everything else zero.
_GET_ACCOUNT_INFO_REQUEST DeviceAccountRequest(const QString& deviceId);
